#pragma once
// Lays out the win screen under a view named "WinView": the reward counter, the
// triple-for-an-advert button, "no, thanks" and continue. The services the screen
// uses must be bound in the engine's container before Build is called.
#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIView;
class UIWin;

struct UIWinLayout {
    static constexpr const char* VIEW_NAME = "WinView";

    UIView* view = nullptr;
    UIWin* screen = nullptr;
    UIButton* increaseButton = nullptr;
    UIButton* noThanksButton = nullptr;
    UIButton* continueButton = nullptr;

    // `center` is the screen's centre relative to `parent` (the canvas's centre for a full screen).
    static UIWinLayout Build(Platform::GameObject& parent, glm::vec2 center);
};
