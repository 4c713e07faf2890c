#pragma once
// Routes fingers to the UI (an engine service). It installs the touch service's
// over-UI test, so gameplay input can ignore fingers on buttons and panels, and
// turns a finger that goes down and up over the same button into a click. It runs
// in the Input phase right after the touch service has applied the frame's input.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Event.h"
#include "platform/Ref.h"

namespace Platform {
class Engine;
class Touch;
}
class UIButton;
class UICanvas;
class UIGraphic;

class UIInputSystem {
public:
    explicit UIInputSystem(Platform::Engine& engine);
    ~UIInputSystem();
    UIInputSystem(const UIInputSystem&) = delete;
    UIInputSystem& operator=(const UIInputSystem&) = delete;

    void AddCanvas(UICanvas& canvas);
    void RemoveCanvas(UICanvas& canvas);

    // The topmost graphic catching fingers at the point, over every canvas.
    UIGraphic* Raycast(glm::vec2 screenPoint) const;
    bool IsOverUi(glm::vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
    // The button a finger at the point would press (the hit graphic's own or nearest parent's).
    UIButton* ButtonAt(glm::vec2 screenPoint) const;

    void Update();

private:
    struct Press {
        int finger;
        Platform::Ref<UIButton> button;
    };

    Platform::Touch& _touch;
    std::vector<UICanvas*> _canvases;  // sorted: highest sort order first
    std::vector<Press> _presses;
    Platform::Subscription _inputHook;
};
