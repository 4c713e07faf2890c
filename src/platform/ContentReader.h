#pragma once

#include <cfloat>
#include <climits>
#include <functional>

#include <glm/vec2.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Bounds.h"

namespace Platform {

template <class T>
using ContentBounds = Bounds<T>;

// Reads typed members out of a content file and collects what is wrong with them
// as "file: field: problem", so one bad value is reported and the rest still loads.
// A missing member is not a problem here: every getter then returns nothing and
// the caller keeps its default.
class ContentReader {
public:
    using Json = nlohmann::json;

    // The text reported for a member that is present but unusable. Either a fixed
    // text or one made from the offending value.
    class Say {
    public:
        Say(const char* text) : _text(text) {}
        Say(std::string text) : _text(std::move(text)) {}
        template <class F>
        requires std::is_invocable_r_v<std::string, const F&, const Json&> Say(F make)
            : _make(std::move(make)) {}

        std::string operator()(const Json& value) const { return _make ? _make(value) : _text; }

    private:
        std::string _text;
        std::function<std::string(const Json&)> _make;
    };

    template <class T>
    using Bounds = ContentBounds<T>;

    static constexpr Bounds<float> ANY_FLOAT{-FLT_MAX, FLT_MAX};
    static constexpr Bounds<int> ANY_INT{INT_MIN, INT_MAX};

    ContentReader(std::string file, std::vector<std::string>& problems)
        : _file(std::move(file)), _problems(problems) {}

    const std::string& File() const { return _file; }
    std::vector<std::string>& Problems() { return _problems; }

    void Problem(std::string_view field, std::string_view message);

    // The member `key` of `object`, or null when `object` is no object or lacks it.
    static const Json* Find(const Json& object, std::string_view key);

    // A number that stays finite as a float. Out of `bounds` reports `outOfRange`
    // (or `wrong` when none is given).
    std::optional<float> Float(const Json& object, std::string_view key, const std::string& field,
                               const Say& wrong, Bounds<float> bounds = ANY_FLOAT,
                               const std::optional<Say>& outOfRange = {});

    // A whole number (a whole-valued float such as 3.0 is not one).
    std::optional<int> Int(const Json& object, std::string_view key, const std::string& field,
                           const Say& wrong, Bounds<int> bounds = ANY_INT,
                           const std::optional<Say>& outOfRange = {});

    // As Float and Int, but a number outside `bounds` is mended to the nearer end
    // and reported as "<value> is below <minimum>; using <minimum>" (or above).
    std::optional<float> ClampedFloat(const Json& object, std::string_view key, const std::string& field,
                                      const Say& wrong, Bounds<float> bounds);
    std::optional<int> ClampedInt(const Json& object, std::string_view key, const std::string& field,
                                  const Say& wrong, Bounds<int> bounds);

    // [x, y] (further items are ignored): two finite numbers within `bounds`; anything else reports `wrong`.
    std::optional<glm::vec2> Point(const Json& object, std::string_view key, const std::string& field,
                                   const Say& wrong, Bounds<float> bounds);

    std::optional<bool> Bool(const Json& object, std::string_view key, const std::string& field,
                             const Say& wrong);

    std::optional<std::string> String(const Json& object, std::string_view key, const std::string& field,
                                      const Say& wrong);

    // One of the named values; anything else (a non-text included) reports `wrong`.
    template <class E>
    std::optional<E> Choice(const Json& object, std::string_view key, const std::string& field,
                            std::initializer_list<std::pair<std::string_view, E>> names, const Say& wrong) {
        const Json* value = Find(object, key);
        if (!value) return std::nullopt;
        if (value->is_string()) {
            const std::string& name = value->get_ref<const std::string&>();
            for (const auto& [candidate, result] : names)
                if (candidate == name) return result;
        }
        Problem(field, wrong(*value));
        return std::nullopt;
    }

private:
    std::string _file;
    std::vector<std::string>& _problems;
};

}  // namespace Platform
