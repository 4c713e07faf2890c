/*
 * Checks how RichText::Parse cuts marked-up text into coloured text runs and sprite runs, and what
 * RichText::Plain leaves of such text. Table rows pair a markup string with its expected runs, and
 * one shared test body compares them. Malformed or unknown tags are expected back as literal text,
 * not as errors.
 */
#include <gtest/gtest.h>

#include "platform/Text/RichText.h"

using namespace Platform;

namespace {

const glm::vec4 BASE{0.2f, 0.4f, 0.6f, 1.0f};
const glm::vec4 WHITE{1.0f};
const glm::vec4 RED{1.0f, 0.0f, 0.0f, 1.0f};
// Hex 80 is 128, so the alpha is 128/255, about 0.502, and not exactly one half.
const glm::vec4 GREEN_HALF{0.0f, 1.0f, 0.0f, 128.0f / 255.0f};

// A sprite index of -1 marks a text run; a sprite run has empty text instead.
TextRun Text(std::string text, glm::vec4 color) { return {std::move(text), color, -1}; }
TextRun Sprite(int index, glm::vec4 color) { return {"", color, index}; }

struct Case {
    // Becomes the suffix of the generated test's name, so it must be unique and free of spaces.
    const char* name;
    const char* markup;
    std::vector<TextRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(RichTextParse, SplitsIntoColouredRuns) {
    EXPECT_EQ(RichText::Parse(GetParam().markup, BASE), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParse,
    ::testing::Values(
        Case{"Plain", "120", {Text("120", BASE)}},
        Case{"Empty", "", {}},
        Case{"HexColour", "a<color=#FF0000>b</color>c", {Text("a", BASE), Text("b", RED), Text("c", BASE)}},
        Case{"HexWithAlpha", "<color=#00FF0080>x</color>", {Text("x", GREEN_HALF)}},
        Case{"NamedColour", "WAIT<color=white>.</color>..", {Text("WAIT", BASE), Text(".", WHITE), Text("..", BASE)}},
        Case{"Nested",
             "<color=#FF0000>r<color=white>w</color>r</color>b",
             {Text("r", RED), Text("w", WHITE), Text("r", RED), Text("b", BASE)}},
        Case{"UnknownTagIsText", "<b>bold</b>", {Text("<b>bold</b>", BASE)}},
        Case{"BadColourIsText", "<color=#12>x</color>", {Text("<color=#12>x</color>", BASE)}},
        Case{"StrayCloseIsText", "a</color>b", {Text("a</color>b", BASE)}},
        Case{"UnclosedColourRunsToTheEnd", "<color=#FF0000>abc", {Text("abc", RED)}},
        Case{"LoneBracket", "1 < 2", {Text("1 < 2", BASE)}},
        Case{"Sprite", "+50<sprite=0>", {Text("+50", BASE), Sprite(0, BASE)}},
        Case{"SpriteTakesTheColour", "<color=#FF0000><sprite=2></color>", {Sprite(2, RED)}},
        Case{"BadSpriteIsText", "<sprite=x>", {Text("<sprite=x>", BASE)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, PlainDropsTagsAndKeepsUnknownOnes) {
    // The sprite leaves no character behind, and the dots join up although they came from two
    // colours.
    EXPECT_EQ(RichText::Plain("..<color=white>.</color> <i>x</i><sprite=0>"), "... <i>x</i>");
}
