/*
 * Runs the lose screen from payment to exit. Awake ties OnStartShow to the view, and OnEnable
 * finds the currency and connects the buttons, so both must have run before a showing can pay and
 * be left. Each showing resets the exit state, pays the share and reports it. Leaving goes through
 * the advertising service when there is one, and ends with the dispatcher raising the menu event.
 */
#include "ui/UILose.h"

#include <string>

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelSystem.h"
#include "platform/Container.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "progression/MetaController.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ads/Advertisement.h"
#include "ui/UIAdvertWait.h"
#include "ui/UIElementAnimation.h"
#include "ui/UIUpgradeNumberFormat.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

void UILose::Inject(Platform::Container& container) {
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    // The container's manager is preferred; the global instance stands in, and OnEnable tries it
    // once more in case it did not exist yet.
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    _levelSystem = container.Resolve<LevelSystem>();
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
    _metaController = container.Require<MetaController>(ClassName());
    _gameplayController = container.Require<GameplayController>(ClassName());
}

void UILose::Awake() {
    // The view must be on this same object, or no showing triggers the payment.
    if (auto* view = GetComponent<UIView>()) _showStarted.Reset(view->ShowStarted(), [this] { OnStartShow(); });
}

void UILose::OnEnable() {
    // Enabling can happen many times, while the currency lookup and the click subscriptions are
    // needed once.
    if (_activated) return;
    _activated = true;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (_currencyManager) _soft = _currencyManager->GetCurrency(SOFT_ID);
    if (_parts.continueAnimation) _continueBtn = _parts.continueAnimation->GetComponent<UIButton>();
    if (_continueBtn) _continueClick.Reset(_continueBtn->Clicked(), [this] { OnExitClick(); });
    if (_parts.saveButton) _saveClick.Reset(_parts.saveButton->Clicked(), [this] { OnSaveClick(); });
}

void UILose::OnDestroy() {
    _showStarted.Release();
    _continueClick.Release();
    _saveClick.Release();
}

void UILose::OnStartShow() {
    // The same screen object serves later defeats, so the lock and the waiting state left by the
    // previous exit are cleared here.
    _leaving = false;
    if (_continueBtn) _continueBtn->SetWaiting(false);
    if (_parts.continueAnimation) {
        _parts.continueAnimation->GetGameObject().SetActive(true);
        _parts.continueAnimation->Run();
    }
    // The level just lost: the battle controller does not advance on a loss.
    const int level = _gameplayController ? _gameplayController->AbsoluteLevelNum() : 1;
    // A level reward of 200 with a lose multiplier of 0.25 pays 50. Without a meta controller the
    // share is 0 and the screen still works.
    const float amount = _metaController ? _metaController->GetReward(level) * _metaController->LoseMultiplier() : 0.0f;
    _paidAmount = amount;
    if (_parts.rewardText) _parts.rewardText->SetText(UIUpgradeNumberFormat::General(amount) + " <sprite=0>");
    if (_soft)
        _soft->Earn(amount);
    else
        Platform::Log::Error(ClassName(), "No soft currency to pay the loss share in");
    // The report takes a whole number, so the cast drops the fraction: 37.5 is reported as 37.
    if (_gameplayController) _gameplayController->SendAnalytic(static_cast<int>(amount));
}

void UILose::OnSaveClick() {
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        Platform::Log::Error(ClassName(), "No advertising to keep the rating with");
        return;
    }
    // The advert's callback may arrive after this screen is destroyed, so it holds a Ref and
    // checks it instead of capturing a bare this.
    Platform::Ref<UILose> self(this);
    _advertisement->ShowRewardedVideo(
        [self] {
            if (self && self->_parts.continueAnimation) self->_parts.continueAnimation->Run();
        },
        nullptr, UIAdvertWait::Hold({_parts.saveButton, _continueBtn}), SAVE_PLACEMENT);
}

void UILose::OnExitClick() {
    // A second click while the interstitial is pending must not start another exit. OnStartShow
    // lifts the lock.
    if (_leaving) return;
    _leaving = true;
    if (_continueBtn) _continueBtn->SetWaiting(true);
    const int levelNum = _levelSystem ? _levelSystem->LevelNum() : 0;
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        // With no advertising service there is no callback to wait for, so the menu event goes out
        // directly.
        Raise("ToMenu");
        return;
    }
    Platform::Ref<UILose> self(this);
    _advertisement->TryShowInterstitial(
        [self] {
            // The menu event waits for the service's callback, so the screen is not left while the
            // interstitial is still being handled.
            if (self) self->Raise("ToMenu");
        },
        EXIT_PLACEMENT, levelNum);
}

void UILose::Raise(const char* eventString) {
    if (_dispatcher)
        _dispatcher->Raise(eventString);
    else
        Platform::Log::Error(ClassName(), std::string("No dispatcher to raise ") + eventString);
}
