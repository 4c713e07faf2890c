#pragma once
// The haptics switchboard: forwards short vibrations to the device when the
// player has vibration on. The switch persists as "IsVibrationOn" (int 1 or 0;
// only exactly 1 means on).
#include <string>

#include "battlefield/IVibration.h"
#include "platform/Component.h"

namespace Platform {
class Preferences;
}
class Haptics;

class VibrationManager final : public Platform::Component, public IVibration {
public:
    static constexpr const char* IS_ON_STR = "IsVibrationOn";
    // The pause between the two pulses of a "nope".
    static constexpr float NOPE_PAUSE = 0.3f;

    VibrationManager() { SetTicks(false, false); }

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void Switch();
    void Mute();
    void Unmute();

    void VibratePeek();
    void VibratePeekTimeout() override;
    void VibratePop();
    void VibrateNope();

    void SetPeekCooldown(float seconds) { _peekCooldown = seconds; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Preferences& Store();
    Haptics& Device();

    bool _isOn = true;
    float _peekCooldown = 0.1f;
    float _lastPeekTimestamp = 0;
    Platform::Preferences* _preferences = nullptr;
};
