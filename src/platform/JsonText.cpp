#include "platform/JsonText.h"

#include <algorithm>

#include <fmt/format.h>

namespace Platform {

namespace {

constexpr std::size_t MAX_QUOTED_TEXT = 40;
constexpr std::size_t MAX_PROBLEM = 200;

struct TooDeep {};

// The library quotes the text it stopped at, which may be long or binary.
std::string Printable(std::string_view text, std::size_t limit) {
    std::string result;
    for (char c : text) {
        if (result.size() >= limit) {
            result += "...";
            break;
        }
        result += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return result;
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& problem) {
    using Event = nlohmann::json::parse_event_t;
    const auto bounded = [](int depth, Event event, nlohmann::json&) {
        // `depth` counts the containers around the one that starts.
        if ((event == Event::object_start || event == Event::array_start) && depth >= MAX_JSON_DEPTH)
            throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(text, bounded);
    } catch (const TooDeep&) {
        problem = fmt::format("nested deeper than {} arrays or objects", MAX_JSON_DEPTH);
    } catch (const nlohmann::json::parse_error& error) {
        problem = "malformed JSON: " + Printable(error.what(), MAX_PROBLEM);
    } catch (const nlohmann::json::exception& error) {
        // Such as a number too large for a double (1e999).
        problem = "unusable JSON: " + Printable(error.what(), MAX_PROBLEM);
    }
    return std::nullopt;
}

std::string QuoteJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::array: {
            // A short list of numbers, such as a point, reads best as written.
            const bool small = value.size() <= 4 && std::all_of(value.begin(), value.end(), [](const auto& item) {
                                   return item.is_number() || item.is_boolean() || item.is_null();
                               });
            if (small) return value.dump();
            return fmt::format("an array of {}", value.size());
        }
        case nlohmann::json::value_t::object: return fmt::format("an object of {} members", value.size());
        case nlohmann::json::value_t::string: return QuoteText(value.get_ref<const std::string&>());
        default: return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::string QuoteText(std::string_view text) {
    const auto quote = [](std::string_view part) {
        return nlohmann::json(std::string(part)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (text.size() <= MAX_QUOTED_TEXT) return quote(text);
    // Cut on a character boundary so the quote stays valid UTF-8.
    std::size_t end = MAX_QUOTED_TEXT;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::string quoted = quote(text.substr(0, end));
    return quoted.insert(quoted.size() - 1, "...");
}

}  // namespace Platform
