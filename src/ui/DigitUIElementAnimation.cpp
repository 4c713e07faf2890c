/*
 * Tweens a stored float from the start number to the end number and writes each step to the text
 * through the format.
 */
#include "ui/DigitUIElementAnimation.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "ui/toolkit/UIText.h"

void DigitUIElementAnimation::Awake() {
    _text = GetComponent<UIText>();
    if (!_text) Platform::Log::Error(ClassName(), "No text on " + GetGameObject().Name());
}

std::string DigitUIElementAnimation::Format(int value) const {
    try {
        return fmt::format(fmt::runtime(_format), value);
    } catch (const fmt::format_error&) {
        return std::to_string(value);
    }
}

// Uses the delay last copied by Reset, so a new SetDelay counts only after that.
void DigitUIElementAnimation::Run() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Ends an earlier count, so that two tweens never write to the same text.
    tweens.Kill(this);
    // Shows the start number at once, even while the delay runs.
    if (_text) _text->SetText(Format(_from));
    _value = static_cast<float>(_from);
    tweens
        .To<float>([this] { return _value; },
                   [this](float v) {
                       _value = v;
                       // The cast drops the fraction: 9.7 shows as 9.
                       if (_text) _text->SetText(Format(static_cast<int>(v)));
                   },
                   static_cast<float>(_to), _duration)
        .SetEase(_ease)
        .SetDelay(_currentDelay)
        .SetTag(this)
        .SetLink(*this);
}

void DigitUIElementAnimation::Stop() { GetEngine().Service<Platform::TweenManager>().Kill(this); }

void DigitUIElementAnimation::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
