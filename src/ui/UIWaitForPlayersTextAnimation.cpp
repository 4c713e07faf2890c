/*
 * Cycles a caption through three strings by an endless tween sequence, each marking a different
 * dot in white. Awake builds the loop and OnDestroy kills it by its tag, which is this component.
 */
#include "ui/UIWaitForPlayersTextAnimation.h"

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "ui/toolkit/UIText.h"

std::string UIWaitForPlayersTextAnimation::Frame(int step) const {
    static constexpr const char* DOTS[] = {"<color=white>.</color>..", ".<color=white>.</color>.",
                                           "..<color=white>.</color>"};
    // The second modulo keeps the index in range for negative steps: -1 % 3 is -1, and (-1 + 3) %
    // 3 gives 2.
    return TEXT + DOTS[((step % 3) + 3) % 3];
}

void UIWaitForPlayersTextAnimation::Awake() {
    // A tween loop rather than a routine: it must keep going while the object is hidden.
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    auto sequence = tweens.Sequence();
    for (int step = 0; step < 3; ++step) {
        // The step is captured by value, so each callback keeps its own frame.
        sequence.AppendCallback([this, step] {
            if (_text) _text->SetText(Frame(step));
        });
        sequence.AppendInterval(_delay);
    }
    sequence.SetLoops(-1, Platform::LoopType::Restart).SetTag(this).SetLink(*this);
}

void UIWaitForPlayersTextAnimation::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
