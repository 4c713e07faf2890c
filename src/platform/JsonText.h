#pragma once
// JSON text from outside the program (content files, the preferences file) read
// one way: nesting is bounded, and every failure of the JSON library, a syntax
// error as much as a number beyond the range of a double, comes back as a short
// message instead of an exception.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

// Arrays and objects nested deeper than this are refused: writing or quoting a
// value recurses once per level.
inline constexpr int MAX_JSON_DEPTH = 64;

// The parsed value, or nothing with `problem` saying what is wrong (with the
// line and column for syntax errors, never more than a line of text).
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& problem);

// A short form of `value` for a message: numbers, booleans and null as written,
// texts in quotes and cut after a few dozen characters, up to four numbers as a
// list ([0,-3.4e+38]), other arrays and objects by their kind and size. Never longer than a line, whatever the value holds.
std::string QuoteJson(const nlohmann::json& value);
// A text from outside (an id, a file name) quoted the same way.
std::string QuoteText(std::string_view text);

}  // namespace Platform
