#include "platform/Keyboard.h"

#include <algorithm>

#include "platform/Engine.h"

namespace Platform {

Keyboard::Keyboard(Engine& engine) {
    _frameHook.Reset(engine.Phase(FramePhase::Input), [this] { Update(); });
}

void Keyboard::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (!event.key.repeat) _queue.push_back({event.key.keysym.sym, true});
            break;
        case SDL_KEYUP:
            _queue.push_back({event.key.keysym.sym, false});
            break;
        case SDL_WINDOWEVENT:
            // Without focus the key-up events never arrive.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                for (SDL_Keycode key : _held) _queue.push_back({key, false});
            break;
        default:
            break;
    }
}

void Keyboard::InjectKeyDown(SDL_Keycode key) { _queue.push_back({key, true}); }
void Keyboard::InjectKeyUp(SDL_Keycode key) { _queue.push_back({key, false}); }

void Keyboard::Update() {
    _pressed.clear();
    for (const Input& input : _queue) {
        const bool held = IsHeld(input.key);
        if (input.down && !held) {
            _held.push_back(input.key);
            _pressed.push_back(input.key);
        } else if (!input.down && held) {
            std::erase(_held, input.key);
        }
    }
    _queue.clear();
}

bool Keyboard::WasPressed(SDL_Keycode key) const {
    return std::find(_pressed.begin(), _pressed.end(), key) != _pressed.end();
}

bool Keyboard::IsHeld(SDL_Keycode key) const {
    return std::find(_held.begin(), _held.end(), key) != _held.end();
}

}  // namespace Platform
