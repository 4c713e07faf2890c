#pragma once
// Lays out the screen of a won skin: an always-active holder with the screen
// component and, under it, the view "RewardExtractionView" (title, twinkling stars,
// the skin's tile, USE and CONTINUE). The services it uses must be bound in the
// engine's container before Build is called.
#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIRewardExtraction;
class UIView;

struct UIRewardExtractionLayout {
    static constexpr const char* VIEW_NAME = "RewardExtractionView";

    UIView* view = nullptr;
    UIRewardExtraction* screen = nullptr;
    UIButton* useButton = nullptr;
    UIButton* continueButton = nullptr;

    static UIRewardExtractionLayout Build(Platform::GameObject& parent, glm::vec2 center);
};
