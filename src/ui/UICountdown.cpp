/*
 * Builds one tween sequence that waits, pulses the timer, shows the text, waits again, then hides
 * the view and raises the start event. The view's show event starts it, and the tag lets a restart
 * or destruction cancel it.
 */
#include "ui/UICountdown.h"

#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

void UICountdown::Inject(Platform::Container& container) {
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
}

void UICountdown::Awake() {
    if (UIView* view = GetComponent<UIView>()) _viewShown.Reset(view->ShowStarted(), [this] { StartCountdown(); });
}

void UICountdown::OnEnable() {
    if (_text) _text->SetText("");
}

void UICountdown::StartCountdown() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Cancels a countdown still running, so that its end cannot raise the event as well.
    tweens.Kill(this);
    if (_text) _text->SetText("");
    auto sequence = tweens.Sequence().SetTag(this).SetLink(*this);
    // With the default 3 s, the text changes after 1.6 s and the event comes after 3.2 s, as the
    // two pulse halves add 0.1 s each.
    sequence.AppendInterval(_countdown * 0.5f);
    // Without a timer view an equal interval keeps the timing the same.
    if (_timerView) sequence.Append(tweens.Scale(*_timerView, 1.1f, 0.1f));
    else sequence.AppendInterval(0.1f);
    sequence.AppendCallback([this] {
        if (_text) _text->SetText(GO_TEXT);
    });
    if (_timerView) sequence.Append(tweens.Scale(*_timerView, 1.0f, 0.1f));
    else sequence.AppendInterval(0.1f);
    sequence.AppendInterval(_countdown * 0.5f);
    sequence.AppendCallback([this] {
        if (UIView* view = GetComponent<UIView>()) view->Hide();
        if (_dispatcher) _dispatcher->Raise(STARTED_EVENT);
    });
}

void UICountdown::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}
