/*
 * Reads the store settings from JSON and takes over only texts that are empty or pass a character
 * check. FromJson starts from the defaults and replaces them key by key, so a rejected text leaves
 * the default in place and goes to the reader as a bad value. Store addresses are judged by the
 * privacy view's web address rule, with the iOS scheme added and queries ruled out.
 */
#include "services/settings/StoreSettings.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/ContentReader.h"
#include "services/ServiceSettingsReader.h"
#include "services/settings/UIPrivacyView.h"

namespace {

constexpr std::string_view STORE_SCHEME = "itms-apps://";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A text member that must also pass `check` (an empty text is allowed: "not set").
void ReadChecked(ServiceSettingsReader& reader, const char* key, std::string& value,
                 bool (*check)(std::string_view), const char* expected) {
    // Seeded with the current value, so a text that comes back unchanged ends here without a
    // check.
    std::string read = value;
    reader.String(key, read);
    if (read == value) return;
    if (!read.empty() && !check(read)) return reader.Bad(key, expected);
    value = read;
}

}  // namespace

bool StoreSettings::IsStoreAddress(std::string_view url) {
    // A query is appended when the store page is opened, so the address must not bring its own
    // query or fragment.
    if (url.find_first_of("?#") != std::string_view::npos) return false;
    // The iOS scheme is swapped for https first, so both kinds of address meet the same character
    // rule.
    if (StartsWith(url, STORE_SCHEME))
        return UIPrivacyView::IsWebAddress("https://" + std::string(url.substr(STORE_SCHEME.size())));
    return UIPrivacyView::IsWebAddress(std::string(url));
}

// Takes 1 to 255 characters. The cast matters: a negative char passed to isalnum is undefined
// behaviour.
bool StoreSettings::IsIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 255) return false;
    for (const char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

StoreSettings StoreSettings::FromJson(const nlohmann::json& json, const std::string& file,
                                      std::vector<std::string>& problems) {
    StoreSettings settings;
    Platform::ContentReader content(file, problems);
    if (!ServiceSettingsReader::IsSettingsObject(json, content)) return settings;
    ServiceSettingsReader reader(json, content);
    reader.Named("platform", settings.platform, &Platform::ParseRuntimePlatform,
                 "one of \"Android\", \"IPhonePlayer\", \"Desktop\"");
    const char* address = "an http, https or itms-apps address without spaces, quotes or a query";
    const char* identifier = "letters, digits, '.', '_' or '-'";
    ReadChecked(reader, "app_identifier", settings.appIdentifier, &IsIdentifier, identifier);
    // An empty text passes ReadChecked as "not set", so the default identifier is put back here.
    if (settings.appIdentifier.empty()) settings.appIdentifier = Platform::AppInfo::DEFAULT_IDENTIFIER;
    ReadChecked(reader, "android_store_url", settings.androidStoreUrl, &IsStoreAddress, address);
    ReadChecked(reader, "ios_store_url", settings.iosStoreUrl, &IsStoreAddress, address);
    ReadChecked(reader, "ios_app_id", settings.iosAppId, &IsIdentifier, identifier);
    return settings;
}
