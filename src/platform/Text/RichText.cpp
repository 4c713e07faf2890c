/*
 * Turns markup into coloured runs in one walk. Parse asks ReadTag about each '<' and keeps the
 * open colours on a stack; text gathered since the last tag is flushed through Append before the
 * next tag takes effect, and once more at the end. Plain goes through Parse as well, so both agree
 * on what counts as a tag.
 */
#include "platform/Text/RichText.h"

#include <array>
#include <charconv>
#include <utility>

namespace Platform {

namespace {

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

// Names are compared exactly, so "White" is not found and its tag stays text.
constexpr std::array<NamedColor, 9> NAMED_COLORS{{
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.5f, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
}};

// `text` must hold at least two characters, as exactly two are read. The check on `end` rejects
// input such as "1g", where from_chars succeeds after one digit. "80" gives 128 / 255, about 0.5.
bool ParseHexByte(std::string_view text, float& out) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + 2, value, 16);
    if (error != std::errc{} || end != text.data() + 2) return false;
    out = static_cast<float>(value) / 255.0f;
    return true;
}

void Append(std::vector<TextRun>& runs, std::string_view text, glm::vec4 color) {
    if (text.empty()) return;
    if (!runs.empty() && !runs.back().IsSprite() && runs.back().Color == color) {
        runs.back().Text.append(text);
        return;
    }
    runs.push_back({std::string(text), color, -1});
}

// A recognised tag found at the start of `rest`.
struct Tag {
    // `length` counts both brackets, so Parse can step over the tag with it.
    enum class Kind { None, OpenColor, CloseColor, Sprite } kind = Kind::None;
    size_t length = 0;
    glm::vec4 color{1.0f};
    int sprite = -1;
};

// `rest` must start with '<'. For "<sprite=0>" the '>' is at 9, the body is "sprite=0" and the
// length 10.
Tag ReadTag(std::string_view rest) {
    Tag tag;
    const size_t close = rest.find('>');
    if (close == std::string_view::npos) return tag;
    const std::string_view body = rest.substr(1, close - 1);
    if (body == "/color") {
        tag.kind = Tag::Kind::CloseColor;
    } else if (body.starts_with("color=")) {
        std::string_view value = body.substr(6);
        // Quotes are optional and go only as a pair; the size check keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (!RichText::ParseColor(value, tag.color)) return {};
        tag.kind = Tag::Kind::OpenColor;
    } else if (body.starts_with("sprite=")) {
        const std::string_view value = body.substr(7);
        int index = -1;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
        // The number must fill the whole value: "3x", "-1" and an empty value leave the tag as
        // text.
        if (error != std::errc{} || end != value.data() + value.size() || index < 0) return {};
        tag.kind = Tag::Kind::Sprite;
        tag.sprite = index;
    } else {
        return {};
    }
    tag.length = close + 1;
    return tag;
}

}  // namespace

bool RichText::ParseColor(std::string_view value, glm::vec4& color) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Parsed into a local so that `color` is untouched on failure. Alpha starts at 1, so six
        // digits give an opaque colour.
        glm::vec4 parsed{1.0f};
        for (size_t i = 0; i * 2 < hex.size(); ++i)
            if (!ParseHexByte(hex.substr(i * 2, 2), parsed[static_cast<int>(i)])) return false;
        color = parsed;
        return true;
    }
    for (const auto& named : NAMED_COLORS) {
        if (named.name == value) {
            color = named.color;
            return true;
        }
    }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view markup, glm::vec4 baseColor) {
    std::vector<TextRun> runs;
    // The base colour at the bottom is never popped, so back() is valid throughout.
    std::vector<glm::vec4> stack{baseColor};
    size_t textStart = 0;
    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        const Tag tag = ReadTag(markup.substr(i));
        // A closing tag with nothing open is left as text, like any unknown tag.
        if (tag.kind == Tag::Kind::None || (tag.kind == Tag::Kind::CloseColor && stack.size() == 1)) {
            // Steps over the '<' alone, so a real tag further on is still found: in "a <
            // b<color=red>" the first '<' fails and the second opens red.
            ++i;
            continue;
        }
        // Has to run before the stack changes, because this text belongs to the colour in force
        // before the tag.
        Append(runs, markup.substr(textStart, i - textStart), stack.back());
        switch (tag.kind) {
            case Tag::Kind::OpenColor: stack.push_back(tag.color); break;
            case Tag::Kind::CloseColor: stack.pop_back(); break;
            case Tag::Kind::Sprite: runs.push_back({std::string(), stack.back(), tag.sprite}); break;
            case Tag::Kind::None: break;
        }
        i += tag.length;
        textStart = i;
    }
    // A colour left open simply runs to the end of the text.
    Append(runs, markup.substr(textStart), stack.back());
    return runs;
}

std::string RichText::Plain(std::string_view markup) {
    std::string plain;
    // Sprite runs have empty text and add nothing; the base colour passed here has no effect.
    for (const TextRun& run : Parse(markup, glm::vec4{1.0f})) plain += run.Text;
    return plain;
}

}  // namespace Platform
