/*
 * Turns platform values into names and back, and passes URLs to a replaceable opener or else to
 * SDL.
 */
#include "platform/AppInfo.h"

#include <SDL2/SDL_misc.h>

namespace Platform {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::Desktop:
            return "Desktop";
    }
    return "?";
}

// Compares with RuntimePlatformName, so both directions share one spelling. Case matters:
// "android" gives nullopt. A new enumerator must also join this list.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    for (RuntimePlatform platform :
         {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Desktop})
        if (RuntimePlatformName(platform) == name) return platform;
    return std::nullopt;
}

bool AppInfo::OpenUrl(const std::string& url) const {
    if (_openUrl) return _openUrl(url);
    // SDL reports success as 0.
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace Platform
