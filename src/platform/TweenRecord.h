#pragma once
// The pooled state of one tween or sequence. Internal to the tween manager; game
// code goes through TweenHandle.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/TweenEase.h"

namespace Platform {

class Transform;
enum class LoopType;
enum class RotateMode;

enum class TweenKind : std::uint8_t { Value, Transform, Shake, Punch, Sequence };
enum class TweenProperty : std::uint8_t { Position, LocalPosition, LocalScale, EulerZ, LocalEulerZ };

struct TweenSequenceItem {
    double start = 0;
    std::uint32_t child = UINT32_MAX;  // UINT32_MAX: a callback item
    std::function<void()> callback;
};

struct TweenRecord {
    std::uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;
    bool started = false;       // start values read
    bool startFired = false;    // OnStart ran
    bool completed = false;     // OnComplete ran for the current play
    bool paused = false;
    bool unscaled = false;
    bool relative = false;
    bool captured = false;      // start and change fixed (by From or by starting)
    bool autoKill = true;
    bool linked = false;
    bool customEase = false;
    bool from = false;          // runs from the given value to the current one

    TweenKind kind = TweenKind::Value;
    TweenProperty property = TweenProperty::Position;
    int axis = -1;  // one component of a vector property, or -1 for all
    RotateMode rotateMode{};  // Shortest
    int dimensions = 1;
    std::uint32_t parent = UINT32_MAX;

    float delay = 0;
    float duration = 0;
    int loops = 1;  // -1: for ever
    LoopType loopType{};  // Restart
    double position = 0;  // seconds played, delay included
    Ease ease = Ease::OutQuad;
    EaseCurve curve;

    const void* tag = nullptr;
    const void* target = nullptr;
    std::weak_ptr<char> link;

    Transform* transform = nullptr;
    std::function<glm::vec4()> getter;
    std::function<void(const glm::vec4&)> setter;
    glm::vec4 endValue{0};  // as given (an offset when relative)
    glm::vec4 start{0};
    glm::vec4 change{0};

    // Shakes: offsets reached at equal steps; punches: the swing and its shape.
    std::vector<glm::vec3> waypoints;
    glm::vec3 punch{0};
    int vibrato = 0;
    float elasticity = 1;

    // Sequences: items sorted by start time (stable).
    std::vector<TweenSequenceItem> items;
    double lastStart = 0;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

}  // namespace Platform
