#pragma once
// The advertising settings of the game, read from content/services/ads.json.
// The constructors give the defaults; a bad field is reported with the file and
// the field, and its default is kept.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/ads/AdvType.h"
#include "services/ads/EmptyAdAdapter.h"
#include "services/ads/SimulatedMediationNetwork.h"

namespace Tessel::Advertisement {

struct MediationSettings {
    std::string sdkKey;
    std::string androidInterstitialAdUnitId, androidRewardedAdUnitId, androidBannerAdUnitId;
    std::string iosInterstitialAdUnitId, iosRewardedAdUnitId, iosBannerAdUnitId;
    std::array<float, 4> bannerBackgroundColor{1, 1, 1, 1};
    bool isAlwaysShowCustomConsentDialog = false;
    bool isDebugEnabled = true;  // progress lines in the log, and the SDK's debugger at start
};

struct AdvertisementSettings {
    static constexpr const char* REFERENCE = "services/ads.json";

    int startShowingAfterLevel = 2;
    int showAfterClicks = 3;
    float cooldownAfterShowingAnyAd = 30;  // seconds of game time
    bool enableEmptyAdapter = false;
    bool isForceSetupAdapter = false;
    AdvType forceSetupAdapter = AdvType::Empty;
    EmptyAdAdapter::Settings emptyAdapter;
    MediationSettings mediation;
    SimulatedNetworkSettings simulatedNetwork;

    // Reads what `json` holds over the defaults; `file` names the source of the
    // problems, which are appended to `problems`.
    static AdvertisementSettings FromJson(const nlohmann::json& json, const std::string& file,
                                          std::vector<std::string>& problems);
    // As above, with the problems logged; `ok` tells whether there were none.
    static AdvertisementSettings FromJson(const nlohmann::json& json, const std::string& file, bool& ok);
};

}  // namespace Tessel::Advertisement
