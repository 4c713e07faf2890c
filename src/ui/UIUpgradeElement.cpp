/*
 * Shows one upgrade card and carries out its purchase, either for soft currency or for a rewarded
 * advert. UpdateVisual reads level, values and price afresh from MetaController, and SetAvailable
 * turns the price check into the card's look. SetAds switches the free offer on and off, and that
 * flag decides which way OnClick goes. The flag also shields the card's look from the price check
 * while the player is short of money, so the order of SetAds and UpdateVisual matters. Inject has
 * to run before OnEnable, which subscribes to what was injected.
 */
#include "ui/UIUpgradeElement.h"

#include <fmt/format.h>

#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "progression/MetaController.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ads/Advertisement.h"
#include "ui/SimpleNotifierPendulum.h"
#include "ui/UIUpgradeNumberFormat.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"

// The card needs no per-frame update: it is redrawn by currency events and direct calls.
UIUpgradeElement::UIUpgradeElement(UpgradeType upgradeType) : _upgradeType(upgradeType) { SetTicks(false, false); }

UIUpgradeElement::UIUpgradeElement(UpgradeType upgradeType, Parts parts)
    : _upgradeType(upgradeType), _parts(std::move(parts)) {
    SetTicks(false, false);
}

// MetaController is required; the others may be missing, so each use of them is guarded by a null
// check.
void UIUpgradeElement::Inject(Platform::Container& container) {
    _metaController = container.Require<MetaController>(ClassName());
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _gameplayController = container.Resolve<GameplayController>();
}

// Stored for later: the background changes at the next ApplyBackground, for example through
// UpdateVisual.
void UIUpgradeElement::SetSprites(std::string activeSprite, std::string disabledSprite) {
    _activeSprite = std::move(activeSprite);
    _disabledSprite = std::move(disabledSprite);
}

void UIUpgradeElement::SetTextColors(glm::vec4 active, glm::vec4 inactive) {
    _activeTextColor = active;
    _inactiveTextColor = inactive;
}

void UIUpgradeElement::Awake() {
    // A button wired in Parts wins; without one, the button on the card's own object is used.
    if (!_parts.upgradeButton) _parts.upgradeButton = GetComponent<UIButton>();
    if (_parts.upgradeButton) _click.Reset(_parts.upgradeButton->Clicked(), [this] { OnClick(); });
}

void UIUpgradeElement::OnEnable() {
    // The setup runs once. Hiding and showing the card again neither subscribes twice nor cancels
    // a running offer.
    if (_activated) return;
    _activated = true;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (_currencyManager) _soft = _currencyManager->GetCurrency(SOFT_ID);
    if (_soft)
        _softUpdated.Reset(_soft->Updated(), [this](float) { UpdateVisual(); });
    else
        Platform::Log::Error(ClassName(), "No soft currency: the card cannot show prices");
    if (_gameplayController) _gameStopped.Reset(_gameplayController->GameStopped(), [this](StopType) { SetAds(false); });
    // The offer is cleared before the redraw, so SetAvailable inside UpdateVisual is free to paint
    // the card by its price.
    SetAds(false);
    UpdateVisual();
}

