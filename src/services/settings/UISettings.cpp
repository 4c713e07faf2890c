/*
 * Applies the stored sound, music and vibration choices to the audio and the switches. The first
 * enable pushes everything out once; later refreshes come through RequestUpdate, which a switch
 * calls when it is enabled. A sound or music toggle flips the stored value, saves it and then
 * applies it, so preferences remain the source that refreshes read from. Vibration is kept by its
 * manager and only displayed here. Switches, buttons and the version text are optional, and each
 * use checks for null.
 */
#include "services/settings/UISettings.h"

#include "extensions/PrefsExtensions.h"
#include "platform/AppInfo.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "services/settings/IRatePrompt.h"
#include "services/settings/UIPrivacyView.h"
#include "services/settings/UISettingToggle.h"
#include "services/settings/VibrationManager.h"
#include "ui/toolkit/UIText.h"

using Tessel::Extensions::PrefsExtensions;

bool UISettings::IsSoundEnabled(Platform::Preferences& store) {
    return PrefsExtensions::GetBool(store, SOUND_VOLUME, true);
}

bool UISettings::IsMusicEnabled(Platform::Preferences& store) {
    return PrefsExtensions::GetBool(store, MUSIC_VOLUME, true);
}

bool UISettings::IsSoundEnabled() { return IsSoundEnabled(Store()); }
bool UISettings::IsMusicEnabled() { return IsMusicEnabled(Store()); }

void UISettings::Inject(Platform::Container& container) {
    _preferences = container.Resolve<Platform::Preferences>();
    _vibrationManager = container.Resolve<VibrationManager>();
    _rateUs = container.Resolve<IRatePrompt>();
}

void UISettings::SetToggles(UISettingToggle* sound, UISettingToggle* music, UISettingToggle* vibro) {
    _soundSetting = sound;
    _musicSetting = music;
    _vibroSettings = vibro;
}

void UISettings::SetVersionText(UIText* text) {
    _versionText = text;
    // Before Awake the label is still empty, so nothing is written; WriteVersion then fills the
    // text given here.
    if (_versionText && !_versionLabel.empty()) _versionText->SetText(_versionLabel);
}

void UISettings::SetAppVersion(std::string version) {
    _appVersion = std::move(version);
    // Before waking the version is only stored, and Awake writes the label; afterwards the label
    // is rewritten at once.
    if (IsAwake()) WriteVersion();
}

void UISettings::WriteVersion() {
    // The one version of the program, as the loading screen and the rate prompt read it.
    const std::string& version =
        _appVersion.empty() ? GetEngine().Service<Platform::AppInfo>().Version() : _appVersion;
    // With the default prefix "v", version "1.2" gives "v1.2". The label is kept even without a
    // text, so one set later can still show it.
    _versionLabel = _versionPrefix + version;
    if (_versionText) _versionText->SetText(_versionLabel);
}

void UISettings::Awake() {
    Singleton::Awake();
    if (IsDestroying()) return;
    WriteVersion();
}

void UISettings::OnEnable() {
    // Applied once per component: enabling it again returns here and leaves the audio as it is.
    if (IsDestroying() || _applied) return;
    _applied = true;
    // Without a rate prompt the button is hidden, as it is when the prompt may not be offered.
    if (_rateUsButton) _rateUsButton->SetActive(_rateUs && _rateUs->CanShow());
    SetSound(IsSoundEnabled());
    SetMusic(IsMusicEnabled());
    SetVibroToggle();
}

Platform::Preferences& UISettings::Store() {
    // Falls back to the engine's preferences when none were injected, and keeps the pointer for
    // later calls.
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    return *_preferences;
}

Platform::AudioManager& UISettings::Audio() { return GetEngine().Service<Platform::AudioService>().Get(); }

// Game and interface sounds sit on separate buses but share one switch, so both must be muted
// together. The flag is inverted: switch on means not muted.
void UISettings::SetSound(bool toggle) {
    if (_soundSetting) _soundSetting->SetToggle(toggle);
    Audio().SetBusMuted(GAMEPLAY_SOUNDS_BUS, !toggle);
    Audio().SetBusMuted(UI_SOUNDS_BUS, !toggle);
}

void UISettings::SetMusic(bool toggle) {
    if (_musicSetting) _musicSetting->SetToggle(toggle);
    Audio().SetPlaylistMuted(!toggle);
}

void UISettings::SetVibroToggle() {
    // Without a vibration manager the switch shows off.
    if (_vibroSettings) _vibroSettings->SetToggle(_vibrationManager && _vibrationManager->IsOn());
}

void UISettings::ToggleSound() {
    // Flips the stored value rather than the picture, so it works without a switch on screen.
    const bool on = !IsSoundEnabled();
    PrefsExtensions::SetBool(Store(), SOUND_VOLUME, on);
    SetSound(on);
}

void UISettings::ToggleMusic() {
    const bool on = !IsMusicEnabled();
    PrefsExtensions::SetBool(Store(), MUSIC_VOLUME, on);
    SetMusic(on);
}

void UISettings::ToggleVibro() {
    if (_vibrationManager) _vibrationManager->Switch();
    // Read back from the manager after the switch, so the picture shows the state actually held.
    SetVibroToggle();
}

void UISettings::OnRateUsClicked() {
    if (_rateUs) _rateUs->Request(RATE_PLACEMENT);
}

void UISettings::OnPrivacyClicked() {
    if (auto* view = UIPrivacyView::Instance())
        view->OnOpenViewClicked();
    else
        Platform::Log::Warning(ClassName(), "No privacy view in the scene");
}

// Reads the preferences afresh and, unlike OnEnable, runs in full on each call.
void UISettings::RequestUpdate() {
    if (_rateUsButton) _rateUsButton->SetActive(_rateUs && _rateUs->CanShow());
    SetSound(IsSoundEnabled());
    SetMusic(IsMusicEnabled());
    SetVibroToggle();
}
