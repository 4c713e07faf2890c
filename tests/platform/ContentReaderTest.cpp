/*
 * Checks the typed reads of the content reader: each gives a value or nothing, and a value it
 * cannot use adds one line naming the file, the place and what was expected. The helpers wrap each
 * read in a function of the same shape that gives its result as text, so one table can hold
 * floats, ints, bools, strings and named choices. A loop runs the table; a last test has two
 * readers share one list of problems.
 */
#include "platform/ContentReader.h"

#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using Platform::ContentReader;
using Json = nlohmann::json;

// Every read renders its outcome as text so one table covers all the types.
using Read = std::function<std::optional<std::string>(ContentReader&, const Json&)>;

// Keeps "no value" apart from any text, so a failed read cannot be mistaken for one that gave an
// empty string.
template <class T>
std::optional<std::string> Show(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    return fmt::format("{}", *value);
}

enum class Mode { Fast, Slow };

// Bounds are captured by copy, as the returned function outlives this call. A number outside them
// gets its own message built from the value, while a wrong type gets the fixed one.
Read FloatIn(ContentReader::Bounds<float> bounds) {
    return [bounds](ContentReader& reader, const Json& object) {
        const auto outOfRange = [](const Json& value) { return fmt::format("{} is outside", value.dump()); };
        return Show(reader.Float(object, "k", "at.k", "expected a finite number", bounds, outOfRange));
    };
}

// Passes no separate range message, so a number outside the bounds is reported with the same text
// as a wrong type.
Read IntIn(ContentReader::Bounds<int> bounds) {
    return [bounds](ContentReader& reader, const Json& object) {
        return Show(reader.Int(object, "k", "at.k", "expected a whole number", bounds));
    };
}

const Read FLOAT = [](ContentReader& reader, const Json& object) {
    return Show(reader.Float(object, "k", "at.k", "expected a finite number"));
};
const Read INT = IntIn(ContentReader::ANY_INT);
const Read BOOL = [](ContentReader& reader, const Json& object) {
    return Show(reader.Bool(object, "k", "at.k", "expected true or false"));
};
const Read STRING = [](ContentReader& reader, const Json& object) {
    return reader.String(object, "k", "at.k", [](const Json& value) {
        return fmt::format("{} is no text", value.dump());
    });
};
// Both returns spell out the optional type, because a lambda with a deduced return type needs them
// to agree.
const Read CHOICE = [](ContentReader& reader, const Json& object) {
    const auto mode = reader.Choice<Mode>(object, "k", "at.k", {{"Fast", Mode::Fast}, {"Slow", Mode::Slow}},
                                          "expected Fast or Slow");
    if (!mode) return std::optional<std::string>();
    return std::optional<std::string>(*mode == Mode::Fast ? "Fast" : "Slow");
};

// One row: the JSON to parse, the read to apply, the text it should give (nullopt for none) and
// the whole problem line.
struct Case {
    const char* name;
    const char* json;
    Read read;
    std::optional<std::string> value;
    std::string problem;  // empty: none expected
};

TEST(ContentReaderTest, TypedReadsReportWhatIsWrongAndKeepTheRest) {
    // An absent key, or a root that is not an object, gives no value and no problem; a present but
    // unusable one gives a problem. The big numbers probe conversions: 1e300 does not fit a float,
    // 3000000000 is above the int maximum of 2147483647, and 18446744073709551615 is 2^64 - 1,
    // which would wrap to -1 and so land inside {-1, 100}. The third bound, true, excludes the
    // minimum, so 0 fails there although 10 passes as a maximum.
    const Case cases[] = {
        {"float", R"({"k": 1.5})", FLOAT, "1.5", ""},
        {"float from whole number", R"({"k": 3})", FLOAT, "3", ""},
        {"float absent", R"({"j": 1})", FLOAT, std::nullopt, ""},
        {"float from text", R"({"k": "1"})", FLOAT, std::nullopt, "f.json: at.k: expected a finite number"},
        {"float too big for a float", R"({"k": 1e300})", FLOAT, std::nullopt,
         "f.json: at.k: expected a finite number"},
        {"float below range", R"({"k": -1})", FloatIn({0, 10}), std::nullopt, "f.json: at.k: -1 is outside"},
        {"float at excluded minimum", R"({"k": 0})", FloatIn({0, 10, true}), std::nullopt,
         "f.json: at.k: 0 is outside"},
        {"float at included maximum", R"({"k": 10})", FloatIn({0, 10}), "10", ""},
        {"int", R"({"k": -7})", INT, "-7", ""},
        {"int from whole-valued float", R"({"k": 3.0})", INT, std::nullopt, "f.json: at.k: expected a whole number"},
        {"int from bool", R"({"k": true})", INT, std::nullopt, "f.json: at.k: expected a whole number"},
        {"int beyond int", R"({"k": 3000000000})", INT, std::nullopt, "f.json: at.k: expected a whole number"},
        {"int below range", R"({"k": 0})", IntIn({1, 100}), std::nullopt, "f.json: at.k: expected a whole number"},
        {"huge unsigned does not wrap into range", R"({"k": 18446744073709551615})", IntIn({-1, 100}), std::nullopt,
         "f.json: at.k: expected a whole number"},
        {"bool", R"({"k": false})", BOOL, "false", ""},
        {"bool from number", R"({"k": 1})", BOOL, std::nullopt, "f.json: at.k: expected true or false"},
        {"string", R"({"k": "abc"})", STRING, "abc", ""},
        {"string message built from the value", R"({"k": [1]})", STRING, std::nullopt, "f.json: at.k: [1] is no text"},
        {"choice", R"({"k": "Slow"})", CHOICE, "Slow", ""},
        {"choice unknown name", R"({"k": "slow"})", CHOICE, std::nullopt, "f.json: at.k: expected Fast or Slow"},
        {"choice from number", R"({"k": 0})", CHOICE, std::nullopt, "f.json: at.k: expected Fast or Slow"},
        {"member of a non-object", R"([1, 2])", INT, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each row, so the comparison below proves that this read added exactly one
        // line, or none.
        std::vector<std::string> problems;
        ContentReader reader("f.json", problems);
        EXPECT_EQ(c.read(reader, Json::parse(c.json)), c.value);
        if (c.problem.empty())
            EXPECT_TRUE(problems.empty()) << problems.front();
        else
            EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
}

TEST(ContentReaderTest, ProblemsFromSeveralReadersCollectInOrder) {
    // Starts with an entry, to show that a new reader appends to the list and does not clear it.
    std::vector<std::string> problems = {"earlier: kept"};
    ContentReader first("a.json", problems);
    // Both readers write to the same list, each putting its own file name in front, so the order
    // is that of the calls.
    ContentReader second("b.json", problems);
    first.Problem("(root)", "expected an object");
    second.Problem("levels[2].id", "duplicate id \"x\"");
    EXPECT_EQ(problems, (std::vector<std::string>{"earlier: kept", "a.json: (root): expected an object",
                                                  "b.json: levels[2].id: duplicate id \"x\""}));
}

}  // namespace
