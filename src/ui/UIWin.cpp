/*
 * Runs the win screen from its showing to the claim. OnStartShow resets the state, works out the
 * reward and hands it over as pending; a watched advert sets _isIncreased and raises the pending
 * amount; a claim pays, clears the pending amount and leads to Finish, directly or through an
 * interstitial. _claimed blocks a second payment and _completedLevelNum fixes which level's reward
 * is meant, so both must be set before the buttons are used.
 */
#include "ui/UIWin.h"

#include <cmath>

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "progression/IFillboxState.h"
#include "progression/MetaController.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ads/Advertisement.h"
#include "services/rate/RateUs.h"
#include "ui/DigitUIElementAnimation.h"
#include "ui/UIAdvertWait.h"
#include "ui/UIElementAnimation.h"
#include "ui/UIUpgradeNumberFormat.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

// The screen is wired with animations, not buttons, so each button must sit on the same object as
// its animation. A missing animation gives null, which the callers check for.
UIButton* ButtonOn(UIElementAnimation* animation) {
    return animation ? animation->GetComponent<UIButton>() : nullptr;
}

void SetObjectActive(UIElementAnimation* animation, bool active) {
    if (animation) animation->GetGameObject().SetActive(active);
}

void Run(UIElementAnimation* animation) {
    if (animation) animation->Run();
}

}  // namespace

void UIWin::Inject(Platform::Container& container) {
    // The currency manager falls back to the global instance here and again in OnEnable, while
    // advertising is looked up again at the click that needs it.
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
    _metaController = container.Require<MetaController>(ClassName());
    _gameplayController = container.Require<GameplayController>(ClassName());
    _fillbox = container.Resolve<IFillboxState>();
    _rateUs = container.Resolve<Tessel::Rate::RateUs>();
}

void UIWin::Awake() {
    // The counter must already be on the reward text's object when this runs. Without it the
    // reward is still paid, just not counted up.
    if (_parts.rewardText) _rewardCounter = _parts.rewardText->GetComponent<DigitUIElementAnimation>();
    // The screen fills itself in when its view starts to show.
    if (auto* view = GetComponent<UIView>()) _showStarted.Reset(view->ShowStarted(), [this] { OnStartShow(); });
}

void UIWin::OnEnable() {
    // The flag keeps the button lookups and click subscriptions to the first enabling, however
    // often the screen is switched on again.
    if (_activated) return;
    _activated = true;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (_currencyManager) _soft = _currencyManager->GetCurrency(SOFT_ID);
    _increaseBtn = ButtonOn(_parts.increasedButton);
    _noThanksBtn = ButtonOn(_parts.noThanksButton);
    _continueBtn = ButtonOn(_parts.continueButton);
    if (_increaseBtn) _increaseClick.Reset(_increaseBtn->Clicked(), [this] { OnGetIncreaseClick(); });
    if (_noThanksBtn) _noThanksClick.Reset(_noThanksBtn->Clicked(), [this] { OnClaimClick(); });
    if (_continueBtn) _continueClick.Reset(_continueBtn->Clicked(), [this] { OnClaimClick(); });
}

// The handlers capture a bare this, so they are released before the component goes.
void UIWin::OnDestroy() {
    _showStarted.Release();
    _increaseClick.Release();
    _noThanksClick.Release();
    _continueClick.Release();
}

void UIWin::SetClaimText(std::string text) { _claimText = std::move(text); }

// Worked out afresh on each call from _completedLevelNum, so that number must not change between
// the showing and the claim.
float UIWin::Reward() const { return _metaController ? _metaController->GetReward(_completedLevelNum) : 0.0f; }

void UIWin::SetButtonsClickable(bool clickable) {
    for (UIButton* button : {_noThanksBtn, _continueBtn, _increaseBtn})
        if (button) button->SetInteractable(clickable);
}

// Resets everything a previous showing left behind. The level number has to be set before Reward
// is called: with the controller at 6 the level won is 5, and with no controller it is 2 - 1 = 1.
void UIWin::OnStartShow() {
    SetButtonsClickable(true);
    if (_parts.increaseRewardLabelText) _parts.increaseRewardLabelText->SetText(_claimText + " X3");
    _isIncreased = false;
    _claimed = false;
    // The battle controller has already counted the stage just won.
    _completedLevelNum = (_gameplayController ? _gameplayController->AbsoluteLevelNum() : 2) - 1;
    SetObjectActive(_parts.increasedButton, true);
    Run(_parts.increasedButton);
    const float reward = Reward();
    if (_gameplayController) _gameplayController->KeepPendingReward(reward);
    if (_rewardCounter) {
        _rewardCounter->SetFrom(0);
        // The counter takes whole numbers, with halves rounded away from zero, so 12.5 counts up
        // to 13 while the claim still pays 12.5.
        _rewardCounter->SetTo(static_cast<int>(std::lround(reward)));
        _rewardCounter->Run();
    }
    if (_parts.increasedRewardText)
        _parts.increasedRewardText->SetText(UIUpgradeNumberFormat::General(reward * REWARD_MULTIPLIER) +
                                            " <sprite=0>");
    // "Continue" stays hidden until an advert has been watched; until then "no, thanks" is the way
    // to claim the single reward.
    SetObjectActive(_parts.continueButton, false);
    SetObjectActive(_parts.noThanksButton, true);
    Run(_parts.noThanksButton);
}

