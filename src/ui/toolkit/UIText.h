#pragma once
// A caption in the text renderer's rich-text markup ("<color=white>.</color>",
// "<sprite=0>" for the currency coin). Its rectangle places it; the font size is
// the line height in pixels. Text catches no fingers unless asked to.
#include <string>

#include "platform/ScreenRect.h"
#include "ui/toolkit/UIGraphic.h"

class UIText : public UIGraphic {
public:
    // Captions smaller than this many pixels are skipped.
    static constexpr float MIN_DRAWN_HEIGHT = 1.0f;

    explicit UIText(std::string text = {}, float fontSize = 32.0f);

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float pixels) { _fontSize = pixels; }
    void SetAlign(Platform::TextAlign align) { _align = align; }
    void SetBold(bool bold) { _bold = bold; }

    void Draw(Platform::Renderer& renderer, Platform::DrawOrder order) const override;
    // Where its caption's glyphs land on the screen, as `renderer` draws them; the
    // caption may run past its rectangle, which only places it.
    Platform::ScreenRect DrawnRect(Platform::Renderer& renderer) const;

private:
    // Where the line is drawn from, and its height on the screen.
    glm::vec2 Anchor() const;
    float DrawnHeight() const;

    std::string _text;
    float _fontSize;
    Platform::TextAlign _align = Platform::TextAlign::Center;
    bool _bold = false;
};
