/*
 * Reads typed members of one JSON object into variables that the caller has already filled with
 * defaults, writing only when the value is usable. Numbers, flags and strings go through the
 * content reader's getters, whose empty result falls back to the current value. Colours, objects
 * and arrays are looked up and checked here, and rejected through Bad. Both routes name the member
 * with Field and word the report with Expect.
 */
#include "services/ServiceSettingsReader.h"

#include <fmt/format.h>

std::string ServiceSettingsReader::Expect(const std::string& expected) {
    return fmt::format("must be {}; the default is kept", expected);
}

bool ServiceSettingsReader::IsSettingsObject(const nlohmann::json& json, Platform::ContentReader& content) {
    if (json.is_object()) return true;
    content.Problem("(file)", "the settings must be a JSON object; defaults are used");
    return false;
}

void ServiceSettingsReader::Bad(const char* key, const std::string& expected) {
    _content.Problem(Field(key), Expect(expected));
}

void ServiceSettingsReader::Int(const char* key, int& value, int minimum, int maximum) {
    const std::string expected = fmt::format("an integer from {} to {}", minimum, maximum);
    value = _content.Int(_json, key, Field(key), Expect(expected), {minimum, maximum}).value_or(value);
}

void ServiceSettingsReader::Float(const char* key, float& value, float minimum, float maximum) {
    // FLT_MAX, the default maximum, stands for no upper limit, so the report gives only the
    // minimum instead of printing a huge number.
    const std::string expected = maximum == FLT_MAX ? fmt::format("a number of at least {}", minimum)
                                                    : fmt::format("a number from {} to {}", minimum, maximum);
    value = _content.Float(_json, key, Field(key), Expect(expected), {minimum, maximum}).value_or(value);
}

void ServiceSettingsReader::Bool(const char* key, bool& value) {
    value = _content.Bool(_json, key, Field(key), Expect("true or false")).value_or(value);
}

void ServiceSettingsReader::String(const char* key, std::string& value) {
    value = _content.String(_json, key, Field(key), Expect("a string")).value_or(value);
}

void ServiceSettingsReader::Color(const char* key, std::array<float, 4>& value) {
    const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
    if (!field) return;
    bool good = field->is_array() && field->size() == 4;
    // The tests stop at the first failure, so get<double> is reached only for a number; on a
    // string it would throw.
    if (good)
        for (const nlohmann::json& channel : *field)
            good = good && channel.is_number() && channel.get<double>() >= 0 && channel.get<double>() <= 1;
    if (!good) return Bad(key, "four numbers from 0 to 1");
    // Copying starts only after all four channels passed, so a bad last one cannot leave a
    // half-changed colour.
    for (size_t i = 0; i < 4; ++i) value[i] = (*field)[i].get<float>();
}

const nlohmann::json* ServiceSettingsReader::Object(const char* key) {
    const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
    // A missing member also gives null, but without a report.
    if (field && !field->is_object()) {
        Bad(key, "an object");
        return nullptr;
    }
    return field;
}

const nlohmann::json* ServiceSettingsReader::Array(const char* key) {
    const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
    if (field && !field->is_array()) {
        Bad(key, "an array");
        return nullptr;
    }
    return field;
}
