/*
 * Drives the offline reward offer from notice to payment. ShowReward prepares the texts and starts
 * the arrow, and once the view is fully shown OnShowed runs the counter and brings in the buttons.
 * A tap on the multiplier stops the sweep, fixes the multiplier and asks for an advert; success
 * reveals the continue button, while failure sets the arrow moving again. Payment happens only in
 * Pay, reached from the continue or the no-thanks button, and _paid closes the offer for good.
 */
#include "ui/UIOfflineEarning.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "progression/OfflineEarning.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ads/Advertisement.h"
#include "ui/DigitUIElementAnimation.h"
#include "ui/Section.h"
#include "ui/UIArrowSweep.h"
#include "ui/UIElementAnimation.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

void Run(UIElementAnimation* animation) {
    if (animation) animation->Run();
}

void ScaleToZero(UIElementAnimation* animation) {
    if (!animation) return;
    // The animation is stopped first, since a running one could write its own scale over the zero.
    animation->Stop();
    animation->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

}  // namespace

void UIOfflineEarning::Inject(Platform::Container& container) {
    _earning = container.Require<OfflineEarning>(ClassName());
    // These two may be absent here; the code that needs them tries the global instance later.
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
}

void UIOfflineEarning::Awake() {
    if (_parts.game) _animator = _parts.game->GetComponent<UIArrowSweep>();
    if (_parts.rewardText) _rewardCounter = _parts.rewardText->GetComponent<DigitUIElementAnimation>();
    // Connects an animated button to a member handler. A part that is not wired, or has no
    // UIButton beside its animation, is passed over.
    const auto bind = [this](UIElementAnimation* animation, void (UIOfflineEarning::*handler)()) {
        if (!animation) return;
        if (auto* button = animation->GetComponent<UIButton>())
            _clicks.emplace_back(button->Clicked(), [this, handler] { (this->*handler)(); });
    };
    bind(_parts.multButton, &UIOfflineEarning::OnMultClick);
    bind(_parts.continueButton, &UIOfflineEarning::OnContinueClick);
    bind(_parts.noThanksButton, &UIOfflineEarning::OnNoThanksClick);
    if (_parts.view) {
        _viewShown.Reset(_parts.view->Shown(), [this] { OnShowed(); });
        // Out of sight until there is something to offer.
        _parts.view->Hide(false);
    }
}

void UIOfflineEarning::OnEnable() {
    // Without the earning service the flag stays unset, so a later enable can still subscribe.
    if (_subscribed || !_earning) return;
    _subscribed = true;
    _rewarded.Reset(_earning->Rewarded(), [this] { ShowReward(); });
    // The reward may have been granted before this screen subscribed, in which case no event will
    // come. If both routes fire, _shownOnce lets only the first through.
    if (_earning->IsRewarded()) ShowReward();
}

void UIOfflineEarning::OnDisable() { StopSweep(); }

