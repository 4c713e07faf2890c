#include "ui/toolkit/UIBackNavigation.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Keyboard.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UICanvas.h"

UIBackNavigation::UIBackNavigation(Platform::Engine& engine)
    : _keyboard(engine.Service<Platform::Keyboard>()) {
    // The keyboard exists before this hook is added, so the frame's presses are applied first.
    _inputHook.Reset(engine.Phase(Platform::FramePhase::Input), [this] {
        if (_keyboard.BackPressed()) Press();
    });
}

void UIBackNavigation::Add(UIBackKey& key) {
    if (std::find(_keys.begin(), _keys.end(), &key) == _keys.end()) _keys.push_back(&key);
}

void UIBackNavigation::Remove(UIBackKey& key) { std::erase(_keys, &key); }

namespace {
// Where a key's screen stands in the drawing: its canvas's sort order, then its
// place in that canvas's depth-first order (later is drawn over earlier).
std::tuple<int, int> Height(const UIBackKey& key) {
    const UICanvas* canvas = key.GetComponentInParent<UICanvas>();
    if (!canvas) return {std::numeric_limits<int>::min(), 0};
    const auto keys = canvas->GetComponentsInChildren<UIBackKey>();
    const auto at = std::find(keys.begin(), keys.end(), &key);
    return {canvas->SortOrder(), static_cast<int>(at - keys.begin())};
}
}  // namespace

UIBackKey* UIBackNavigation::Topmost() const {
    UIBackKey* top = nullptr;
    std::tuple<int, int> topHeight{};
    for (UIBackKey* key : _keys) {
        if (!key->IsOnShow()) continue;
        const auto height = Height(*key);
        if (!top || height > topHeight) {
            top = key;
            topHeight = height;
        }
    }
    return top;
}

bool UIBackNavigation::Press() {
    if (UIBackKey* top = Topmost()) {
        top->Press();
        return true;
    }
    _unclaimed.Raise();
    return false;
}
