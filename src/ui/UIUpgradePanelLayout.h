#pragma once
// Lays out the menu's upgrade panel: the soft-currency label and three cards side
// by side (start population, growth speed, offline earning) under one offer controller. The services the
// cards use must be bound in the engine's container before Build is called.
#include <array>

#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIText;
class UIUpgradeElement;
class UIUpgradeElementsController;

struct UIUpgradePanelLayout {
    static constexpr float CARD_WIDTH = 160.0f;
    static constexpr float CARD_HEIGHT = 196.0f;
    static constexpr float CARD_SPACING = 12.0f;

    Platform::GameObject* panel = nullptr;
    UIUpgradeElementsController* controller = nullptr;
    std::array<UIUpgradeElement*, 3> cards{};
    // The soft-currency label above the cards.
    UIText* softLabel = nullptr;

    // `position` is the panel's centre relative to `parent`.
    static UIUpgradePanelLayout Build(Platform::GameObject& parent, glm::vec2 position);
};
