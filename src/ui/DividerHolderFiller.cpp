/*
 * Lights the leading segments and darkens the rest, tagging its fades so that a later call or
 * destruction ends them.
 */
#include "ui/DividerHolderFiller.h"

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "ui/toolkit/UIImage.h"

void DividerHolderFiller::SetProgress(int progress, bool isFast) {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    tweens.Kill(this);
    _lit = 0;
    for (std::size_t i = 0; i < _fillers.size(); ++i) {
        UIImage* image = _fillers[i];
        // A null filler still takes up an index but is not counted as lit.
        if (!image) continue;
        const bool lit = static_cast<int>(i) < progress;
        _lit += lit ? 1 : 0;
        // Only lighting up is animated; with progress 2, segments 0 and 1 fade in and the others
        // go dark at once.
        const float duration = lit && !isFast ? _fillDuration : 0.0f;
        if (duration <= 0.0f) {
            image->SetAlpha(lit ? 1.0f : 0.0f);
            continue;
        }
        image->Fade(1.0f, duration).SetEase(Platform::Ease::Linear).SetTag(this).SetUnscaled();
    }
}

void DividerHolderFiller::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
