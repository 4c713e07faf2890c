#pragma once
// Reads one object of a service settings file (content/services/*.json) over
// defaults: a member that is missing keeps its default silently; one that is
// present but unusable keeps its default and is reported as
// "file: <prefix>key: must be ...; the default is kept".
#include <array>
#include <cfloat>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ContentReader.h"

class ServiceSettingsReader {
public:
    // Whether a whole settings file is an object; reported as "(file)" when not, so the defaults are used.
    static bool IsSettingsObject(const nlohmann::json& json, Platform::ContentReader& content);

    ServiceSettingsReader(const nlohmann::json& json, Platform::ContentReader& content,
                          std::string prefix = "")
        : _json(json), _content(content), _prefix(std::move(prefix)) {}

    void Int(const char* key, int& value, int minimum, int maximum = 1000000);
    void Float(const char* key, float& value, float minimum = 0, float maximum = FLT_MAX);
    void Bool(const char* key, bool& value);
    void String(const char* key, std::string& value);
    // Four channels from 0 to 1.
    void Color(const char* key, std::array<float, 4>& value);
    // A name that `parse` knows; `expected` lists the names in the report.
    template <class E>
    void Named(const char* key, E& value, std::optional<E> (*parse)(std::string_view), const char* expected) {
        const nlohmann::json* field = Platform::ContentReader::Find(_json, key);
        if (!field) return;
        std::optional<E> parsed = field->is_string() ? parse(field->get<std::string>()) : std::nullopt;
        if (!parsed) return Bad(key, expected);
        value = *parsed;
    }
    // The member when it is an object (or an array); reported and null when it is something else.
    const nlohmann::json* Object(const char* key);
    const nlohmann::json* Array(const char* key);

    void Bad(const char* key, const std::string& expected);
    std::string Field(const char* key) const { return _prefix + key; }
    Platform::ContentReader& Content() { return _content; }

private:
    static std::string Expect(const std::string& expected);

    const nlohmann::json& _json;
    Platform::ContentReader& _content;
    std::string _prefix;
};
