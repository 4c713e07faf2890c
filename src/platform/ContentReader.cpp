/*
 * Pulls typed values out of parsed JSON and words the unusable ones as lines in a problem list
 * that the caller supplies. The getters look up their member through Find, return nothing and stay
 * silent when it is absent, and otherwise check its type before its range. A failed check appends
 * to the list instead of throwing, so the caller can go on to the next member. The clamped getters
 * still give a value for a number out of range: the bound it crossed.
 */
#include "platform/ContentReader.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/JsonText.h"

namespace Platform {

void ContentReader::Problem(std::string_view field, std::string_view message) {
    _problems.push_back(fmt::format("{}: {}: {}", _file, field, message));
}

// The pointer refers into `object` and is valid only while that JSON lives unchanged. A member
// written as null counts as present, so the getters report it as wrong, not as missing.
const ContentReader::Json* ContentReader::Find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<float> ContentReader::Float(const Json& object, std::string_view key, const std::string& field,
                                          const Say& wrong, Bounds<float> bounds,
                                          const std::optional<Say>& outOfRange) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    // Checked after the narrowing: 1e300 is a finite double but no float.
    if (!value->is_number() || !std::isfinite(value->get<float>())) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    const float number = value->get<float>();
    if (!bounds.Holds(number)) {
        // Without a text of its own, a range failure is worded like a type failure.
        Problem(field, (outOfRange ? *outOfRange : wrong)(*value));
        return std::nullopt;
    }
    return number;
}

std::optional<int> ContentReader::Int(const Json& object, std::string_view key, const std::string& field,
                                      const Say& wrong, Bounds<int> bounds,
                                      const std::optional<Say>& outOfRange) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number_integer()) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    // An unsigned beyond the signed range would wrap to a negative number.
    const bool huge = value->is_number_unsigned() && value->get<unsigned long long>() > LLONG_MAX;
    // LLONG_MAX lies above every int, so a huge value fails the range check whatever the bounds.
    // Comparing before the narrowing means 4294967297 is refused, not cut down to 1.
    const long long number = huge ? LLONG_MAX : value->get<long long>();
    if (number < bounds.minimum || number > bounds.maximum ||
        (bounds.minimumExcluded && number == bounds.minimum)) {
        Problem(field, (outOfRange ? *outOfRange : wrong)(*value));
        return std::nullopt;
    }
    return static_cast<int>(number);
}

namespace {
// The shortest form that reads back the same: 1e+300, not 309 digits.
std::string QuoteNumber(double value) { return fmt::format("{}", value); }

// Expects a value already found out of bounds: whatever is not below the minimum is taken to be
// above the maximum. With bounds 0 to 10, -3 gives 0 and 12 gives 10.
template <class T>
T Mend(ContentReader& reader, const std::string& field, double value, Bounds<T> bounds) {
    if (value < static_cast<double>(bounds.minimum) ||
        (bounds.minimumExcluded && value == static_cast<double>(bounds.minimum))) {
        reader.Problem(field, fmt::format("{} is below {}; using {}", QuoteNumber(value), bounds.minimum, bounds.minimum));
        return bounds.minimum;
    }
    reader.Problem(field, fmt::format("{} is above {}; using {}", QuoteNumber(value), bounds.maximum, bounds.maximum));
    return bounds.maximum;
}
}  // namespace

std::optional<float> ContentReader::ClampedFloat(const Json& object, std::string_view key, const std::string& field,
                                                 const Say& wrong, Bounds<float> bounds) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    // Tested as a double, unlike in Float: with bounds 0 to 10, 1e300 is mended to 10, not
    // rejected as wrong.
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    const double number = value->get<double>();
    // Compared as a double: 1e300 is above any float bound, not infinity.
    if (number >= bounds.minimum && number <= bounds.maximum && !(bounds.minimumExcluded && number == bounds.minimum))
        return static_cast<float>(number);
    return Mend(*this, field, number, bounds);
}

std::optional<int> ContentReader::ClampedInt(const Json& object, std::string_view key, const std::string& field,
                                             const Say& wrong, Bounds<int> bounds) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number_integer()) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    // Read as unsigned where needed, so a value above LLONG_MAX stays positive and is mended to
    // the maximum. A double holds each int exactly, and the 64-bit values it rounds lie far
    // outside the int range.
    const double number = value->is_number_unsigned() ? static_cast<double>(value->get<unsigned long long>())
                                                      : static_cast<double>(value->get<long long>());
    if (number >= bounds.minimum && number <= bounds.maximum && !(bounds.minimumExcluded && number == bounds.minimum))
        return static_cast<int>(number);
    return Mend(*this, field, number, bounds);
}

std::optional<glm::vec2> ContentReader::Point(const Json& object, std::string_view key, const std::string& field,
                                              const Say& wrong, Bounds<float> bounds) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    const auto coordinate = [&bounds](const Json& number) {
        return number.is_number() && std::isfinite(number.get<double>()) && bounds.Holds(number.get<float>()) &&
               std::fabs(number.get<double>()) <= FLT_MAX;
    };
    // The size test must come before the indexing: reading past the end of a const JSON array is
    // undefined.
    if (!value->is_array() || value->size() < 2 || !coordinate((*value)[0]) || !coordinate((*value)[1])) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    return glm::vec2((*value)[0].get<float>(), (*value)[1].get<float>());
}

std::optional<bool> ContentReader::Bool(const Json& object, std::string_view key, const std::string& field,
                                        const Say& wrong) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    // Nothing is converted: 0, 1 and "true" are reported as wrong.
    if (!value->is_boolean()) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<std::string> ContentReader::String(const Json& object, std::string_view key,
                                                 const std::string& field, const Say& wrong) {
    const Json* value = Find(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        Problem(field, wrong(*value));
        return std::nullopt;
    }
    // An empty text is a valid value here and is returned without a report.
    return value->get<std::string>();
}

}  // namespace Platform
