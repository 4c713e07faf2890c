/*
 * Turns booleans, dates and string arrays into the ints and strings that the preferences store
 * takes, and back. A string array is saved as a Base64 header of lengths, a separator and the
 * joined text, so reading decodes the header first and then cuts the text by those lengths.
 * Lengths count UTF-16 units while the text is UTF-8, so writer and reader both walk the text
 * through NextCharacter and must agree on its counting. Both also step through the header with the
 * shared cursor, which Initialize() has to reset before each pass. Malformed input comes back as
 * an empty array or the zero date, not as an exception.
 */
#include "extensions/PrefsExtensions.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/Log.h"
#include "platform/Preferences.h"

namespace Tessel::Extensions {
namespace {

constexpr const char* LOG_NAME = "PrefsExtensions";
// Not in the Base64 alphabet, so the first one found always ends the header, and the strings
// themselves may contain it freely.
constexpr char SEPARATOR = '|';
// The largest length that fits the single header byte each string gets.
constexpr std::size_t MAX_LENGTH = 255;
constexpr std::string_view BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into a 24-bit block and cuts it into four 6-bit indices. The header {3, 2}
// gives the block 0x030200, the indices 0, 48 and 8, and so "AwI=", with one '=' for the missing
// third byte.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t block = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1) block |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (count > 2) block |= bytes[i + 2];
        text += BASE64_ALPHABET[(block >> 18) & 63];
        text += BASE64_ALPHABET[(block >> 12) & 63];
        text += count > 1 ? BASE64_ALPHABET[(block >> 6) & 63] : '=';
        text += count > 2 ? BASE64_ALPHABET[block & 63] : '=';
    }
    return text;
}

// Strict standard Base64: whole 4-character groups, padding only at the very end.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t block = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            std::uint32_t sextet = 0;
            if (c == '=') {
                // Padding may only fill the third and fourth places of the last group, because a
                // group needs two characters to carry even one byte.
                if (!last || j < 2) return std::nullopt;
                ++padding;
            } else {
                if (padding > 0) return std::nullopt;  // data after padding
                const std::size_t index = BASE64_ALPHABET.find(c);
                if (index == std::string_view::npos) return std::nullopt;
                sextet = static_cast<std::uint32_t>(index);
            }
            // A padding character still shifts in six zero bits, so the block is always 24 bits
            // wide and the byte positions below hold for short groups too.
            block = (block << 6) | sextet;
        }
        bytes.push_back(static_cast<std::uint8_t>(block >> 16));
        // The cast keeps only the low eight bits, so higher bytes need no mask. One '=' leaves two
        // bytes in the group, two leave one.
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(block >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(block));
    }
    return bytes;
}

// Decodes one UTF-8 sequence at `position`: its byte length and UTF-16 unit count
// (1, or 2 for a character outside the basic plane). Null for malformed input,
// overlong forms, encoded surrogates and values past U+10FFFF.
struct Utf8Step {
    std::size_t bytes;
    std::size_t units;
};
// `position` must lie inside the text, since the lead byte is read without a check; both callers
// test it first.
std::optional<Utf8Step> NextCharacter(std::string_view text, std::size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) return Utf8Step{1, 1};
    std::size_t length;
    std::uint32_t code;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its continuation bytes are read.
    if (position + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: the smallest code that needs that many bytes. The bytes C0 80
    // decode to 0, below 0x80 for length 2, and are refused as overlong.
    static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    // Codes from 0x10000 up take a surrogate pair in UTF-16: U+1F600 is four bytes here and counts
    // as two units.
    return Utf8Step{length, code >= 0x10000 ? 2u : 1u};
}

std::optional<std::size_t> Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t position = 0; position < text.size();) {
        const auto step = NextCharacter(text, position);
        if (!step) return std::nullopt;
        position += step->bytes;
        units += step->units;
    }
    return units;
}

// The byte position `units` UTF-16 units after `position`; null when the text ends
// first, the count would split a surrogate pair, or the text is not UTF-8.
std::optional<std::size_t> AdvanceUnits(std::string_view text, std::size_t position, std::size_t units) {
    // Zero units return `position` unchanged, even at the very end of the text, so an empty last
    // string reads back correctly.
    while (units > 0) {
        if (position >= text.size()) return std::nullopt;
        const auto step = NextCharacter(text, position);
        // With one unit left, a character worth two cannot fit. Refusing it also keeps the
        // subtraction below from wrapping around.
        if (!step || step->units > units) return std::nullopt;
        position += step->bytes;
        units -= step->units;
    }
    return position;
}

