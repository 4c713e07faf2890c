#include "services/ads/AdvertisementSettings.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Log.h"

namespace Tessel::Advertisement {
namespace {

constexpr const char* LOG_NAME = "AdvertisementSettings";

class Reader {
public:
    Reader(const nlohmann::json& json, const std::string& file, std::string prefix, bool& ok)
        : _json(json), _file(file), _prefix(std::move(prefix)), _ok(ok) {}

    void Int(const char* key, int& value, int minimum) {
        const nlohmann::json* field = Find(key);
        if (!field) return;
        if (!field->is_number_integer() || field->get<long long>() < minimum || field->get<long long>() > 1000000)
            return Bad(key, fmt::format("an integer from {}", minimum));
        value = field->get<int>();
    }
    void Float(const char* key, float& value) {
        const nlohmann::json* field = Find(key);
        if (!field) return;
        if (!field->is_number() || !std::isfinite(field->get<double>()) || field->get<double>() < 0)
            return Bad(key, "a number of at least 0");
        value = field->get<float>();
    }
    void Bool(const char* key, bool& value) {
        const nlohmann::json* field = Find(key);
        if (!field) return;
        if (!field->is_boolean()) return Bad(key, "true or false");
        value = field->get<bool>();
    }
    void String(const char* key, std::string& value) {
        const nlohmann::json* field = Find(key);
        if (!field) return;
        if (!field->is_string()) return Bad(key, "a string");
        value = field->get<std::string>();
    }
    void Type(const char* key, AdvType& value) {
        const nlohmann::json* field = Find(key);
        if (!field) return;
        std::optional<AdvType> type = field->is_string() ? ParseAdvType(field->get<std::string>()) : std::nullopt;
        if (!type) return Bad(key, "one of \"Applovin\", \"AdsKit\", \"Empty\"");
        value = *type;
    }
    void Color(const char* key, std::array<float, 4>& value) {
        const nlohmann::json* field = Find(key);
        if (!field) return;
        bool good = field->is_array() && field->size() == 4;
        if (good)
            for (const nlohmann::json& channel : *field)
                good = good && channel.is_number() && channel.get<double>() >= 0 && channel.get<double>() <= 1;
        if (!good) return Bad(key, "four numbers from 0 to 1");
        for (size_t i = 0; i < 4; ++i) value[i] = (*field)[i].get<float>();
    }
    const nlohmann::json* Object(const char* key) {
        const nlohmann::json* field = Find(key);
        if (field && !field->is_object()) {
            Bad(key, "an object");
            return nullptr;
        }
        return field;
    }

private:
    const nlohmann::json* Find(const char* key) const {
        auto it = _json.find(key);
        return it == _json.end() ? nullptr : &*it;
    }
    void Bad(const char* key, const std::string& expected) {
        Platform::Log::Error(LOG_NAME, fmt::format("{}: {}{}: must be {}; the default is kept", _file,
                                                   _prefix, key, expected));
        _ok = false;
    }

    const nlohmann::json& _json;
    const std::string& _file;
    std::string _prefix;
    bool& _ok;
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
    Reader root(json, file, "", ok);
    root.Int("start_showing_after_level", settings.startShowingAfterLevel, 0);
    root.Int("show_after_clicks", settings.showAfterClicks, 0);
    root.Float("cooldown_after_showing_any_ad", settings.cooldownAfterShowingAnyAd);
    root.Bool("enable_empty_adapter", settings.enableEmptyAdapter);
    root.Bool("is_force_setup_adapter", settings.isForceSetupAdapter);
    root.Type("force_setup_adapter", settings.forceSetupAdapter);
    if (const nlohmann::json* empty = root.Object("empty_adapter")) {
        Reader reader(*empty, file, "empty_adapter.", ok);
        reader.Bool("is_not_working", settings.emptyAdapter.isNotWorking);
        reader.Bool("closes_without_reward", settings.emptyAdapter.closesWithoutReward);
        reader.Float("answer_delay", settings.emptyAdapter.answerDelay);
    }
    if (const nlohmann::json* mediation = root.Object("mediation")) {
        Reader reader(*mediation, file, "mediation.", ok);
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
    return settings;
}

}  // namespace Tessel::Advertisement
