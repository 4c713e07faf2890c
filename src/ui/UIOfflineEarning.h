#pragma once
// The welcome-back offer: the time away, the soft currency it earned, and a small
// game in which an arrow sweeps over multiplier bands. Tapping freezes the arrow;
// watching a rewarded advert then pays the amount times the band under it.
// "No, thanks" pays the plain amount. Whatever is pressed, the offer pays once.
#include <chrono>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

class DigitUIElementAnimation;
class OfflineEarning;
class Section;
class UIArrowSweep;
class UIButton;
class UIElementAnimation;
class UIText;
class UIView;

namespace Platform {
class GameObject;
}
namespace Tessel::Advertisement {
class Advertisement;
}
namespace Tessel::Currency {
class Currency;
class CurrencyManager;
}

class UIOfflineEarning : public Platform::Component {
public:
    static constexpr const char* SOFT_ID = "Soft";
    static constexpr const char* MULTIPLY_PLACEMENT = "offline-earning-multiply";

    struct Parts {
        UIView* view = nullptr;                // the screen itself; hidden until there is an offer
        Platform::GameObject* game = nullptr;  // holds the arrow clip and the bands
        UIText* timeText = nullptr;
        UIText* rewardText = nullptr;  // carries the amount counter
        UIElementAnimation* multButton = nullptr;
        UIElementAnimation* continueButton = nullptr;
        UIElementAnimation* noThanksButton = nullptr;
    };

    UIOfflineEarning() { SetTicks(false, false); }
    explicit UIOfflineEarning(Parts parts) : _parts(parts) { SetTicks(false, false); }

    void ShowReward();
    void OnShowed();
    void OnMultClick();
    void OnContinueClick();
    void OnNoThanksClick();
    void Hide();

    // "hh\H\:mm\M\:ss\S": 05H:03M:09S.
    static std::string FormatTimeSpan(std::chrono::seconds span);
    // The multiplier of the first band holding `t`, else of the last band (1 without bands).
    float GetMult(float t) const;

    float Mult() const { return _mult; }
    bool IsPaid() const { return _paid; }
    bool IsSweeping() const;
    UIArrowSweep* Animator() const { return _animator; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Routine GameRoutine();
    void StartSweep();
    void StopSweep();
    void OnRewardWatched();
    void OnFail();
    void Pay(float amount);

    Parts _parts;
    OfflineEarning* _earning = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    Platform::RoutineHandle _gameRoutine = 0;
    std::vector<Section*> _sections;
    float _mult = 1.0f;
    UIArrowSweep* _animator = nullptr;
    DigitUIElementAnimation* _rewardCounter = nullptr;
    bool _subscribed = false;
    bool _paid = false;
    bool _shownOnce = false;

    Platform::Subscription _rewarded;
    Platform::Subscription _viewShown;
    std::vector<Platform::Subscription> _clicks;
};
