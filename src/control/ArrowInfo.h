#pragma once
// One aiming arrow from a selected source building: where it starts and points,
// and the drawn state (centre, angle, size, colour) that eases towards them.
#include <functional>

#include <glm/glm.hpp>

#include "platform/Ref.h"

class Building;

namespace Platform {
class TweenManager;
}

class ArrowInfo {
public:
    ArrowInfo() = default;
    ~ArrowInfo();
    ArrowInfo(const ArrowInfo&) = delete;
    ArrowInfo& operator=(const ArrowInfo&) = delete;

    // Starts invisible on `source` and fades in to half opacity over `fadeIn` seconds.
    void Create(Platform::TweenManager& tweens, Building& source, glm::vec3 sourcePosition, float scale, float speed,
                glm::vec4 color, float fadeIn);
    // Points the arrow at `target`: at once when `fast`, else a frame's step of
    // `deltaTime` towards it.
    void SetupDirection(glm::vec3 target, bool fast, float deltaTime);
    // Fades out over `delay` seconds, then calls `onComplete` (the arrow may be
    // deleted from inside it).
    void RemoveAim(float delay, std::function<void()> onComplete);

    // Degrees of the direction from `a` to `b` about z.
    static float GetAngle(glm::vec3 a, glm::vec3 b);

    Building* Source() const { return _source.Get(); }
    glm::vec3 Start() const { return _start; }
    glm::vec3 End() const { return _end; }
    glm::vec3 Position() const { return _position; }
    float Angle() const { return _angle; }
    // Drawn size: twice the length by the thickness.
    glm::vec2 Size() const { return _size; }
    glm::vec4 Color() const { return _color; }
    bool IsRemoving() const { return _removing; }

    static constexpr float SIZE = 5.12f;  // drawn height per unit of scale

private:
    Platform::TweenManager* _tweens = nullptr;
    Platform::Ref<Building> _source;
    glm::vec3 _start{0.0f};
    glm::vec3 _end{0.0f};
    glm::vec3 _position{0.0f};
    float _angle = 0.0f;
    glm::vec2 _size{0.0f};
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 0.0f};
    float _scale = 1.0f;
    float _speed = 15.0f;
    bool _removing = false;
};
