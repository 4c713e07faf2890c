#pragma once
// The reward-box screen ("OpenFillbox"): it shows the full box, empties it, and a
// moment later reveals what it gives. A won skin is the player's at once but stays
// locked; watching a rewarded advert releases it (the reward-extraction screen then
// offers to wear it), declining leaves it locked for the store to release later.
// A box opened before it is full keeps its progress and offers only to continue.
// When every skin is owned the screen says so.
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "progression/Reward.h"

class EventUIDispatcher;
class Fillbox;
class GameplayController;
class IAnalytics;
class IRatePrompt;
class RewardExtractor;
class SkinManager;
class TesselSkin;
class UIElementAnimation;
class UIFillbox;
class UIImage;
class UIRewardExtraction;
class UIStoreElement;
class UIText;
class UIView;

namespace Platform {
class GameObject;
}
namespace Tessel::Advertisement {
class Advertisement;
}
namespace Tessel::SkinSystem {
class SkinSystem;
}

class UIFillboxView : public Platform::Component {
public:
    static constexpr const char* RECEIVE_PLACEMENT = "fillbox-receive-skin";
    static constexpr const char* CONTINUE_PLACEMENT = "fillbox-continue-click";
    static constexpr const char* NO_THANKS_PLACEMENT = "fillbox-nothanks-click";
    static constexpr const char* UNLOCK_TYPE = "fillbox";
    static constexpr const char* RATE_PLACEMENT = "win_not_rated";
    static constexpr const char* OPEN_SOUND = "lootbox";
    static constexpr float REVEAL_DELAY = 1.0f;
    static constexpr float GIFT_FADE = 0.4f;
    static constexpr const char* NOT_FULL_HINT = "Win every stage of a level to fill it";

    using ElementFactory = std::function<UIStoreElement&(Platform::GameObject& holder)>;

    struct Parts {
        ElementFactory storeElement;
        Platform::GameObject* storeElementHolder = nullptr;
        Platform::GameObject* noElementsText = nullptr;
        UIImage* giftImage = nullptr;
        UIText* wonText = nullptr;  // names what was won
        UIElementAnimation* continueButton = nullptr;
        UIElementAnimation* receiveButton = nullptr;
        UIElementAnimation* noThanksButton = nullptr;
        UIFillbox* uiFillbox = nullptr;
        // Shown with the received skins; without one they are worn at once.
        UIRewardExtraction* extraction = nullptr;
        float tileSpacing = 140.0f;
    };

    UIFillboxView() { SetTicks(false, false); }
    explicit UIFillboxView(Parts parts) : _parts(std::move(parts)) { SetTicks(false, false); }

    // Scene set-up: the screen that shows received skins.
    void SetExtraction(UIRewardExtraction* extraction) { _parts.extraction = extraction; }

    void OnStartShowing() { Setup(); }
    void OnCompleteShowing();
    void OnReceiveClick();
    void OnContinueClick();
    void OnNoThanksClick();
    void Setup();

    bool FillboxWasFull() const { return _fillboxWasFull; }
    bool IsThereContent() const { return _isThereContent; }
    // The skins revealed by the last opening.
    const std::vector<TesselSkin*>& WonSkins() const { return _won; }
    bool IsRevealed() const { return _revealed; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Reveal();
    void OnRewarded();
    void Leave(const char* placement);
    void ShowNothingToGive();
    void SetButtonsClickable(bool clickable);

    Parts _parts;
    Fillbox* _fillbox = nullptr;
    RewardExtractor* _rewardExtractor = nullptr;
    SkinManager* _skinManager = nullptr;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    GameplayController* _gameplayController = nullptr;
    IRatePrompt* _rateUs = nullptr;
    IAnalytics* _analytics = nullptr;

    std::vector<UIStoreElement*> _elements;
    std::vector<TesselSkin*> _won;
    bool _fillboxWasFull = false;
    bool _isThereContent = false;
    bool _revealed = false;
    bool _received = false;
    bool _leaving = false;
    int _opening = 0;

    Platform::Subscription _showStarted;
    Platform::Subscription _shown;
    std::vector<Platform::Subscription> _clicks;
};
