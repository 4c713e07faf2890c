#pragma once
// One upgrade card of the menu: the upgrade's level, its current value, the gain
// of the next level and its price in soft currency. The card can be bought when
// the player can afford it; the offer controller can also turn it into a free
// offer, which wobbles, shows an advert caption and upgrades for a rewarded advert.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "progression/UpgradeType.h"

class GameplayController;
class MetaController;
class SimpleNotifierPendulum;
class UIButton;
class UIImage;
class UIText;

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

class UIUpgradeElement : public Platform::Component {
public:
    static constexpr const char* SOFT_ID = "Soft";

    // The card's pieces, wired by whoever lays the card out. Any may be null.
    struct Parts {
        UIImage* backImage = nullptr;
        UIText* valueText = nullptr;
        UIText* levelText = nullptr;
        UIText* costText = nullptr;
        UIText* diffText = nullptr;
        UIButton* upgradeButton = nullptr;
        Platform::GameObject* buyTextObject = nullptr;
        Platform::GameObject* adsTextObject = nullptr;
        SimpleNotifierPendulum* notifierPendulum = nullptr;
        std::vector<UIText*> textToRecolor;
        // Put after the value and the gain: the unit of what the upgrade gives ("/h").
        std::string valueSuffix;
    };

    explicit UIUpgradeElement(UpgradeType upgradeType = UpgradeType::Start);
    UIUpgradeElement(UpgradeType upgradeType, Parts parts);

    void Inject(Platform::Container& container) override;

    Platform::Event<UIUpgradeElement&>& VisualUpdated() { return _visualUpdated; }

    UpgradeType CurrentType() const { return _upgradeType; }
    bool IsAdsUsing() const { return _isForAds; }
    // Whether the player can afford the card right now.
    bool IsAvailable() const;
    const Parts& GetParts() const { return _parts; }

    void SetSprites(std::string activeSprite, std::string disabledSprite);
    void SetTextColors(glm::vec4 active, glm::vec4 inactive);

    void OnClick();
    void UpdateVisual();
    void SetAds(bool toggle);
    void SetAvailable(bool isEnough);
    void ShowAdsFx(bool toggle);

    float GetCost() const;
    int GetLevel() const;
    float GetCurrentValue() const;
    float GetNextValue() const;

    // The placement a free offer of the type asks a rewarded advert with (empty for an unknown type).
    static std::string AdsPlacement(UpgradeType type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool KnownType() const;
    void ReportBadType() const;
    void Squash();
    void ApplyBackground(bool active);

    UpgradeType _upgradeType;
    Parts _parts;
    std::string _activeSprite = "button_base";
    std::string _disabledSprite = "button_base";
    glm::vec4 _activeTextColor{1.0f};
    glm::vec4 _inactiveTextColor{0.55f, 0.55f, 0.6f, 1.0f};
    glm::vec4 _activeBackColor{0.27f, 0.62f, 0.95f, 1.0f};
    glm::vec4 _disabledBackColor{0.42f, 0.44f, 0.5f, 1.0f};

    MetaController* _metaController = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    GameplayController* _gameplayController = nullptr;
    Tessel::Currency::Currency* _soft = nullptr;

    bool _isForAds = false;
    bool _isAvailable = false;
    bool _activated = false;

    Platform::Event<UIUpgradeElement&> _visualUpdated;
    Platform::Subscription _click;
    Platform::Subscription _softUpdated;
    Platform::Subscription _gameStopped;
};
