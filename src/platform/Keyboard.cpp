/*
 * Queues key-down events and swaps them in once per frame, so lookups within a frame see a stable
 * set.
 */
#include "platform/Keyboard.h"

#include <algorithm>

#include "platform/Engine.h"

namespace Platform {

Keyboard::Keyboard(Engine& engine) {
    _frameHook.Reset(engine.Phase(FramePhase::Input), [this] { Update(); });
}

void Keyboard::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return;
    _queue.push_back(event.key.keysym.sym);
}

bool Keyboard::WasPressed(SDL_Keycode key) const {
    return std::find(_pressed.begin(), _pressed.end(), key) != _pressed.end();
}

void Keyboard::Update() {
    // The swap reuses both buffers; the clear then drops last frame's presses.
    _pressed.swap(_queue);
    _queue.clear();
}

}  // namespace Platform
