#pragma once
// The settings screen: switches for sound effects, music and vibration, the
// rate-the-app button, the privacy view and the version label. The sound and
// music switches persist as "SoundVolume" and "MusicVolume" (booleans, int 1 or
// 0, on when missing); vibration is kept by the VibrationManager.
//
// It lives with the game's services, so the stored choices reach the audio as
// soon as the game starts, not only once the screen has been opened.
#include <string>

#include "extensions/Singleton.h"

namespace Platform {
class AudioManager;
class Preferences;
}
class IRatePrompt;
class UISettingToggle;
class UIText;
class VibrationManager;

class UISettings final : public Tessel::Extensions::Singleton<UISettings> {
public:
    static constexpr const char* SOUND_VOLUME = "SoundVolume";
    static constexpr const char* MUSIC_VOLUME = "MusicVolume";
    static constexpr const char* GAMEPLAY_SOUNDS_BUS = "GameplaySounds";
    static constexpr const char* UI_SOUNDS_BUS = "UiSounds";
    static constexpr const char* RATE_PLACEMENT = "settings_not_rated";

    UISettings() { SetTicks(false, false); }

    // The stored switches, for callers that run before or without the screen.
    static bool IsSoundEnabled(Platform::Preferences& store);
    static bool IsMusicEnabled(Platform::Preferences& store);

    bool IsSoundEnabled();
    bool IsMusicEnabled();

    void ToggleSound();
    void ToggleMusic();
    void ToggleVibro();
    void OnRateUsClicked();
    void OnPrivacyClicked();
    // Re-applies all three settings to the audio and the switches.
    void RequestUpdate();

    // Scene set-up; any part may be missing.
    void SetToggles(UISettingToggle* sound, UISettingToggle* music, UISettingToggle* vibro);
    void SetRateUsButton(Platform::GameObject* button) { _rateUsButton = button; }
    // Either may come after the component woke (the screen is laid out later than
    // the service): the label is then written at once.
    void SetVersionText(UIText* text);
    void SetVersionPrefix(std::string prefix) { _versionPrefix = std::move(prefix); }
    // Replaces the app's own version (tests).
    void SetAppVersion(std::string version);

    const std::string& VersionLabel() const { return _versionLabel; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Platform::Preferences& Store();
    Platform::AudioManager& Audio();
    void SetSound(bool toggle);
    void SetMusic(bool toggle);
    void SetVibroToggle();
    void WriteVersion();

    UISettingToggle* _soundSetting = nullptr;
    UISettingToggle* _musicSetting = nullptr;
    UISettingToggle* _vibroSettings = nullptr;
    Platform::GameObject* _rateUsButton = nullptr;
    UIText* _versionText = nullptr;
    std::string _versionPrefix = "v";
    std::string _appVersion;  // empty: the app's own version (Platform::AppInfo)
    std::string _versionLabel;
    VibrationManager* _vibrationManager = nullptr;
    IRatePrompt* _rateUs = nullptr;
    Platform::Preferences* _preferences = nullptr;
    bool _applied = false;
};
