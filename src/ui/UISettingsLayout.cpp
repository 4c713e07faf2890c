/*
 * Builds the settings dialog and connects its controls to a settings service that may be absent.
 * The three switch rows come from one table, and each row's click calls its own method on the
 * service through a member pointer. Click handlers hold a reference object and test it on each
 * click, since they run long after Build has returned. If there is a service, it is handed the
 * toggles, the rate button and the version text at the end, when they all exist.
 */
#include "ui/UISettingsLayout.h"

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "services/settings/UISettingToggle.h"
#include "services/settings/UISettings.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIEventButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using namespace UIWinLoseParts;

constexpr glm::vec4 SWITCH_OFF{0.36f, 0.38f, 0.45f, 1.0f};
constexpr const char* BACK_EVENT = "Back";

// A pill with its knob to the right (on, green) or to the left (off, grey).
Platform::GameObject& SwitchPicture(Platform::GameObject& parent, const char* name, bool on) {
    Platform::GameObject& picture = AddObject(parent, name, {0, 0});
    // Neither part of the picture takes raycasts, so a tap on it reaches the switch button it lies
    // on.
    AddPanel(picture, std::string(name) + "Back", {0, 0}, {104, 52}, on ? GREEN : SWITCH_OFF, 26)
        .SetRaycastTarget(false);
    // The knob keeps an even margin of 5: half the pill is 52, less the offset of 26 and the
    // knob's radius of 21. Above and below, (52 - 42) / 2 gives 5 as well.
    AddPanel(picture, std::string(name) + "Knob", {on ? 26.0f : -26.0f, 0}, {42, 42}, WHITE, 21)
        .SetRaycastTarget(false);
    return picture;
}

// One switch row. The caption is also the ending of the row's object names, so captions should
// differ from one another.
struct Row {
    const char* caption;
    const char* icon;
    void (UISettings::*toggle)();
};
// The order is fixed by the users of the index: switches, toggles and SetToggles all expect sound,
// music, vibration. Those arrays hold three entries, so a further row needs them enlarged too.
constexpr Row ROWS[] = {{"SOUND", "speaker", &UISettings::ToggleSound},
                        {"MUSIC", "note", &UISettings::ToggleMusic},
                        {"VIBRATION", "vibrate", &UISettings::ToggleVibro}};

}  // namespace

UISettingsLayout UISettingsLayout::Build(Platform::GameObject& parent, glm::vec2 center,
                                         UISettings* settings) {
    UISettingsLayout layout;
    Platform::GameObject& root = Anchor(AddObject(parent, VIEW_NAME, center), UIAnchorPoint::Center);
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.2f);
    AddDialogBack(root, "Settings", {0, -10}, {440, 620});
    AddText(root, "SettingsTitle", {0, -262}, "SETTINGS", 46, GOLD, true);
    Button close = AddButton(root, "SettingsClose", {176, -262}, {64, 64}, GREY, "", 0, false);
    AddImage(*close.object, "SettingsCloseIcon", {0, 0}, {30, 30}, "close");
    close.object->AddComponent<UIEventButton>(BACK_EVENT);
    layout.closeButton = close.button;
    root.AddComponent<UIBackKey>(close.button);

    // With null settings this tests false, and the handlers below do nothing.
    Platform::Ref<UISettings> service(settings);
    for (std::size_t i = 0; i < std::size(ROWS); ++i) {
        const Row& row = ROWS[i];
        // Puts the rows at -165, -73 and 19; panels 76 high then leave a gap of 16 between them.
        const float y = -165.0f + static_cast<float>(i) * 92.0f;
        AddPanel(root, std::string("SettingsRow") + row.caption, {0, y}, {380, 76}, {0, 0, 0, 0.25f}, 18)
            .SetRaycastTarget(false);
        AddImage(root, std::string("SettingsIcon") + row.caption, {-150, y}, {44, 44}, row.icon, SOFT_TEXT);
        UIText& caption = AddText(root, std::string("SettingsCaption") + row.caption, {-20, y}, row.caption,
                                  28, WHITE, true);
        caption.SetAlign(Platform::TextAlign::Center);
        // The button itself is fully transparent and has no caption; what the player sees are the
        // two pictures added to it.
        Button toggle = AddButton(root, std::string("SettingsSwitch") + row.caption, {128, y}, {104, 52},
                                  {0, 0, 0, 0}, "", 0, false);
        Platform::GameObject& on = SwitchPicture(*toggle.object, "On", true);
        Platform::GameObject& off = SwitchPicture(*toggle.object, "Off", false);
        UISettingToggle& picture = toggle.object->AddComponent<UISettingToggle>();
        // Both pictures are built in advance and handed over together with the settings, so a
        // change of state needs no rebuilding.
        picture.SetPictures(&on, &off);
        picture.SetSettings(settings);
        layout.switches[i] = toggle.button;
        layout.toggles[i] = &picture;
        // Taking the member pointer by value lets one lambda serve all three rows without keeping
        // a reference to the table entry.
        const auto handler = row.toggle;
        OnClick(*toggle.button, [service, handler] {
            if (service) ((*service).*handler)();
        });
    }

    Button rate = AddButton(root, "SettingsRate", {0, 200}, {300, 70}, BLUE, "RATE THE GAME", 28, false);
    OnClick(*rate.button, [service] {
        if (service) service->OnRateUsClicked();
    });
    layout.rateButton = rate.button;
    // Built after the rate button but placed above it: y grows downwards in this layout, with the
    // title at -262 and the version at 268.
    Button privacy = AddButton(root, "SettingsPrivacy", {0, 115}, {300, 70}, GREY, "PRIVACY", 28, false);
    OnClick(*privacy.button, [service] {
        if (service) service->OnPrivacyClicked();
    });
    layout.privacyButton = privacy.button;
    // Starts empty, and Build itself puts no text in it; the settings service receives it below.
    layout.versionText = &AddText(root, "SettingsVersion", {0, 268}, "", 22, GREY, true);
    layout.versionText->SetSize({300, 28});

    if (settings) {
        settings->SetToggles(layout.toggles[0], layout.toggles[1], layout.toggles[2]);
        settings->SetRateUsButton(rate.object);
        settings->SetVersionText(layout.versionText);
    }
    return layout;
}