void UIOfflineEarning::OnDestroy() {
    _rewarded.Release();
    _viewShown.Release();
    _clicks.clear();
    // The tween service may already be gone during teardown, hence the lookup that can return
    // null.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

std::string UIOfflineEarning::FormatTimeSpan(std::chrono::seconds span) {
    // A negative span, as from a clock set back, counts as zero. Hours do not roll over into days:
    // 11029 seconds gives 03H:03M:49S and 90000 gives 25H:00M:00S.
    const long long total = std::max<long long>(0, span.count());
    return fmt::format("{:02}H:{:02}M:{:02}S", total / 3600, total / 60 % 60, total % 60);
}

void UIOfflineEarning::ShowReward() {
    // One offer per start: a second notice must not show (or pay) it again.
    if (_shownOnce || !_earning) return;
    _shownOnce = true;
    if (_parts.timeText) _parts.timeText->SetText("<sprite=0>" + FormatTimeSpan(_earning->TimeDiff()));
    if (_rewardCounter) {
        // This only sets the range; the counting starts in OnShowed, when the player can see it.
        _rewardCounter->SetFrom(0);
        _rewardCounter->SetTo(_earning->Reward());
    }
    // Continue stays invisible at zero scale until OnRewardWatched runs its appearance animation.
    if (_parts.continueButton) _parts.continueButton->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (!IsSweeping()) StartSweep();
    if (_parts.view) _parts.view->Show();
}

void UIOfflineEarning::OnShowed() {
    if (_rewardCounter) _rewardCounter->Run();
    Run(_parts.noThanksButton);
    Run(_parts.multButton);
}

bool UIOfflineEarning::IsSweeping() const { return IsRoutineRunning(_gameRoutine); }

void UIOfflineEarning::StartSweep() { _gameRoutine = StartRoutine(GameRoutine()); }

void UIOfflineEarning::StopSweep() { StopRoutine(_gameRoutine); }

// Moves the arrow back and forth without end: forwards until the normalized time reaches 1,
// backwards until it reaches 0, and so on. It has no exit of its own, so StopSweep must end it.
Platform::Routine UIOfflineEarning::GameRoutine() {
    // The bands are collected again at each start, inactive ones included, so GetMult has them
    // ready before a tap can be accepted.
    _sections = _parts.game ? _parts.game->GetComponentsInChildren<Section>(true) : std::vector<Section*>{};
    if (!_animator) co_return;
    _animator->Play();
    _animator->SetMult(1.0f);
    co_await Platform::WaitUntil{[this] { return _animator->NormalizedTime() >= 1.0f; }};
    for (;;) {
        // The sign of the speed sets the direction; the clip itself is never restarted inside the
        // loop.
        _animator->SetMult(-1.0f);
        co_await Platform::WaitUntil{[this] { return _animator->NormalizedTime() <= 0.0f; }};
        _animator->SetMult(1.0f);
        co_await Platform::WaitUntil{[this] { return _animator->NormalizedTime() >= 1.0f; }};
    }
}

float UIOfflineEarning::GetMult(float t) const {
    if (_sections.empty()) return 1.0f;
    for (const Section* section : _sections)
        if (section->Contains(t)) return section->Mult();
    return _sections.back()->Mult();
}

void UIOfflineEarning::OnMultClick() {
    // Stopping the sweep below also makes this check reject further taps while the advert is
    // pending.
    if (_paid || !IsSweeping()) return;
    StopSweep();
    if (_animator) _animator->Pause();
    // Read after the pause, so the multiplier belongs to the spot where the player sees the arrow
    // stop.
    _mult = GetMult(_animator ? _animator->NormalizedTime() : 0.0f);
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        Platform::Log::Error(ClassName(), "No advertising to multiply the offline reward with");
        OnFail();
        return;
    }
    // A request that ends with neither a reward nor a failure still gives the arrow back.
    auto answered = std::make_shared<bool>(false);
    // The callbacks can outlive this call and even this screen, so they share the flag through a
    // shared_ptr and check the Ref before touching the component.
    Platform::Ref<UIOfflineEarning> self(this);
    _advertisement->ShowRewardedVideo(
        [self, answered] {
            *answered = true;
            if (self) self->OnRewardWatched();
        },
        [self, answered] {
            *answered = true;
            if (self) self->OnFail();
        },
        [self, answered] {
            // The closing callback acts only if neither of the others has run; otherwise a watched
            // advert would also count as a failure and restart the arrow.
            if (!*answered && self) self->OnFail();
        },
        MULTIPLY_PLACEMENT);
}

// Shows the multiplied amount but pays nothing yet; the money moves when the player presses
// continue.
void UIOfflineEarning::OnRewardWatched() {
    const int reward = _earning ? _earning->Reward() : 0;
    if (_rewardCounter) {
        _rewardCounter->SetFrom(reward);
        // For a reward of 150 and a band of 2.5 the counter runs from 150 to 375.
        _rewardCounter->SetTo(static_cast<int>(std::nearbyint(_mult * static_cast<float>(reward))));
        _rewardCounter->Run();
    }
    // The other two buttons shrink away, leaving continue as the only choice.
    ScaleToZero(_parts.noThanksButton);
    ScaleToZero(_parts.multButton);
    Run(_parts.continueButton);
}

void UIOfflineEarning::OnFail() {
    // The player may have taken the plain amount while the request was pending; a late failure
    // must not revive a closed offer.
    if (_paid) return;
    if (_animator) _animator->Resume();
    if (!IsSweeping()) StartSweep();
}

void UIOfflineEarning::Pay(float amount) {
    if (_paid) return;
    // Set before the money is handed over, so anything that calls back in here during Earn finds
    // the offer already settled.
    _paid = true;
    Tessel::Currency::Currency* soft = nullptr;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (_currencyManager) soft = _currencyManager->GetCurrency(SOFT_ID);
    if (soft)
        soft->Earn(amount);
    else
        Platform::Log::Error(ClassName(), "No soft currency to pay the offline reward in");
    Hide();
}

void UIOfflineEarning::OnContinueClick() {
    // _mult starts at 1 and changes only when the arrow is stopped, so a reward of 150 pays 375
    // after stopping on a 2.5 band.
    Pay(_mult * static_cast<float>(_earning ? _earning->Reward() : 0));
}

void UIOfflineEarning::OnNoThanksClick() {
    // Declining pays the plain amount, whatever band the arrow last stopped on.
    Pay(static_cast<float>(_earning ? _earning->Reward() : 0));
}

void UIOfflineEarning::Hide() {
    // The routine would otherwise keep turning the arrow behind the hidden view.
    StopSweep();
    if (_parts.view) _parts.view->Hide();
}
