/*
 * Tests the settings screen: three switches, the rate button and the version label. A switch shows
 * in three places that have to agree, namely the stored value, the audio or vibration state and
 * the picture on the screen. Build puts the screen together by hand, and Rebuild first saves and
 * closes the game and opens a new engine on the same folder, so what a test sees afterwards was
 * loaded from the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/PrefsExtensions.h"
#include "platform/GameObject.h"
#include "services/settings/IRatePrompt.h"
#include "services/settings/SettingsFixture.h"
#include "services/settings/UISettingToggle.h"
#include "services/settings/UISettings.h"
#include "services/settings/VibrationManager.h"
#include "ui/toolkit/UIText.h"

namespace {

// Stands in for the rate prompt: the test sets the answer of CanShow, and requests are recorded by
// placement instead of opening anything.
class FakeRatePrompt final : public IRatePrompt {
public:
    bool CanShow() const override { return canShow; }
    void Request(const std::string& placement) override { requests.push_back(placement); }
    bool canShow = false;
    std::vector<std::string> requests;
};

class UISettingsTest : public ::testing::Test, public SettingsFixture {
protected:
    // The engine holds a binding to the fake prompt, so it is closed before that member is
    // destroyed.
    ~UISettingsTest() override { Close(); }

    // The services and a settings screen with its three switches, as the main scene holds them.
    void Build(bool withRatePrompt = true) {
        // A restart creates a new engine with a new container, so the prompt has to be bound again
        // on each build.
        if (withRatePrompt) engine->GetContainer().Bind<IRatePrompt>(rate);
        Platform::BuildScope scope(*engine);
        vibration = &engine->CreateGameObject("VibrationManager").AddComponent<VibrationManager>();
        // Bound before the settings screen is created, which needs it for the vibration switch.
        engine->GetContainer().Bind(*vibration);
        auto& screen = engine->CreateGameObject("Settings");
        settings = &screen.AddComponent<UISettings>();
        // Makes one switch as a child of the screen, with separate objects for its on and off
        // pictures.
        const auto toggle = [&](const char* name) {
            auto& object = screen.CreateChild(name);
            auto& switchComponent = object.AddComponent<UISettingToggle>();
            switchComponent.SetPictures(&object.CreateChild("On"), &object.CreateChild("Off"));
            return &switchComponent;
        };
        sound = toggle("Sound");
        music = toggle("Music");
        vibro = toggle("Vibro");
        settings->SetToggles(sound, music, vibro);
        rateButton = &screen.CreateChild("RateUs");
        settings->SetRateUsButton(rateButton);
        version = &screen.CreateChild("Version").AddComponent<UIText>();
        settings->SetVersionText(version);
        settings->SetAppVersion("2.4.1");
    }
    // The pointers from the earlier build lead into the closed engine; Build sets them all anew.
    void Rebuild() {
        Restart();
        Build();
    }
    // Not the opposite of BusesPlaying: if just one of the two buses is muted, both functions
    // return false, so a half applied sound switch fails either check.
    bool BusesMuted() {
        return Audio().IsBusMuted(UISettings::GAMEPLAY_SOUNDS_BUS) && Audio().IsBusMuted(UISettings::UI_SOUNDS_BUS);
    }
    bool BusesPlaying() {
        return !Audio().IsBusMuted(UISettings::GAMEPLAY_SOUNDS_BUS) && !Audio().IsBusMuted(UISettings::UI_SOUNDS_BUS);
    }

    FakeRatePrompt rate;
    VibrationManager* vibration = nullptr;
    UISettings* settings = nullptr;
    UISettingToggle* sound = nullptr;
    UISettingToggle* music = nullptr;
    UISettingToggle* vibro = nullptr;
    Platform::GameObject* rateButton = nullptr;
    UIText* version = nullptr;
};

TEST_F(UISettingsTest, AFreshInstallHasEverythingOn) {
    Build();
    EXPECT_TRUE(settings->IsSoundEnabled());
    EXPECT_TRUE(settings->IsMusicEnabled());
    EXPECT_TRUE(vibration->IsOn());
    EXPECT_TRUE(sound->IsShownOn() && music->IsShownOn() && vibro->IsShownOn());
    EXPECT_TRUE(BusesPlaying());
    EXPECT_FALSE(Audio().IsPlaylistMuted());
}

TEST_F(UISettingsTest, SwitchesPersistAcrossARestartAndReachTheAudio) {
    Build();
    settings->ToggleSound();
    settings->ToggleMusic();
    settings->ToggleVibro();
    // The fallback of -1 is neither on nor off, so a key that was never written fails the check
    // instead of passing as 0.
    EXPECT_EQ(store->GetInt(UISettings::SOUND_VOLUME, -1), 0);
    EXPECT_EQ(store->GetInt(UISettings::MUSIC_VOLUME, -1), 0);
    EXPECT_EQ(store->GetInt(VibrationManager::IS_ON_STR, -1), 0);
    EXPECT_TRUE(BusesMuted());
    EXPECT_TRUE(Audio().IsPlaylistMuted());
    EXPECT_FALSE(sound->IsShownOn() || music->IsShownOn() || vibro->IsShownOn());

    // Nothing is toggled after this restart, so the off states below come from the stored values
    // alone.
    Rebuild();
    EXPECT_TRUE(BusesMuted());
    EXPECT_TRUE(Audio().IsPlaylistMuted());
    EXPECT_FALSE(vibration->IsOn());
    EXPECT_FALSE(sound->IsShownOn() || music->IsShownOn() || vibro->IsShownOn());

    // The way back is checked too: switching on again must overwrite the stored 0 and survive
    // another restart.
    settings->ToggleSound();
    settings->ToggleMusic();
    settings->ToggleVibro();
    Rebuild();
    EXPECT_TRUE(BusesPlaying());
    EXPECT_FALSE(Audio().IsPlaylistMuted());
    EXPECT_TRUE(vibration->IsOn());
    EXPECT_TRUE(sound->IsShownOn() && music->IsShownOn() && vibro->IsShownOn());
}

TEST_F(UISettingsTest, OpeningTheScreenShowsWhatIsStored) {
    Build();
    auto& screen = settings->GetGameObject();
    // The values change while the screen is hidden and without its toggles, so it can show them
    // correctly only by reading the store again when it opens.
    screen.SetActive(false);
    Tessel::Extensions::PrefsExtensions::SetBool(*store, UISettings::SOUND_VOLUME, false);
    store->SetInt(VibrationManager::IS_ON_STR, 0);
    // The stored value alone does not change the running manager, so it is muted to match.
    vibration->Mute();
    screen.SetActive(true);
    EXPECT_FALSE(sound->IsShownOn());
    EXPECT_FALSE(vibro->IsShownOn());
    EXPECT_TRUE(music->IsShownOn());
    // Opening applies the stored sound setting to the audio as well as to the picture.
    EXPECT_TRUE(BusesMuted());
}

TEST_F(UISettingsTest, TheVersionLabelIsThePrefixAndTheAppVersion) {
    Build();
    EXPECT_EQ(settings->VersionLabel(), "v2.4.1");
    EXPECT_EQ(version->Text(), "v2.4.1");
}

TEST_F(UISettingsTest, TheRateButtonShowsOnlyWhenThePromptMayBeOffered) {
    for (const bool canShow : {false, true}) {
        rate.canShow = canShow;
        // The button is set up with the screen, so a new answer needs a new build.
        Rebuild();
        EXPECT_EQ(rateButton->ActiveSelf(), canShow);
    }
    // The loop ended with canShow true, so the button is on offer here, and the click passes the
    // placement on to the prompt.
    settings->OnRateUsClicked();
    EXPECT_EQ(rate.requests, std::vector<std::string>{"settings_not_rated"});
}

TEST_F(UISettingsTest, WithoutARatePromptTheButtonStaysHiddenAndClicksAreHarmless) {
    // No prompt is bound, so the screen has to treat it as optional, both when it sets up the
    // button and when the click arrives.
    Build(false);
    EXPECT_FALSE(rateButton->ActiveSelf());
    settings->OnRateUsClicked();
    settings->OnPrivacyClicked();  // no privacy view in this scene
}

}  // namespace
