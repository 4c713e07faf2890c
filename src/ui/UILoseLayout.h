#pragma once
// Lays out the lose screen under a view named "LoseView": the loss share paid,
// the keep-your-rating advert button and continue. The services the screen uses
// must be bound in the engine's container before Build is called.
#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UILose;
class UIView;

struct UILoseLayout {
    static constexpr const char* VIEW_NAME = "LoseView";

    UIView* view = nullptr;
    UILose* screen = nullptr;
    UIButton* saveButton = nullptr;
    UIButton* continueButton = nullptr;

    static UILoseLayout Build(Platform::GameObject& parent, glm::vec2 center);
};
