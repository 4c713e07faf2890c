#pragma once
// The fingers on the screen, from SDL touch events and the mouse (the left button
// acts as one finger). Events are queued as they arrive and applied once a frame
// by Update, so a finger is seen Began for exactly one frame, then Held, then
// Ended for exactly one frame, even when down and up arrive in the same frame.
// Positions are pixels of the drawable, origin top-left, y down.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Event.h"

namespace Platform {

class Engine;

enum class TouchPhase { Began, Held, Ended };

struct Finger {
    int Index = 0;                 // the lowest number free when it went down
    glm::vec2 ScreenPosition{0.0f};
    glm::vec2 StartScreenPosition{0.0f};
    float Age = 0.0f;              // unscaled seconds since it went down
    TouchPhase Phase = TouchPhase::Began;
    bool IsOverGui = false;
    // Went down on a tool drawn over everything (the developer overlay): the game
    // leaves it alone for its whole life.
    bool IsCaptured = false;

    bool Down() const { return Phase == TouchPhase::Began; }
    bool Up() const { return Phase == TouchPhase::Ended; }
    bool IsActive() const { return Phase != TouchPhase::Ended; }
};

class Touch {
public:
    // Source id of the mouse; SDL finger ids are used for touches.
    static constexpr std::int64_t MOUSE_SOURCE = -1;

    Touch() = default;
    // Updates itself at the start of every engine frame.
    explicit Touch(Engine& engine);

    // `drawableSize` is the size positions are reported in (the renderer's pixels).
    void HandleEvent(const SDL_Event& event, glm::vec2 drawableSize);

    // Synthetic input for tests and tools, in drawable pixels.
    void InjectDown(std::int64_t source, glm::vec2 position);
    void InjectMove(std::int64_t source, glm::vec2 position);
    void InjectUp(std::int64_t source, glm::vec2 position);

    // Ends every finger at its last position (focus lost, app paused).
    void ReleaseAll();

    // Applies the queued input and ages the fingers.
    void Update(float unscaledDelta);

    // Fingers in order of arrival, including those that ended this frame.
    const std::vector<Finger>& Fingers() const { return _fingers; }
    const Finger* FindFinger(int index) const;

    // Tells whether a screen point is over a UI element (the screens install it).
    void SetUiHitTest(std::function<bool(glm::vec2)> hitTest) { _uiHitTest = std::move(hitTest); }
    // Tells whether a finger going down at a screen point belongs to an overlay
    // tool; such fingers are captured (and count as over the UI).
    void SetCaptureTest(std::function<bool(glm::vec2)> captureTest) { _captureTest = std::move(captureTest); }

private:
    enum class Action { Down, Move, Up };
    struct Input {
        Action action;
        std::int64_t source;
        glm::vec2 position;
    };

    int FreeIndex() const;
    int Find(std::int64_t source) const;

    std::vector<Input> _queue;
    std::vector<Finger> _fingers;
    std::vector<std::int64_t> _sources;   // parallel to _fingers
    std::vector<bool> _endNextFrame;      // parallel to _fingers
    std::function<bool(glm::vec2)> _uiHitTest;
    std::function<bool(glm::vec2)> _captureTest;
    bool _mouseDown = false;
    Subscription _frameHook;
};

}  // namespace Platform
