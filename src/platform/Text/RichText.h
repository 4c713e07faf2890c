#pragma once
// The rich-text markup the game's captions use: "<color=#RRGGBB>..</color>" (also
// #RRGGBBAA and a few colour names such as "white"), nested, and "<sprite=N>" for an
// inline icon (0 is the currency coin). Anything else that looks like a tag is text.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace Platform {

struct TextRun {
    std::string Text;         // empty for a sprite run
    glm::vec4 Color{1.0f};    // RGBA 0..1
    int Sprite = -1;          // inline sprite index, or -1 for text

    bool IsSprite() const { return Sprite >= 0; }
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // Splits `markup` into runs of one colour each; untagged text has `baseColor`.
    // Neighbouring text runs of the same colour are merged.
    static std::vector<TextRun> Parse(std::string_view markup, glm::vec4 baseColor);
    // The text without any recognised tag (sprites dropped).
    static std::string Plain(std::string_view markup);
    // "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is neither.
    static bool ParseColor(std::string_view value, glm::vec4& color);
};

}  // namespace Platform
