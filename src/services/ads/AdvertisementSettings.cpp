#include "services/ads/AdvertisementSettings.h"

#include <fmt/format.h>

#include "platform/ContentReader.h"
#include "platform/Log.h"

namespace Tessel::Advertisement {
namespace {

constexpr const char* LOG_NAME = "AdvertisementSettings";

// Reads one object of the settings; a bad member keeps its default and is reported
// as "file: <prefix>key: must be ...; the default is kept".
class Reader {
public:
    Reader(const nlohmann::json& json, Platform::ContentReader& content, std::string prefix)
        : _json(json), _content(content), _prefix(std::move(prefix)) {}

    void Int(const char* key, int& value, int minimum) {
        value = _content
                    .Int(_json, key, Field(key), Expect(fmt::format("an integer from {}", minimum)),
                         {minimum, 1000000})
                    .value_or(value);
    }
    // Seconds: a wait of more than a day is no setting.
    void Float(const char* key, float& value) {
        value = _content.Float(_json, key, Field(key), Expect("a number of seconds from 0 to 86400"), {0, 86400})
                    .value_or(value);
    }
    void Bool(const char* key, bool& value) {
        value = _content.Bool(_json, key, Field(key), Expect("true or false")).value_or(value);
    }
    void String(const char* key, std::string& value) {
        value = _content.String(_json, key, Field(key), Expect("a string")).value_or(value);
    }
    void Type(const char* key, AdvType& value) {
        const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
        if (!field) return;
        std::optional<AdvType> type = field->is_string() ? ParseAdvType(field->get<std::string>()) : std::nullopt;
        if (!type) return Bad(key, "one of \"Applovin\", \"AdsKit\", \"Empty\"");
        value = *type;
    }
    void Color(const char* key, std::array<float, 4>& value) {
        const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
        if (!field) return;
        bool good = field->is_array() && field->size() == 4;
        if (good)
            for (const nlohmann::json& channel : *field)
                good = good && channel.is_number() && channel.get<double>() >= 0 && channel.get<double>() <= 1;
        if (!good) return Bad(key, "four numbers from 0 to 1");
        for (size_t i = 0; i < 4; ++i) value[i] = (*field)[i].get<float>();
    }
    const nlohmann::json* Object(const char* key) {
        const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
        if (field && !field->is_object()) {
            Bad(key, "an object");
            return nullptr;
        }
        return field;
    }

private:
    std::string Field(const char* key) const { return _prefix + key; }
    static std::string Expect(const std::string& expected) {
        return fmt::format("must be {}; the default is kept", expected);
    }
    void Bad(const char* key, const std::string& expected) { _content.Problem(Field(key), Expect(expected)); }

    const nlohmann::json& _json;
    Platform::ContentReader& _content;
    std::string _prefix;
};

}  // namespace

AdvertisementSettings AdvertisementSettings::FromJson(const nlohmann::json& json, const std::string& file, bool& ok) {
    ok = true;
    AdvertisementSettings settings;
    if (!json.is_object()) {
        Platform::Log::Error(LOG_NAME, fmt::format("{}: the settings must be a JSON object; defaults are used", file));
        ok = false;
        return settings;
    }
    std::vector<std::string> problems;
    Platform::ContentReader content(file, problems);
    Reader root(json, content, "");
    root.Int("start_showing_after_level", settings.startShowingAfterLevel, 0);
    root.Int("show_after_clicks", settings.showAfterClicks, 0);
    root.Float("cooldown_after_showing_any_ad", settings.cooldownAfterShowingAnyAd);
    root.Bool("enable_empty_adapter", settings.enableEmptyAdapter);
    root.Bool("is_force_setup_adapter", settings.isForceSetupAdapter);
    root.Type("force_setup_adapter", settings.forceSetupAdapter);
    if (const nlohmann::json* empty = root.Object("empty_adapter")) {
        Reader reader(*empty, content, "empty_adapter.");
        reader.Bool("is_not_working", settings.emptyAdapter.isNotWorking);
        reader.Bool("closes_without_reward", settings.emptyAdapter.closesWithoutReward);
        reader.Float("answer_delay", settings.emptyAdapter.answerDelay);
    }
    if (const nlohmann::json* mediation = root.Object("mediation")) {
        Reader reader(*mediation, content, "mediation.");
        MediationSettings& m = settings.mediation;
        reader.String("sdk_key", m.sdkKey);
        reader.String("android_interstitial_ad_unit_id", m.androidInterstitialAdUnitId);
        reader.String("android_rewarded_ad_unit_id", m.androidRewardedAdUnitId);
        reader.String("android_banner_ad_unit_id", m.androidBannerAdUnitId);
        reader.String("ios_interstitial_ad_unit_id", m.iosInterstitialAdUnitId);
        reader.String("ios_rewarded_ad_unit_id", m.iosRewardedAdUnitId);
        reader.String("ios_banner_ad_unit_id", m.iosBannerAdUnitId);
        reader.Color("banner_background_color", m.bannerBackgroundColor);
        reader.Bool("is_always_show_custom_consent_dialog", m.isAlwaysShowCustomConsentDialog);
    }
    for (const std::string& problem : problems) Platform::Log::Error(LOG_NAME, problem);
    ok = problems.empty();
    return settings;
}

}  // namespace Tessel::Advertisement