// Logs the key and returns the empty array, so that GetStringArray can report and leave in one
// statement.
std::vector<std::string> Corrupt(const std::string& key) {
    Platform::Log::Error(LOG_NAME, "Corrupt preference file for " + key);
    return {};
}

}  // namespace

bool PrefsExtensions::SetBool(Platform::Preferences& store, const std::string& name, bool value) {
    store.SetInt(name, value ? 1 : 0);
    return true;
}

bool PrefsExtensions::GetBool(Platform::Preferences& store, const std::string& name, bool defaultValue) {
    return store.GetInt(name, defaultValue ? 1 : 0) != 0;
}

void PrefsExtensions::SetDateTime(Platform::Preferences& store, const std::string& key, DateTime value) {
    store.SetString(key, std::to_string(value.ToBinary()));
}

DateTime PrefsExtensions::GetDateTime(Platform::Preferences& store, const std::string& key) {
    const std::string text = store.GetString(key);
    std::int64_t binary = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    // The number must fill the whole text: "12x" parses as 12 but stops before the x, and so gives
    // the zero date.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return DateTime();
    return DateTime::FromBinary(binary).value_or(DateTime());
}

DateTime PrefsExtensions::GetDateTime(Platform::Preferences& store, const std::string& key, DateTime defaultValue) {
    // Only a missing key earns the caller's default; a value that is present but unreadable goes
    // on to the zero date.
    if (!store.HasKey(key)) return defaultValue;
    return GetDateTime(store, key);
}

bool PrefsExtensions::SetStringArray(Platform::Preferences& store, const std::string& key,
                                     const std::vector<std::string>& strings) {
    // One byte for the kind and one for each string, sized up front so the cursor can fill the
    // bytes by index. An empty array still has its kind byte and is stored as "Aw==|".
    std::vector<std::uint8_t> header(strings.size() + 1);
    header[0] = static_cast<std::uint8_t>(ArrayType::String);
    Initialize();
    std::string body;
    for (const std::string& entry : strings) {
        const auto units = Utf16Length(entry);
        if (!units) {
            // Its length cannot be counted, and the store would mangle it on save.
            Platform::Log::Error(LOG_NAME, "Can't save strings that are not valid UTF-8 in the string array when setting " + key);
            return false;
        }
        if (*units > MAX_LENGTH) {
            Platform::Log::Error(LOG_NAME, "Strings cannot be longer than 255 characters when setting " + key);
            return false;
        }
        header[static_cast<std::size_t>(_cursor)] = static_cast<std::uint8_t>(*units);
        ++_cursor;
        body += entry;
    }
    // Written only after every string has passed, so a refused array leaves the earlier value
    // under this key untouched. The single string "ab" is stored as "AwI=|ab".
    store.SetString(key, EncodeBase64(header) + SEPARATOR + body);
    return true;
}

std::vector<std::string> PrefsExtensions::GetStringArray(Platform::Preferences& store, const std::string& key) {
    if (!store.HasKey(key)) return {};
    const std::string value = store.GetString(key);
    const std::size_t separator = value.find(SEPARATOR);
    // Even the shortest header, the kind byte alone, takes four Base64 characters.
    if (separator == std::string::npos || separator < 4) return Corrupt(key);
    const auto header = DecodeBase64(std::string_view(value).substr(0, separator));
    if (!header || header->empty()) return Corrupt(key);
    if ((*header)[0] != static_cast<std::uint8_t>(ArrayType::String)) {
        Platform::Log::Error(LOG_NAME, key + " is not a string array");
        return {};
    }
    Initialize();
    std::vector<std::string> result;
    result.reserve(header->size() - 1);
    std::size_t position = separator + 1;
    // `i` only counts the strings; the length byte comes from the cursor, which starts at 1 and
    // moves in step with it.
    for (std::size_t i = 1; i < header->size(); ++i) {
        const std::size_t length = (*header)[static_cast<std::size_t>(_cursor)];
        ++_cursor;
        // Searches the whole stored value, not a copy of the body, so positions are offsets from
        // its start and begin just after the separator.
        const auto end = AdvanceUnits(value, position, length);
        if (!end) return Corrupt(key);
        result.emplace_back(value, position, *end - position);
        position = *end;
    }
    return result;
}

}  // namespace Tessel::Extensions
