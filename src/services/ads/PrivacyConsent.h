#pragma once
// Whether the player accepted the privacy terms on the consent screen. Kept in
// the preferences store as "privacy_accepted" (a boolean stored as int 1 or 0).
namespace Platform {
class Preferences;
}

namespace Tessel::Advertisement {

class PrivacyConsent {
public:
    static constexpr const char* PRIVACY_ACCEPTED_KEY = "privacy_accepted";

    PrivacyConsent() = delete;

    static bool WasAccepted(Platform::Preferences& store);
    static void SetAccepted(Platform::Preferences& store, bool accepted);
};

}  // namespace Tessel::Advertisement
