/*
 * Turns command-line text into numbers and, when that fails, into a reason the user can act on.
 * Validators try the strict parse first and classify the text only after it fails, so the order of
 * the tests decides the message. As CLI11 expects, an empty string means the value is accepted.
 * ParseSeconds stands apart from the validators, so a caller can convert a step with the same
 * rules that StepIn checks.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/JsonText.h"

namespace App {

namespace {

std::string Quoted(const std::string& text) { return Platform::QuoteText(text); }

// Whole numbers only: from_chars reads the sign and digits and must use up the text.
template <class T>
bool ReadWhole(const std::string& text, T& value, bool& overflow) {
    // Overflow separates a well-formed number that is too big from text that is no whole number,
    // since both return false.
    overflow = false;
    // from_chars takes no leading plus, so it is stepped over here; the test below then refuses
    // "+-5", which would otherwise be read as -5.
    const std::size_t skip = text.starts_with('+') ? 1 : 0;
    if (text.size() <= skip || (skip && text[1] == '-')) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + skip, end, value);
    // On overflow from_chars still stops after the last digit, so "99999999999999999999" counts as
    // too big while the same digits followed by "x" count as malformed.
    if (error == std::errc::result_out_of_range && stop == end) {
        overflow = true;
        return false;
    }
    return error == std::errc() && stop == end;
}

bool AllDigits(const std::string& text, std::size_t from) {
    // Text without a digit after the sign, such as "-", must not pass as a number.
    if (text.size() <= from) return false;
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool LooksLikeNumber(const std::string& text) {
    double ignored = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
    // A value too large for a double still has the shape of a number, so out of range counts as a
    // match here.
    return stop == text.data() + text.size() && (error == std::errc() || error == std::errc::result_out_of_range);
}

}  // namespace

CLI::Validator WholeIn(long long minimum, long long maximum) {
    // Built once and captured by value, because the validator outlives this call.
    const std::string range = fmt::format("{} to {}", minimum, maximum);
    return CLI::Validator(
        [minimum, maximum, range](std::string& text) -> std::string {
            long long value = 0;
            bool overflow = false;
            // With 0 to 256, "70000" parses and is reported as outside the range, "1.5" stops at
            // the point and is reported as not whole, and "abc" is reported as not a number.
            if (ReadWhole(text, value, overflow)) {
                if (value < minimum || value > maximum) return fmt::format("{} is outside {}", value, range);
                return {};
            }
            const bool signedDigits = AllDigits(text, text.starts_with('-') || text.starts_with('+') ? 1 : 0);
            if (overflow || signedDigits) return fmt::format("{} is outside {}", Quoted(text), range);
            if (LooksLikeNumber(text)) return fmt::format("{} is not a whole number ({})", Quoted(text), range);
            return fmt::format("{} is not a number ({})", Quoted(text), range);
        },
        range);
}

CLI::Validator Seed() {
    const std::string range = fmt::format("0 to {}", UINT64_MAX);
    return CLI::Validator(
        [range](std::string& text) -> std::string {
            std::uint64_t value = 0;
            bool overflow = false;
            if (ReadWhole(text, value, overflow)) return {};
            // For an unsigned target from_chars does not accept a minus, so "-5" fails without
            // overflow; the digit test gives it the range message instead of calling it no number.
            if (overflow || AllDigits(text, text.starts_with('-') ? 1 : 0))
                return fmt::format("{} is outside {}", Quoted(text), range);
            if (LooksLikeNumber(text)) return fmt::format("{} is not a whole number ({})", Quoted(text), range);
            return fmt::format("{} is not a number ({})", Quoted(text), range);
        },
        range);
}

bool ParseSeconds(const std::string& text, double& seconds) {
    const auto number = [](std::string_view part, double& value) {
        if (part.empty()) return false;
        const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && stop == part.data() + part.size();
    };
    const std::size_t slash = text.find('/');
    double value = 0;
    if (slash == std::string::npos) {
        if (!number(text, value)) return false;
    } else {
        double top = 0, bottom = 0;
        // The split is at the first slash, so "1/2/3" fails because "2/3" is not one number. A
        // zero divisor is refused before the division.
        if (!number(std::string_view(text).substr(0, slash), top) ||
            !number(std::string_view(text).substr(slash + 1), bottom) || bottom == 0)
            return false;
        value = top / bottom;
    }
    // from_chars also reads "inf" and "nan", so both are stopped here, as is "1/inf", which comes
    // to 0. The output is written only after this test and keeps its old value on failure.
    if (!std::isfinite(value) || value <= 0) return false;
    seconds = value;
    return true;
}

CLI::Validator StepIn(double minimum, double maximum) {
    // Bounds are shown as fractions, so 0.001 and 0.05 read "1/1000 to 1/20 s"; neither may be
    // zero.
    const std::string range = fmt::format("1/{:g} to 1/{:g} s", 1.0 / minimum, 1.0 / maximum);
    return CLI::Validator(
        [minimum, maximum, range](std::string& text) -> std::string {
            double seconds = 0;
            if (!ParseSeconds(text, seconds))
                return fmt::format("{} is not a step in seconds such as 1/60 or 0.02 ({})", Quoted(text), range);
            // A little slack so that 1/1000 written as 0.001 is not refused by rounding.
            if (seconds < minimum * (1 - 1e-9) || seconds > maximum * (1 + 1e-9))
                return fmt::format("{} s is outside {}", fmt::format("{:g}", seconds), range);
            return {};
        },
        range);
}

CLI::Validator NotEmpty() {
    return CLI::Validator([](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; },
                          "not empty");
}

}  // namespace App
