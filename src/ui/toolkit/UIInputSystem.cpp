/*
 * Turns finger contacts into button presses and clicks. A finger going down finds the topmost
 * graphic that catches it, then the button on or above that graphic, and the press is kept by
 * finger index until the finger lifts. The touch service also gets a hit test from here, which the
 * destructor takes back because it captures this object.
 */
#include "ui/toolkit/UIInputSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Touch.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIGraphic.h"

UIInputSystem::UIInputSystem(Platform::Engine& engine) : _touch(engine.Service<Platform::Touch>()) {
    // The touch service exists before this hook is added, so its frame update runs first.
    _touch.SetUiHitTest([this](glm::vec2 point) { return IsOverUi(point); });
    _inputHook.Reset(engine.Phase(Platform::FramePhase::Input), [this] { Update(); });
}

UIInputSystem::~UIInputSystem() { _touch.SetUiHitTest(nullptr); }

void UIInputSystem::AddCanvas(UICanvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) != _canvases.end()) return;
    _canvases.push_back(&canvas);
    // The highest sort order comes first, so Raycast can stop at its first hit; canvases with
    // equal orders keep the order they were added in.
    std::stable_sort(_canvases.begin(), _canvases.end(),
                     [](const UICanvas* a, const UICanvas* b) { return a->SortOrder() > b->SortOrder(); });
}

void UIInputSystem::RemoveCanvas(UICanvas& canvas) { std::erase(_canvases, &canvas); }

UIGraphic* UIInputSystem::Raycast(glm::vec2 screenPoint) const {
    for (const UICanvas* canvas : _canvases)
        if (UIGraphic* hit = canvas->Raycast(screenPoint)) return hit;
    return nullptr;
}

UIButton* UIInputSystem::ButtonAt(glm::vec2 screenPoint) const {
    UIGraphic* hit = Raycast(screenPoint);
    return hit ? hit->GetComponentInParent<UIButton>() : nullptr;
}

void UIInputSystem::Update() {
    for (const Platform::Finger& finger : _touch.Fingers()) {
        if (finger.Down() && !finger.IsCaptured) {
            UIButton* button = ButtonAt(finger.ScreenPosition);
            if (button && button->IsClickable()) {
                button->SetPressed(true);
                // Held through a Ref because the button can be destroyed while the finger is down;
                // the press is then dropped when the finger lifts.
                _presses.push_back({finger.Index, Platform::Ref<UIButton>(button)});
            }
        }
        if (!finger.Up()) continue;
        auto press = std::find_if(_presses.begin(), _presses.end(),
                                  [&finger](const Press& p) { return p.finger == finger.Index; });
        if (press == _presses.end()) continue;
        UIButton* button = press->button.Get();
        _presses.erase(press);
        if (!button) continue;
        button->SetPressed(false);
        // Sliding off the button before lifting the finger cancels the click.
        if (ButtonAt(finger.ScreenPosition) == button) button->Click();
    }
}
