/*
 * Reads and writes the player's privacy consent through the boolean helpers for the preferences
 * store.
 */
#include "services/ads/PrivacyConsent.h"

#include "extensions/PrefsExtensions.h"

namespace Tessel::Advertisement {

// A key that was never written counts as not accepted.
bool PrivacyConsent::WasAccepted(Platform::Preferences& store) {
    return Tessel::Extensions::PrefsExtensions::GetBool(store, PRIVACY_ACCEPTED_KEY, false);
}

void PrivacyConsent::SetAccepted(Platform::Preferences& store, bool accepted) {
    Tessel::Extensions::PrefsExtensions::SetBool(store, PRIVACY_ACCEPTED_KEY, accepted);
}

}  // namespace Tessel::Advertisement
