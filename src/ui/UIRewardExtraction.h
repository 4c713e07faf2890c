#pragma once
// The screen of a skin won from a reward: the skin on its tile, now the player's,
// with twinkling stars; USE wears it, CONTINUE keeps the current look. Both go back
// to the menu. Without a skin among the rewards it says there is nothing new.
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

class EventUIDispatcher;
class Reward;
class SkinManager;
class TesselSkin;
class UIButton;
class UIStoreElement;
class UIText;
class UIView;

namespace Platform {
class GameObject;
}
namespace Tessel::SkinSystem {
class SkinSystem;
}

class UIRewardExtraction : public Platform::Component {
public:
    using ElementFactory = std::function<UIStoreElement&(Platform::GameObject& holder)>;

    struct Parts {
        ElementFactory storeElement;
        Platform::GameObject* storeElementHolder = nullptr;
        Platform::GameObject* noElementsText = nullptr;
        UIView* view = nullptr;     // the screen; hidden until rewards are handed over
        UIText* wonText = nullptr;  // names the skins
        UIButton* useButton = nullptr;
        UIButton* continueButton = nullptr;
        float tileSpacing = 150.0f;
    };

    UIRewardExtraction() { SetTicks(false, false); }
    explicit UIRewardExtraction(Parts parts) : _parts(std::move(parts)) { SetTicks(false, false); }

    void OnRewardOpened(const std::vector<const Reward*>& rewards);
    void OnUseClick();
    void OnContinueClick();

    const std::vector<TesselSkin*>& Skins() const { return _skins; }
    UIStoreElement* Element() const { return _element; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnDestroy() override { _clicks.clear(); }

private:
    Parts _parts;
    SkinManager* _skinManager = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    UIStoreElement* _element = nullptr;
    std::vector<TesselSkin*> _skins;
    bool _left = false;
    std::vector<Platform::Subscription> _clicks;
};
