/*
 * Builds one event from the skin's id, the caller's unlock type and the skin's kind, and hands it
 * to the analytics sink.
 */
#include "ui/SkinUnlockAnalytics.h"

#include "services/analytics/AnalyticsCatalogue.h"
#include "services/analytics/IAnalytics.h"
#include "skins/Skin.h"

namespace SkinUnlockAnalytics {

// The kind goes out as its name, such as "Fighter", not as its number.
void Send(IAnalytics* analytics, const Tessel::SkinSystem::Skin& skin, const std::string& unlockType) {
    if (!analytics) return;
    analytics->Send(AnalyticsEvents::SKIN_UNLOCK,
                    {{AnalyticsKeys::SKIN_NAME, skin.IdPretty()},
                     {AnalyticsKeys::UNLOCK_TYPE, unlockType},
                     {AnalyticsKeys::SKIN_TYPE, std::string(ToString(skin.SkinType()))}});
}

}  // namespace SkinUnlockAnalytics
