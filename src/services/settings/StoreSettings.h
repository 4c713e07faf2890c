#pragma once
// Where the app is published, read from content/services/store.json: the store
// platform whose rules the build follows (the desktop build stands in for a phone
// build), the app's identifier and the store pages the rate prompt opens. The
// privacy and terms pages of the same file are read by the privacy view.
//
// Addresses are only ever handed to the system browser, so only http, https and
// the iOS store scheme are accepted, without spaces, quotes or a query of their
// own; identifiers are letters, digits, '.', '_' and '-'.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AppInfo.h"

struct StoreSettings {
    static constexpr const char* REFERENCE = "services/store.json";

    Platform::RuntimePlatform platform = Platform::RuntimePlatform::Desktop;
    std::string appIdentifier = Platform::AppInfo::DEFAULT_IDENTIFIER;
    std::string androidStoreUrl;  // the details page; "?id=" and the identifier follow
    std::string iosStoreUrl;      // ends before the iOS app id; "?action=write-review" follows
    std::string iosAppId;

    static StoreSettings FromJson(const nlohmann::json& json, const std::string& file,
                                  std::vector<std::string>& problems);

    static bool IsStoreAddress(std::string_view url);
    static bool IsIdentifier(std::string_view text);
};
