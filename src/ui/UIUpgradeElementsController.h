#pragma once
// Turns the dearest upgrade the player cannot afford into a free offer (for a
// rewarded advert) once enough battles have started since the last free upgrade.
// It looks after the cards among its children.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

class GameplayController;
class MetaController;
class UIUpgradeElement;

namespace Tessel::Currency {
class Currency;
class CurrencyManager;
}

class UIUpgradeElementsController : public Platform::Component {
public:
    static constexpr const char* SOFT_ID = "Soft";

    explicit UIUpgradeElementsController(int gamesBetweenOffers = 1) : _gamesBetweenOffers(gamesBetweenOffers) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;

    void CheckElements();
    void Reset();

    int GamesCounter() const { return _gamesCounter; }
    const std::vector<UIUpgradeElement*>& Elements() const { return _upgradeElements; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    int _gamesBetweenOffers;
    MetaController* _metaController = nullptr;
    GameplayController* _gameplayController = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Currency::Currency* _currency = nullptr;
    std::vector<UIUpgradeElement*> _upgradeElements;
    int _gamesCounter = 0;
    bool _activated = false;

    Platform::Subscription _upgradedForFree;
    Platform::Subscription _gameStarted;
    Platform::Subscription _gameStopped;
    Platform::Subscription _currencyUpdated;
};
