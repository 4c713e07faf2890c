#include "ui/UIUpgradeNumberFormat.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace UIUpgradeNumberFormat {

std::string General(float value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    // Whole numbers up to 2^53 print exactly instead of in exponent form.
    if (std::fabs(value) < 9.0e15f && std::trunc(value) == value)
        return fmt::format("{}", static_cast<long long>(value));
    // Six significant digits hide the noise of single-precision sums
    // (1.05f - 1.0f shows as 0.05, not 0.04999995).
    return fmt::format("{:.6g}", value);
}

std::string Gain(float current, float next) {
    const double difference = static_cast<double>(next) - static_cast<double>(current);
    const double magnitude = std::max(std::fabs(static_cast<double>(current)), std::fabs(static_cast<double>(next)));
    if (!std::isfinite(difference) || magnitude == 0.0) return General(static_cast<float>(difference));
    // Both values carry an error of up to one float step at their size; round the
    // difference to the decimal place ten steps above it.
    const double noise = 10.0 * (std::nextafter(static_cast<float>(magnitude), INFINITY) - static_cast<float>(magnitude));
    const double place = std::pow(10.0, std::ceil(std::log10(noise)));
    return General(static_cast<float>(std::round(difference / place) * place));
}

std::string UpToTwoDecimals(float value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    // Hundredths, halves away from zero, computed in double so 0.125f lands on .13.
    const long long hundredths = std::llround(static_cast<double>(value) * 100.0);
    if (hundredths == 0) return {};
    const bool negative = hundredths < 0;
    const unsigned long long magnitude = static_cast<unsigned long long>(negative ? -hundredths : hundredths);
    const unsigned long long whole = magnitude / 100;
    unsigned long long fraction = magnitude % 100;
    std::string text = negative ? "-" : "";
    if (whole > 0) text += std::to_string(whole);
    if (fraction > 0) {
        std::string digits = fmt::format("{:02}", fraction);
        if (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

}  // namespace UIUpgradeNumberFormat
