#pragma once
// Lays out the pause control of the battle HUD (a round button with two bars)
// and the pause screen (a view named "PauseView": resume, leave and what leaving
// costs), with the UIPause that drives them on an object of its own that stays
// active. The view starts hidden. The services the screen uses must be bound in
// the engine's container before Build is called.
#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIPause;
class UIView;

struct UIPauseLayout {
    static constexpr const char* VIEW_NAME = "PauseView";

    UIView* view = nullptr;
    UIPause* pause = nullptr;
    UIButton* resumeButton = nullptr;
    UIButton* leaveButton = nullptr;

    // The HUD's pause control at `position` (relative to `hud`).
    static UIButton& AddPauseButton(Platform::GameObject& hud, glm::vec2 position);
    // `center` is the screen's centre relative to `canvas`.
    static UIPauseLayout Build(Platform::GameObject& canvas, glm::vec2 center, UIButton* pauseButton);
};
