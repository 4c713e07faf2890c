#pragma once
// Lays out the settings screen under a view named "SettingsView" (switches for
// sound, music and vibration, rate the game, privacy, the version) and wires it to
// the game's settings service. The privacy button opens the privacy view the
// services lay out (UIPrivacyLayout). The settings and the services they use must
// be bound in the engine's container.
#include <array>

#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UISettingToggle;
class UISettings;
class UIText;
class UIView;

struct UISettingsLayout {
    static constexpr const char* VIEW_NAME = "SettingsView";

    UIView* view = nullptr;
    std::array<UIButton*, 3> switches{};  // sound, music, vibration
    std::array<UISettingToggle*, 3> toggles{};
    UIButton* rateButton = nullptr;
    UIButton* privacyButton = nullptr;
    UIButton* closeButton = nullptr;
    UIText* versionText = nullptr;

    // `settings` may be null: the switches are then shown but change nothing.
    static UISettingsLayout Build(Platform::GameObject& parent, glm::vec2 center, UISettings* settings);
};
