#pragma once
// Lays out the reward box: its progress widget (a gift, a row of segments lit one
// per win, the percentage) for the menu and the box screen, and the box screen
// under a view named "FillboxView" (the box, the won skin, receive for an advert,
// "no, thanks" and continue). The services they use must be bound in the engine's
// container before Build is called.
#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIFillbox;
class UIFillboxView;
class UIRewardExtraction;
class UIView;

struct UIFillboxLayout {
    static constexpr const char* VIEW_NAME = "FillboxView";
    // Rows for boxes of one to four wins; longer boxes use the four-segment row.
    static constexpr int MAX_SEGMENTS = 4;

    UIView* view = nullptr;
    UIFillboxView* screen = nullptr;
    UIButton* receiveButton = nullptr;
    UIButton* noThanksButton = nullptr;
    UIButton* continueButton = nullptr;
    // Shown when there is nothing left to give.
    Platform::GameObject* nothingText = nullptr;

    struct Widget {
        UIFillbox* fillbox = nullptr;
        UIButton* button = nullptr;  // the whole widget, when it opens the box
    };
    // The menu's widget opens the box when tapped; the screen's one only shows it.
    static Widget BuildWidget(Platform::GameObject& parent, glm::vec2 position, bool opensBox);

    static UIFillboxLayout Build(Platform::GameObject& parent, glm::vec2 center,
                                 UIRewardExtraction* extraction);
};
