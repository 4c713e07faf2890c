#pragma once
// Keys of a desktop keyboard, from SDL key events (the window hands them in) or
// injected by tests. Like touch input, events are queued as they arrive and
// applied once a frame, so a key reads as pressed for exactly one frame. Devices
// without a keyboard simply never report a key.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>

#include <vector>

#include "platform/Event.h"

namespace Platform {

class Engine;

class Keyboard {
public:
    Keyboard() = default;
    // Updates itself at the start of every engine frame.
    explicit Keyboard(Engine& engine);

    void HandleEvent(const SDL_Event& event);
    void InjectKeyDown(SDL_Keycode key);
    void InjectKeyUp(SDL_Keycode key);

    // Applies the queued key events.
    void Update();

    // The key went down in this frame (auto-repeat does not count).
    bool WasPressed(SDL_Keycode key) const;
    bool IsHeld(SDL_Keycode key) const;

private:
    struct Input {
        SDL_Keycode key;
        bool down;
    };

    std::vector<Input> _queue;
    std::vector<SDL_Keycode> _pressed;
    std::vector<SDL_Keycode> _held;
    Subscription _frameHook;
};

}  // namespace Platform
