/*
 * Decides when an upgrade card becomes a free offer. It counts started games, and once enough have
 * passed, CheckElements looks for the dearest upgrade and offers it if the player cannot afford
 * it. Game stops and currency changes trigger that check; a free upgrade runs Reset, which starts
 * the count again.
 */
#include "ui/UIUpgradeElementsController.h"

#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Log.h"
#include "progression/MetaController.h"
#include "progression/currency/CurrencyManager.h"
#include "ui/UIUpgradeElement.h"

void UIUpgradeElementsController::Inject(Platform::Container& container) {
    _metaController = container.Require<MetaController>(ClassName());
    _gameplayController = container.Resolve<GameplayController>();
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
}

// Collected once, so a card added under this object later is not considered.
void UIUpgradeElementsController::Awake() { _upgradeElements = GetComponentsInChildren<UIUpgradeElement>(true); }

void UIUpgradeElementsController::OnEnable() {
    if (_activated) return;
    _activated = true;
    if (_metaController) _upgradedForFree.Reset(_metaController->UpgradedForFree(), [this] { Reset(); });
    if (_gameplayController) {
        // Counts starts and not stops, so the game in progress is already included when its stop
        // triggers the check.
        _gameStarted.Reset(_gameplayController->GameStarted(), [this] { ++_gamesCounter; });
        _gameStopped.Reset(_gameplayController->GameStopped(), [this](StopType) { CheckElements(); });
    }
    if (_currencyManager) _currency = _currencyManager->GetCurrency(SOFT_ID);
    if (_currency) _currencyUpdated.Reset(_currency->Updated(), [this](float) { CheckElements(); });
    CheckElements();
}

void UIUpgradeElementsController::OnDestroy() {
    _upgradedForFree.Release();
    _gameStarted.Release();
    _gameStopped.Release();
    _currencyUpdated.Release();
}

void UIUpgradeElementsController::CheckElements() {
    if (_gamesCounter < _gamesBetweenOffers || !_metaController) return;
    const UpgradeType dearest = _metaController->GetMostExpensiveUpgrade();
    // One running offer on any card blocks a new one, so this loop has to finish before the next
    // begins.
    for (UIUpgradeElement* element : _upgradeElements)
        if (element->IsAdsUsing()) return;
    // If the dearest upgrade is affordable nothing is offered, and no cheaper card takes its
    // place.
    for (UIUpgradeElement* element : _upgradeElements)
        if (element->CurrentType() == dearest && !element->IsAvailable()) element->SetAds(true);
}

void UIUpgradeElementsController::Reset() {
    _gamesCounter = 0;
    for (UIUpgradeElement* element : _upgradeElements) {
        // Must come before UpdateVisual: with the offer still on, SetAvailable would skip a card
        // the player cannot afford and leave it bright.
        element->SetAds(false);
        element->UpdateVisual();
    }
}