void UIUpgradeElement::OnDestroy() {
    _softUpdated.Release();
    _gameStopped.Release();
    _click.Release();
    // Looked up with FindService and checked, since the tween manager may not be there at this
    // point. Killing by this matches the tag set in Squash.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

// An enum can hold a number outside its names, for instance through a cast; OnClick checks here
// before it spends or grants anything.
bool UIUpgradeElement::KnownType() const {
    return _upgradeType == UpgradeType::Start || _upgradeType == UpgradeType::Spawn ||
           _upgradeType == UpgradeType::Offline;
}

void UIUpgradeElement::ReportBadType() const {
    Platform::Log::Error(ClassName(), fmt::format("Unknown upgrade type {}", static_cast<int>(_upgradeType)));
}

// Answers from the balance itself, not from the card's look, so an offer the player cannot pay for
// still counts as unavailable. Without a currency the answer is no.
bool UIUpgradeElement::IsAvailable() const { return _soft && _soft->IsEnough(GetCost()); }

// An unknown type falls out of the switch, is logged and costs 0. The three getters below follow
// the same pattern.
float UIUpgradeElement::GetCost() const {
    if (!_metaController) return 0;
    switch (_upgradeType) {
        case UpgradeType::Start: return _metaController->GetStartPopulationCost();
        case UpgradeType::Spawn: return _metaController->GetPopulationRateCost();
        case UpgradeType::Offline: return _metaController->GetOfflineEarningCost();
    }
    ReportBadType();
    return 0;
}

int UIUpgradeElement::GetLevel() const {
    if (!_metaController) return 0;
    switch (_upgradeType) {
        case UpgradeType::Start: return _metaController->PlayerStartPopulationLevel();
        case UpgradeType::Spawn: return _metaController->PlayerSpawnLevel();
        case UpgradeType::Offline: return _metaController->PlayerOfflineLevel();
    }
    ReportBadType();
    return 0;
}

float UIUpgradeElement::GetCurrentValue() const {
    if (!_metaController) return 0;
    switch (_upgradeType) {
        case UpgradeType::Start: return _metaController->GetStartPopulation(PlayerType::First);
        case UpgradeType::Spawn: return _metaController->GetPopulationRate(PlayerType::First);
        case UpgradeType::Offline: return _metaController->GetOfflineEarning();
    }
    ReportBadType();
    return 0;
}

float UIUpgradeElement::GetNextValue() const {
    if (!_metaController) return 0;
    switch (_upgradeType) {
        case UpgradeType::Start: return _metaController->GetNextStartPopulation(PlayerType::First);
        case UpgradeType::Spawn: return _metaController->GetNextPopulationRate(PlayerType::First);
        case UpgradeType::Offline: return _metaController->GetNextOfflineEarning();
    }
    ReportBadType();
    return 0;
}

std::string UIUpgradeElement::AdsPlacement(UpgradeType type) {
    switch (type) {
        case UpgradeType::Start: return "increase_start_population";
        case UpgradeType::Spawn: return "increase_spawn_rate";
        case UpgradeType::Offline: return "increase_offline_earning";
    }
    return {};
}

void UIUpgradeElement::UpdateVisual() {
    const int level = GetLevel();
    const float current = GetCurrentValue();
    const float next = GetNextValue();
    const float cost = GetCost();
    SetAvailable(_soft && _soft->IsEnough(cost));
    if (_parts.valueText) {
        const std::string value = UIUpgradeNumberFormat::UpToTwoDecimals(current);
        // If the formatter returns nothing, the suffix is left out too, so a bare "/h" never
        // appears.
        _parts.valueText->SetText(value.empty() ? value : value + _parts.valueSuffix);
    }
    if (_parts.costText) _parts.costText->SetText(UIUpgradeNumberFormat::General(cost));
    if (_parts.diffText)
        _parts.diffText->SetText(fmt::format("+{}{}", UIUpgradeNumberFormat::Gain(current, next), _parts.valueSuffix));
    if (_parts.levelText) _parts.levelText->SetText(fmt::format("LVL {}", level));
    // Raised last, so listeners find the card's texts and state already up to date.
    _visualUpdated.Raise(*this);
}

void UIUpgradeElement::ApplyBackground(bool active) {
    if (!_parts.backImage) return;
    _parts.backImage->SetSprite(active ? _activeSprite : _disabledSprite);
    _parts.backImage->SetColor(active ? _activeBackColor : _disabledBackColor);
}

// With an offer running there are two outcomes: too little money leaves the card untouched, while
// enough money paints it as affordable and ends the offer, so the card goes back to being bought.
void UIUpgradeElement::SetAvailable(bool isEnough) {
    // A free offer stays clickable and bright while the player cannot pay for it.
    if (_isForAds && !isEnough) return;
    _isAvailable = isEnough;
    if (_parts.upgradeButton) _parts.upgradeButton->SetInteractable(isEnough);
    ApplyBackground(isEnough);
    for (UIText* text : _parts.textToRecolor)
        if (text) text->SetColor(isEnough ? _activeTextColor : _inactiveTextColor);
    if (isEnough) SetAds(false);
}

// Switching on forces the button and colours to the active state whatever the balance is.
// Switching off swaps the captions and stops the wobble but leaves button and colours alone;
// UpdateVisual sets those from the price.
void UIUpgradeElement::SetAds(bool toggle) {
    _isForAds = toggle;
    if (_parts.adsTextObject) _parts.adsTextObject->SetActive(toggle);
    if (_parts.buyTextObject) _parts.buyTextObject->SetActive(!toggle);
    ShowAdsFx(toggle);
    if (toggle) {
        if (_parts.upgradeButton) _parts.upgradeButton->SetInteractable(true);
        ApplyBackground(true);
        // An offer reads as available, so its captions take the active tint with the background.
        for (UIText* text : _parts.textToRecolor)
            if (text) text->SetColor(_activeTextColor);
    }
}

void UIUpgradeElement::ShowAdsFx(bool toggle) {
    if (!_parts.notifierPendulum) return;
    if (toggle)
        _parts.notifierPendulum->StartFx(3.0f, 3);
    else
        _parts.notifierPendulum->StopFx();
}

void UIUpgradeElement::Squash() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // A quick second click stops the first squash before starting its own, so two never fight over
    // the scale. The last step goes to exactly 1, so the card recovers its size even if it was
    // stopped midway.
    tweens.Kill(this);
    Platform::Transform& transform = GetTransform();
    tweens.Sequence()
        .Append(tweens.Scale(transform, glm::vec3(1.15f, 0.75f, 1.0f), 0.1f))
        .Append(tweens.Scale(transform, glm::vec3(1.0f), 0.1f))
        .SetTag(this)
        .SetLink(*this);
}

// The card squashes on any click, even one that then leads nowhere. After that the offer flag
// picks the path: a paid Increase, or an advert that leads to IncreaseFree.
void UIUpgradeElement::OnClick() {
    Squash();
    if (!KnownType()) {
        ReportBadType();
        return;
    }
    if (!_metaController) return;
    if (!_isForAds) {
        _metaController->Increase(_upgradeType);
        return;
    }
    // Looked up again at the click, in case the service did not exist yet when Inject ran.
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        Platform::Log::Error(ClassName(), "No advertising to watch a free upgrade with");
        return;
    }
    // The callback may run long after the click, so it captures the controller through a checked
    // Ref and the type by value, and not this: the card may be gone by then.
    Platform::Ref<MetaController> meta(_metaController);
    const UpgradeType type = _upgradeType;
    // The free upgrade is granted only on a watched advert; a failed or closed one leaves the offer.
    _advertisement->ShowRewardedVideo(
        [meta, type] {
            if (meta) meta->IncreaseFree(type);
        },
        nullptr, nullptr, AdsPlacement(type));
    // Runs right after the request. Nothing here ends the offer; that is left to SetAds(false).
    UpdateVisual();
}
