#pragma once
// Lays out the welcome-back offer: an always-active holder with the screen
// component and, under it, the view "OfflineEarningView" (time away, the amount,
// the multiplier bands with the sweeping arrow, multiply for an advert, "no,
// thanks" and collect). The bands and the arrow's pace are set here. The services
// it uses must be bound in the engine's container before Build is called.
#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIOfflineEarning;
class UIView;

struct UIOfflineEarningLayout {
    static constexpr const char* VIEW_NAME = "OfflineEarningView";
    // Seconds for the arrow to cross the bands once.
    static constexpr float SWEEP_DURATION = 1.2f;

    UIView* view = nullptr;
    UIOfflineEarning* screen = nullptr;
    UIButton* multButton = nullptr;
    UIButton* noThanksButton = nullptr;
    UIButton* continueButton = nullptr;

    static UIOfflineEarningLayout Build(Platform::GameObject& parent, glm::vec2 center);
};
