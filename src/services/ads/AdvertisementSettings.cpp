/*
 * Builds the advertising settings from JSON by starting with the defaults and letting a
 * ServiceSettingsReader overwrite one member at a time. The root object is read first, then three
 * optional sections, each through its own reader with a prefix. All the readers share one
 * ContentReader and so one list of problems. A bad member therefore costs only its own value, and
 * the rest of the file still counts.
 */
#include "services/ads/AdvertisementSettings.h"

#include <fmt/format.h>

#include "platform/ContentReader.h"
#include "platform/Log.h"
#include "services/ServiceSettingsReader.h"

namespace Tessel::Advertisement {
namespace {

constexpr const char* LOG_NAME = "AdvertisementSettings";

void ReadMediation(ServiceSettingsReader& reader, MediationSettings& m) {
    reader.String("sdk_key", m.sdkKey);
    reader.String("android_interstitial_ad_unit_id", m.androidInterstitialAdUnitId);
    reader.String("android_rewarded_ad_unit_id", m.androidRewardedAdUnitId);
    reader.String("android_banner_ad_unit_id", m.androidBannerAdUnitId);
    reader.String("ios_interstitial_ad_unit_id", m.iosInterstitialAdUnitId);
    reader.String("ios_rewarded_ad_unit_id", m.iosRewardedAdUnitId);
    reader.String("ios_banner_ad_unit_id", m.iosBannerAdUnitId);
    reader.Color("banner_background_color", m.bannerBackgroundColor);
    reader.Bool("is_always_show_custom_consent_dialog", m.isAlwaysShowCustomConsentDialog);
    reader.Bool("is_debug_enabled", m.isDebugEnabled);
}

// An hour bounds every wait, so a slip of the pen cannot stall the adverts for good;
// a day the cooldown between adverts.
constexpr float HOUR = 3600.0f;

void ReadSimulatedNetwork(ServiceSettingsReader& reader, SimulatedNetworkSettings& s) {
    reader.Float("fill_rate", s.fillRate, 0.0f, 1.0f);
    reader.Float("load_latency", s.loadLatency, 0.0f, HOUR);
    reader.Float("init_latency", s.initLatency, 0.0f, HOUR);
    reader.Float("display_failure_rate", s.displayFailureRate, 0.0f, 1.0f);
    // The quoted list is only report text; the parser decides what is accepted, so a new state has
    // to be added in both places.
    reader.Named("consent_dialog_state", s.consentDialogState, &ParseConsentDialogState,
                 "one of \"Unknown\", \"Applies\", \"DoesNotApply\"");
    reader.Bool("network_reachable", s.networkReachable);
    reader.Float("advert_duration", s.advertDuration, 0.0f, HOUR);
    reader.Float("close_after", s.closeAfter, 0.0f, HOUR);
    reader.Bool("auto_close", s.autoClose);
}

}  // namespace

AdvertisementSettings AdvertisementSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                                      std::vector<std::string>& problems) {
    AdvertisementSettings settings;
    Platform::ContentReader content(file, problems);
    // A file whose top level is, say, an array gives one problem and the full set of defaults.
    if (!ServiceSettingsReader::IsSettingsObject(json, content)) return settings;
    ServiceSettingsReader root(json, content);
    root.Int("start_showing_after_level", settings.startShowingAfterLevel, 0);
    // Zero is allowed and switches this limit off: the count is never below 0, so it refuses
    // nothing.
    root.Int("show_after_clicks", settings.showAfterClicks, 0);
    // The upper limit is 24 * 3600 = 86400 seconds.
    root.Float("cooldown_after_showing_any_ad", settings.cooldownAfterShowingAnyAd, 0.0f, 24 * HOUR);
    root.Bool("enable_empty_adapter", settings.enableEmptyAdapter);
    root.Bool("is_force_setup_adapter", settings.isForceSetupAdapter);
    // "AdsKit" is accepted as a name here although it has no adapter; whether the chosen key has
    // one is only found out when Advertisement wakes.
    root.Named("force_setup_adapter", settings.forceSetupAdapter, &ParseAdvType,
               "one of \"Applovin\", \"AdsKit\", \"Empty\"");
    // Null means the section is missing or is not an object; either way its defaults stay, and
    // only the second case is reported.
    if (const nlohmann::json* empty = root.Object("empty_adapter")) {
        // The prefix ends in a dot because Field simply joins it to the key: a bad delay is
        // reported as "empty_adapter.answer_delay".
        ServiceSettingsReader reader(*empty, content, "empty_adapter.");
        reader.Bool("is_not_working", settings.emptyAdapter.isNotWorking);
        reader.Bool("closes_without_reward", settings.emptyAdapter.closesWithoutReward);
        reader.Float("answer_delay", settings.emptyAdapter.answerDelay, 0.0f, HOUR);
    }
    if (const nlohmann::json* mediation = root.Object("mediation")) {
        ServiceSettingsReader reader(*mediation, content, "mediation.");
        ReadMediation(reader, settings.mediation);
    }
    if (const nlohmann::json* network = root.Object("simulated_network")) {
        ServiceSettingsReader reader(*network, content, "simulated_network.");
        ReadSimulatedNetwork(reader, settings.simulatedNetwork);
    }
    return settings;
}

AdvertisementSettings AdvertisementSettings::FromJson(const nlohmann::json& json, const std::string& file, bool& ok) {
    // The list is local and starts empty, so `ok` speaks for this read alone.
    std::vector<std::string> problems;
    AdvertisementSettings settings = FromJson(json, file, problems);
    for (const std::string& problem : problems) Platform::Log::Error(LOG_NAME, problem);
    // False does not make the result unusable: the settings are returned either way, with defaults
    // in place of the reported members.
    ok = problems.empty();
    return settings;
}

}  // namespace Tessel::Advertisement
