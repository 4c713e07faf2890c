#pragma once
// The lose screen. When it starts to show it pays the loss share of the level's
// reward at once and reports the battle's finish; the player may watch a
// rewarded advert to keep their rating, and leaves through a possible
// interstitial back to the menu.
#include "platform/Component.h"
#include "platform/Event.h"

class EventUIDispatcher;
class GameplayController;
class LevelSystem;
class MetaController;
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

class UILose : public Platform::Component {
public:
    static constexpr const char* SOFT_ID = "Soft";
    static constexpr const char* SAVE_PLACEMENT = "save_rating_on_lose";
    static constexpr const char* EXIT_PLACEMENT = "lose";

    // The screen's pieces, wired by whoever lays it out. The continue button is
    // found on the object of its appearance animation.
    struct Parts {
        UIElementAnimation* continueAnimation = nullptr;
        UIText* rewardText = nullptr;
        UIButton* saveButton = nullptr;
    };

    UILose() { SetTicks(false, false); }
    explicit UILose(Parts parts) : _parts(parts) { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;

    void OnStartShow();
    void OnSaveClick();
    void OnExitClick();

    // What the last showing paid.
    float PaidAmount() const { return _paidAmount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Raise(const char* eventString);

    Parts _parts;
    UIButton* _continueBtn = nullptr;

    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    LevelSystem* _levelSystem = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    MetaController* _metaController = nullptr;
    GameplayController* _gameplayController = nullptr;
    Tessel::Currency::Currency* _soft = nullptr;

    float _paidAmount = 0;
    // Set once the player leaves, until the next showing, so "ToMenu" is raised once.
    bool _leaving = false;
    bool _activated = false;

    Platform::Subscription _showStarted;
    Platform::Subscription _continueClick;
    Platform::Subscription _saveClick;
};
