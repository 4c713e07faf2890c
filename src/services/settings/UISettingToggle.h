#pragma once
// One on/off switch of the settings screen: two pictures, one per state. Each
// time it becomes active it asks its screen to refresh, so every switch shows the
// stored state whenever the screen opens.
#include "platform/Component.h"

class UISettings;

class UISettingToggle final : public Platform::Component {
public:
    UISettingToggle() { SetTicks(false, false); }

    // Scene set-up: the pictures of the on and off states (either may be missing).
    void SetPictures(Platform::GameObject* onToggle, Platform::GameObject* offToggle) {
        _onToggle = onToggle;
        _offToggle = offToggle;
    }
    // The screen to refresh when it is not among the toggle's parents.
    void SetSettings(UISettings* settings) { _settings = settings; }
    void SetToggle(bool toggle);
    bool IsShownOn() const { return _shownOn; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Platform::GameObject* _onToggle = nullptr;
    Platform::GameObject* _offToggle = nullptr;
    UISettings* _settings = nullptr;
    bool _shownOn = false;
};
