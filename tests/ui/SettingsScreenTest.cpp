/*
 * Turns the settings off on their screen, checks the audio, then restarts the game on the same
 * harness to see that the choices were kept. The restarted audio and vibration are checked before
 * the screen is opened again, because opening it could otherwise be what applies them.
 */
#include <gtest/gtest.h>

#include "platform/AppInfo.h"
#include "platform/Audio.h"
#include "services/settings/UISettingToggle.h"
#include "services/settings/UISettings.h"
#include "services/settings/VibrationManager.h"
#include "ui/ScreensHarness.h"
#include "ui/toolkit/UIButton.h"

using namespace ScreensTest;

namespace {

// Works from the menu node only, as the flow has no other way into the settings.
void OpenSettings(ScreensHarness& h) {
    ASSERT_TRUE(h.menuBar.settingsButton->Click());
    h.battle.Run(0.5f);
    ASSERT_EQ(h.flow->ActiveNode(), "Settings");
}

TEST(SettingsScreen, SwitchesReachTheAudioAndAreKeptAcrossARestart) {
    ScreensHarness h;
    h.Boot();
    OpenSettings(h);
    for (UISettingToggle* toggle : h.settingsScreen.toggles) EXPECT_TRUE(toggle->IsShownOn());
    // One click flips a switch, and all were just seen to be on, so all end up off.
    for (UIButton* button : h.settingsScreen.switches) ASSERT_TRUE(button->Click());
    h.battle.Run(0.2f);
    for (UISettingToggle* toggle : h.settingsScreen.toggles) EXPECT_FALSE(toggle->IsShownOn());
    Platform::AudioManager& audio = h.battle.GetEngine().Service<Platform::AudioService>().Get();
    EXPECT_TRUE(audio.IsBusMuted(UISettings::GAMEPLAY_SOUNDS_BUS));
    EXPECT_TRUE(audio.IsPlaylistMuted());
    // The program's one version, as the loading screen shows it.
    EXPECT_EQ(h.settingsScreen.versionText->Text(),
              "v" + h.battle.GetEngine().Service<Platform::AppInfo>().Version());
    ASSERT_TRUE(h.settingsScreen.closeButton->Click());
    h.battle.Run(0.5f);
    EXPECT_EQ(h.flow->ActiveNode(), ScreensHarness::MENU);

    // The store is written to disk here, which is what the next Boot has to read back.
    h.Shutdown();
    h.Boot();
    // Fetched again so that the checks read the restarted game's audio and not the earlier run's.
    Platform::AudioManager& restarted = h.battle.GetEngine().Service<Platform::AudioService>().Get();
    EXPECT_TRUE(restarted.IsBusMuted(UISettings::UI_SOUNDS_BUS))
        << "the stored choice applies before the screen opens";
    EXPECT_FALSE(h.battle.GetEngine().GetContainer().Resolve<VibrationManager>()->IsOn());
    OpenSettings(h);
    for (UISettingToggle* toggle : h.settingsScreen.toggles) EXPECT_FALSE(toggle->IsShownOn());
}

}  // namespace
