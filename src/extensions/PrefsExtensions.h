#pragma once
// Booleans, dates and string arrays kept in the preferences store, in the stored
// forms the game's saves have always used:
//   bool          int 1 or 0
//   date          signed decimal text of DateTime::ToBinary()
//   string array  Base64(header) "|" concatenated strings, where the header is the
//                 kind byte 3 followed by one length byte per string, lengths in
//                 UTF-16 code units (0..255) of the UTF-8 strings we hold.
// Everything runs on the main thread: the array cursor is shared by every call.
#include <cstdint>
#include <string>
#include <vector>

#include "extensions/DateTime.h"

namespace Platform {
class Preferences;
}

namespace Tessel::Extensions {

class PrefsExtensions {
public:
    // The kind byte that opens a stored array; only String arrays are written or read.
    enum class ArrayType : std::uint8_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7
    };

    PrefsExtensions() = delete;

    static bool SetBool(Platform::Preferences& store, const std::string& name, bool value);
    static bool GetBool(Platform::Preferences& store, const std::string& name, bool defaultValue = false);

    static void SetDateTime(Platform::Preferences& store, const std::string& key, DateTime value);
    // The zero date when the key is missing or its value names no date.
    static DateTime GetDateTime(Platform::Preferences& store, const std::string& key);
    // `defaultValue` when the key is missing; the zero date when its value names no date.
    static DateTime GetDateTime(Platform::Preferences& store, const std::string& key, DateTime defaultValue);

    // False, with an error logged and nothing stored, when a string is 256 UTF-16
    // units or longer or is not valid UTF-8.
    static bool SetStringArray(Platform::Preferences& store, const std::string& key,
                               const std::vector<std::string>& strings);
    // Empty when the key is missing (silently) or the stored value is not a whole
    // string array (with an error naming the key).
    static std::vector<std::string> GetStringArray(Platform::Preferences& store, const std::string& key);

    // Puts the cursor on the first byte after the kind byte.
    static void Initialize() { _cursor = 1; }
    static int Cursor() { return _cursor; }

private:
    static inline int _cursor = 1;
};

}  // namespace Tessel::Extensions
