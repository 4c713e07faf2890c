/*
 * Turns SDL finger events, the left mouse button and injected input into a list of fingers whose
 * phases change once per frame. HandleEvent and the Inject methods append to one queue; Update,
 * hooked to the engine's input phase, first drops fingers that ended, then ages the rest, then
 * applies the queue in order. Three parallel vectors share an index, so an insertion or erasure
 * must touch all three.
 */
#include "platform/Touch.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/Engine.h"

namespace Platform {

Touch::Touch(Engine& engine) {
    // The hook captures this object's address and the engine by reference, so both must stay in
    // place while it can fire. Unscaled time keeps Age running while the game is paused.
    _frameHook.Reset(engine.Phase(FramePhase::Input),
                     [this, &engine] { Update(engine.GetTime().UnscaledDeltaTime()); });
}

void Touch::HandleEvent(const SDL_Event& event, glm::vec2 drawableSize) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger coordinates as fractions of the window, so 0.5 on a drawable 1080
            // pixels wide becomes 540.
            const glm::vec2 position{event.tfinger.x * drawableSize.x, event.tfinger.y * drawableSize.y};
            const std::int64_t source = static_cast<std::int64_t>(event.tfinger.fingerId);
            const Action action = event.type == SDL_FINGERDOWN   ? Action::Down
                                  : event.type == SDL_FINGERUP   ? Action::Up
                                                                 : Action::Move;
            _queue.push_back({action, source, position});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // SDL also reports touches as mouse events; those are already fingers.
            const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
            if (which == SDL_TOUCH_MOUSEID) break;
            // Mouse coordinates are window points; scale them to drawable pixels.
            glm::vec2 scale{1.0f};
            if (SDL_Window* window = SDL_GetWindowFromID(event.type == SDL_MOUSEMOTION ? event.motion.windowID
                                                                                       : event.button.windowID)) {
                int width = 0, height = 0;
                SDL_GetWindowSize(window, &width, &height);
                // An 800 point window with a 1600 pixel drawable gives a scale of 2, so point 100
                // becomes pixel 200. An unknown window or a zero size leaves the scale at 1.
                if (width > 0 && height > 0)
                    scale = drawableSize / glm::vec2(static_cast<float>(width), static_cast<float>(height));
            }
            if (event.type == SDL_MOUSEMOTION) {
                if (_mouseDown)
                    _queue.push_back({Action::Move, MOUSE_SOURCE,
                                      glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * scale});
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const glm::vec2 position =
                glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * scale;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == _mouseDown) break;  // a lost up or doubled down must not make two mouse fingers
            _mouseDown = down;
            _queue.push_back({down ? Action::Down : Action::Up, MOUSE_SOURCE, position});
            break;
        }
        case SDL_WINDOWEVENT:
            // Without focus the matching up events never arrive; end every finger so
            // none stays stuck down (and a held drag does not send on return).
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default: break;
    }
}

void Touch::ReleaseAll() {
    // The ends are queued so that each finger still shows one Ended frame. The mouse flag drops at
    // once, so a button up arriving afterwards is ignored as a repeat.
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i].IsActive()) _queue.push_back({Action::Up, _sources[i], _fingers[i].ScreenPosition});
    _mouseDown = false;
}

void Touch::InjectDown(std::int64_t source, glm::vec2 position) { _queue.push_back({Action::Down, source, position}); }
void Touch::InjectMove(std::int64_t source, glm::vec2 position) { _queue.push_back({Action::Move, source, position}); }
void Touch::InjectUp(std::int64_t source, glm::vec2 position) { _queue.push_back({Action::Up, source, position}); }

int Touch::FreeIndex() const {
    // The search ends because n fingers can occupy at most n of the numbers 0 to n. With 0 and 2
    // in use it returns 1.
    for (int index = 0;; ++index)
        if (std::none_of(_fingers.begin(), _fingers.end(), [index](const Finger& f) { return f.Index == index; }))
            return index;
}

int Touch::Find(std::int64_t source) const {
    // A finger that is ending, or due to end next frame, no longer matches. So down, up, down from
    // one source within a frame makes two fingers instead of reviving the first.
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_sources[i] == source && _fingers[i].IsActive() && !_endNextFrame[i]) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the finger vector, so do not keep it across an Update, which may add or
// erase entries. Null means no finger has that index.
const Finger* Touch::FindFinger(int index) const {
    for (const Finger& finger : _fingers)
        if (finger.Index == index) return &finger;
    return nullptr;
}

void Touch::Update(float unscaledDelta) {
    // Fingers that ended last frame are gone now.
    for (size_t i = _fingers.size(); i-- > 0;) {
        // Going backwards, an erase shifts only entries that were already looked at.
        if (_fingers[i].Up()) {
            _fingers.erase(_fingers.begin() + static_cast<std::ptrdiff_t>(i));
            _sources.erase(_sources.begin() + static_cast<std::ptrdiff_t>(i));
            _endNextFrame.erase(_endNextFrame.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = 0; i < _fingers.size(); ++i) {
        _fingers[i].Age += unscaledDelta;
        // Began ends here: a finger from the last pass becomes Held, or Ended if its up came in
        // the same frame as its down.
        _fingers[i].Phase = _endNextFrame[i] ? TouchPhase::Ended : TouchPhase::Held;
    }
    for (const Input& input : _queue) {
        const int found = Find(input.source);
        if (input.action == Action::Down) {
            if (found >= 0) continue;  // a repeated down for a finger already down
            Finger finger;
            finger.Index = FreeIndex();
            finger.ScreenPosition = finger.StartScreenPosition = input.position;
            // Decided once from the down position; later moves do not change it, unlike IsOverGui,
            // which is worked out again each frame.
            finger.IsCaptured = _captureTest && _captureTest(input.position);
            _fingers.push_back(finger);
            _sources.push_back(input.source);
            _endNextFrame.push_back(false);
            continue;
        }
        if (found < 0) continue;
        Finger& finger = _fingers[static_cast<size_t>(found)];
        finger.ScreenPosition = input.position;
        if (input.action == Action::Up) {
            // A finger that went down this frame keeps its Began frame and ends in the next.
            if (finger.Down())
                _endNextFrame[static_cast<size_t>(found)] = true;
            else
                finger.Phase = TouchPhase::Ended;
        }
    }
    _queue.clear();
    // Runs after the queue so that the test sees each finger's final position for this frame.
    for (Finger& finger : _fingers)
        finger.IsOverGui = finger.IsCaptured || (_uiHitTest && _uiHitTest(finger.ScreenPosition));
}

}  // namespace Platform
