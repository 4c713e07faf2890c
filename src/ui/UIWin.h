#pragma once
// The win screen. When it starts to show it counts the level's soft-currency
// reward up and offers to triple it for a rewarded advert. Claiming pays the
// reward once, reports the battle's finish and then either opens the full reward
// box or, after a possible interstitial, goes back to the menu.
//
// The stage is counted as won before the screen shows, so the reward on offer is
// handed to the battle controller to keep until it is claimed: if the app is
// killed on this screen, the next start pays it.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

class EventUIDispatcher;
class GameplayController;
class IFillboxState;
class MetaController;
class DigitUIElementAnimation;
class UIButton;
class UIElementAnimation;
class UIText;

namespace Tessel::Advertisement {
class Advertisement;
}
namespace Tessel::Currency {
class Currency;
class CurrencyManager;
}
namespace Tessel::Rate {
class RateUs;
}

class UIWin : public Platform::Component {
public:
    static constexpr const char* SOFT_ID = "Soft";
    static constexpr const char* MULTIPLY_PLACEMENT = "multiply_soft_on_win";
    static constexpr const char* CONTINUE_PLACEMENT = "win_continue_click";
    static constexpr const char* RATE_PLACEMENT = "win_not_rated";
    static constexpr int REWARD_MULTIPLIER = 3;

    // The screen's pieces, wired by whoever lays it out. The buttons themselves
    // are found on the objects of the three appearance animations.
    struct Parts {
        UIText* rewardText = nullptr;  // carries the reward counter
        UIText* increasedRewardText = nullptr;
        UIText* increaseRewardLabelText = nullptr;
        UIElementAnimation* increasedButton = nullptr;
        UIElementAnimation* noThanksButton = nullptr;
        UIElementAnimation* continueButton = nullptr;
    };

    UIWin() { SetTicks(false, false); }
    explicit UIWin(Parts parts) : _parts(parts) { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;

    void OnStartShow();
    void OnGetIncreaseClick();
    void OnClaimClick();
    // The screen has no exit of its own: leaving goes through a claim.
    void OnExitClick() {}
    void SetClaimText(std::string text);

    bool IsIncreased() const { return _isIncreased; }
    int CompletedLevelNum() const { return _completedLevelNum; }
    // The reward of the level just won, before any multiplier.
    float Reward() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnGetIncreaseAdWatched();
    void OnGetIncreaseAdFailed();
    void SetButtonsClickable(bool clickable);
    void Finish(float amount, bool openFillbox);

    void Raise(const char* eventString);

    Parts _parts;
    DigitUIElementAnimation* _rewardCounter = nullptr;
    UIButton* _noThanksBtn = nullptr;
    UIButton* _continueBtn = nullptr;
    UIButton* _increaseBtn = nullptr;

    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    MetaController* _metaController = nullptr;
    GameplayController* _gameplayController = nullptr;
    IFillboxState* _fillbox = nullptr;
    Tessel::Rate::RateUs* _rateUs = nullptr;
    Tessel::Currency::Currency* _soft = nullptr;

    std::string _claimText;
    int _completedLevelNum = 1;
    bool _isIncreased = false;
    // Set by a claim until the next showing, so a showing pays once whatever calls it.
    bool _claimed = false;
    bool _activated = false;

    Platform::Subscription _showStarted;
    Platform::Subscription _increaseClick;
    Platform::Subscription _noThanksClick;
    Platform::Subscription _continueClick;
};
