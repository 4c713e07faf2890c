#pragma once
// The keys pressed in this frame, from SDL key events. Like the fingers, events
// are queued as they arrive and applied at the start of the next engine frame, so
// a press is seen for exactly one frame. Held keys repeating are not presses.
// The phone's back button arrives as SDLK_AC_BACK; BackPressed covers it and
// Escape, its desktop counterpart.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>

#include <vector>

#include "platform/Event.h"

namespace Platform {

class Engine;

class Keyboard {
public:
    Keyboard() = default;
    // Applies the queued presses at the start of every engine frame.
    explicit Keyboard(Engine& engine);

    void HandleEvent(const SDL_Event& event);
    // A synthetic press for tests and tools, seen in the next frame.
    void InjectPress(SDL_Keycode key) { _queue.push_back(key); }

    bool WasPressed(SDL_Keycode key) const;
    bool BackPressed() const { return WasPressed(SDLK_ESCAPE) || WasPressed(SDLK_AC_BACK); }

    // Moves the queued presses into this frame's.
    void Update();

private:
    std::vector<SDL_Keycode> _queue;
    std::vector<SDL_Keycode> _pressed;
    Subscription _frameHook;
};

}  // namespace Platform
