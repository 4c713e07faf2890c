#pragma once
// What the game knows of the app and the device it runs on: the store platform
// whose rules apply, the version and identifier, network reachability and the
// system browser. The desktop build stands in for a phone build; which one is a
// setting (content/services/store.json), so its advert units and store pages
// are those of that platform.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Version.h"

namespace Platform {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

std::string_view RuntimePlatformName(RuntimePlatform platform);
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);

class AppInfo {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    static constexpr const char* DEFAULT_VERSION = APP_VERSION;  // from project(VERSION) in CMake
    static constexpr const char* DEFAULT_IDENTIFIER = "tessel.game";

    RuntimePlatform RunningPlatform() const { return _platform; }
    void SetRunningPlatform(RuntimePlatform platform) { _platform = platform; }
    const std::string& Version() const { return _version; }
    void SetVersion(std::string version) { _version = std::move(version); }
    const std::string& Identifier() const { return _identifier; }
    void SetIdentifier(std::string identifier) { _identifier = std::move(identifier); }

    bool IsNetworkReachable() const { return !_reachability || _reachability(); }
    void SetReachability(std::function<bool()> reachability) { _reachability = std::move(reachability); }

    // Hands `url` to the system browser; false when nothing took it.
    bool OpenUrl(const std::string& url) const;
    // Tests and tools replace the browser.
    void SetUrlOpener(UrlOpener opener) { _openUrl = std::move(opener); }

private:
    RuntimePlatform _platform = RuntimePlatform::Desktop;
    std::string _version = DEFAULT_VERSION;
    std::string _identifier = DEFAULT_IDENTIFIER;
    std::function<bool()> _reachability;
    UrlOpener _openUrl;
};

}  // namespace Platform
