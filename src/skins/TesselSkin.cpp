/*
 * Writes the lock flag to the preferences on each change and reads it back over the authored
 * value.
 */
#include "skins/TesselSkin.h"

#include "extensions/PrefsExtensions.h"
#include "platform/Preferences.h"

using Tessel::Extensions::PrefsExtensions;

void TesselSkin::SetLocked(bool isLocked) {
    _isLocked = isLocked;
    SaveTesselInfo();
}

void TesselSkin::SaveTesselInfo() {
    if (Prefs()) PrefsExtensions::SetBool(*Prefs(), LockedKey(), _isLocked);
}

void TesselSkin::LoadTesselInfo() {
    if (IsIgnorePrefs() || !Prefs()) return;
    // With no stored key the authored lock stands.
    if (Prefs()->HasKey(LockedKey())) _isLocked = PrefsExtensions::GetBool(*Prefs(), LockedKey(), _isLocked);
}
