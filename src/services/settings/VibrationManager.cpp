/*
 * Sends pulses to the current haptics backend while vibration is on. The switch is held in memory
 * for quick checks and written to preferences on each change; Awake loads it.
 */
#include "services/settings/VibrationManager.h"

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "services/settings/Haptics.h"

void VibrationManager::Inject(Platform::Container& container) {
    _preferences = container.Resolve<Platform::Preferences>();
}

// A missing value counts as 1, so vibration starts on; a stored 2 would mean off.
void VibrationManager::Awake() { _isOn = Store().GetInt(IS_ON_STR, 1) == 1; }

void VibrationManager::OnDestroy() {
    // The queued callbacks of VibrateNope capture this component, so its tagged sequences must end
    // with it.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

Platform::Preferences& VibrationManager::Store() {
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    return *_preferences;
}

// Looked up on each call, because the service may be given another backend during the run.
Haptics& VibrationManager::Device() { return GetEngine().Service<HapticsService>().Get(); }

void VibrationManager::SetIsOn(bool on) {
    if (on)
        Unmute();
    else
        Mute();
}

void VibrationManager::Switch() { SetIsOn(!_isOn); }

void VibrationManager::Mute() {
    Store().SetInt(IS_ON_STR, 0);
    _isOn = false;
}

void VibrationManager::Unmute() {
    Store().SetInt(IS_ON_STR, 1);
    _isOn = true;
}

void VibrationManager::VibratePeek() {
    if (_isOn) Device().Peek();
}

void VibrationManager::VibratePeekTimeout() {
    const float now = GetTime().GameTime();
    // With the default 0.1 s cooldown, a pulse at 5.00 drops a call at 5.05 and lets one at 5.12
    // through. Dropped calls do not move the timestamp, so steady calls cannot hold pulses off.
    if (now - _lastPeekTimestamp < _peekCooldown) return;
    VibratePeek();
    // Counted also while off, so switching on does not release a stored pulse.
    _lastPeekTimestamp = now;
}

void VibrationManager::VibratePop() {
    if (_isOn) Device().Pop();
}

void VibrationManager::VibrateNope() {
    if (!_isOn) return;
    // Both pulses go through VibratePeek, which skips the cooldown but checks the switch again:
    // turning vibration off during the pause silences the second.
    GetEngine()
        .Service<Platform::TweenManager>()
        .Sequence()
        .AppendCallback([this] { VibratePeek(); })
        .AppendInterval(NOPE_PAUSE)
        .AppendCallback([this] { VibratePeek(); })
        .SetTag(this);
}
