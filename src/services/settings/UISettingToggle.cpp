/*
 * Shows one switch's state by activating one picture and deactivating the other, and asks the
 * settings screen for the state when enabled.
 */
#include "services/settings/UISettingToggle.h"

#include "platform/GameObject.h"
#include "services/settings/UISettings.h"

void UISettingToggle::Awake() {
    // A screen given by SetSettings takes precedence over a parent.
    if (!_settings) _settings = GetComponentInParent<UISettings>();
}

void UISettingToggle::OnEnable() {
    if (_settings) _settings->RequestUpdate();
}

void UISettingToggle::SetToggle(bool toggle) {
    _shownOn = toggle;
    if (_onToggle) _onToggle->SetActive(toggle);
    if (_offToggle) _offToggle->SetActive(!toggle);
}