void UIWin::OnGetIncreaseClick() {
    if (_claimed) return;
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    // Having no advertising at all is treated like a failed advert: the buttons stay usable and
    // the reward stays single.
    if (!_advertisement) {
        Platform::Log::Error(ClassName(), "No advertising to triple the reward with");
        OnGetIncreaseAdFailed();
        return;
    }
    // The screen may be destroyed while the advert runs, so the callbacks hold a Ref and test it
    // instead of using this.
    Platform::Ref<UIWin> self(this);
    _advertisement->ShowRewardedVideo(
        [self] {
            if (self) self->OnGetIncreaseAdWatched();
        },
        [self] {
            if (self) self->OnGetIncreaseAdFailed();
        },
        UIAdvertWait::Hold({_noThanksBtn, _continueBtn, _increaseBtn}), MULTIPLY_PLACEMENT);
}

// Pays nothing itself. It marks the reward as tripled, and the claim that follows applies the
// multiplier.
void UIWin::OnGetIncreaseAdWatched() {
    SetButtonsClickable(true);
    _isIncreased = true;
    // The kept amount has to match what a claim would now pay: a reward of 50 is kept as 150.
    if (_gameplayController) _gameplayController->KeepPendingReward(Reward() * static_cast<float>(REWARD_MULTIPLIER));
    if (_parts.noThanksButton) _parts.noThanksButton->Stop();
    // A pop still under way would grow the triple button back.
    if (_parts.increasedButton) _parts.increasedButton->Stop();
    // The two buttons are shrunk to nothing, not deactivated. OnStartShow brings their size back
    // by running their appearance animations again.
    for (UIElementAnimation* button : {_parts.noThanksButton, _parts.increasedButton})
        if (button) button->GetTransform().SetLocalScale(glm::vec3(0.0f));
    SetObjectActive(_parts.continueButton, true);
    Run(_parts.continueButton);
    if (_rewardCounter) {
        const int reward = static_cast<int>(std::lround(Reward()));
        _rewardCounter->SetFrom(reward);
        _rewardCounter->SetTo(reward * REWARD_MULTIPLIER);
        _rewardCounter->Run();
    }
}

void UIWin::OnGetIncreaseAdFailed() { SetButtonsClickable(true); }

// Serves both "no, thanks" and "continue"; _isIncreased alone decides between the single and the
// triple amount. Setting _claimed first turns a second click into a no-op.
void UIWin::OnClaimClick() {
    if (_claimed) return;
    _claimed = true;
    SetButtonsClickable(false);
    const float amount = Reward() * static_cast<float>(_isIncreased ? REWARD_MULTIPLIER : 1);
    if (_soft)
        _soft->Earn(amount);
    else
        Platform::Log::Error(ClassName(), "No soft currency to pay the reward in");
    // Cleared once the reward is earned, or the next start would pay it a second time.
    if (_gameplayController) _gameplayController->ClearPendingReward();
    // A full reward box opens at once, with no interstitial before it.
    const bool openFillbox = _fillbox && _fillbox->IsFull();
    _isIncreased = false;
    if (openFillbox) {
        Finish(amount, true);
        return;
    }
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        Finish(amount, false);
        return;
    }
    Platform::Ref<UIWin> self(this);
    // Leaving waits for this callback. The amount is captured by value because _isIncreased is
    // already reset and could not reproduce it.
    _advertisement->TryShowInterstitial(
        [self, amount] {
            if (self) self->Finish(amount, false);
        },
        CONTINUE_PLACEMENT, _gameplayController ? _gameplayController->AbsoluteLevelNum() : 1);
}

void UIWin::Finish(float amount, bool openFillbox) {
    // The cast drops the fraction, so a payment of 37.5 is reported as 37.
    if (_gameplayController) _gameplayController->SendAnalytic(static_cast<int>(amount));
    Raise(openFillbox ? "OpenFillbox" : "ToMenu");
    // The reward box's screen offers the prompt when it closes; without the box, the menu does.
    if (!openFillbox && _rateUs) _rateUs->TryRequest(RATE_PLACEMENT);
}

void UIWin::Raise(const char* eventString) {
    if (_dispatcher)
        _dispatcher->Raise(eventString);
    else
        Platform::Log::Error(ClassName(), std::string("No dispatcher to raise ") + eventString);
}
