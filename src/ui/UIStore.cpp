/*
 * Runs the skin store: pages of tiles, a preview, the offer buttons and the purchases behind them.
 * Opening a page turns its skins into tiles, and selecting a tile previews the skin, then wears it
 * or asks for an advert if the state allows. A purchase gives the skin, refreshes the tiles and
 * then takes the price. UpdateActions alone decides which offer is visible, from the selected
 * skin, the balance and whether an advert is pending. The first enable does the set-up; later
 * showings refill and refresh.
 */
#include "ui/UIStore.h"

#include <fmt/format.h>

#include <algorithm>

#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "progression/currency/CurrencyManager.h"
#include "progression/currency/Economy.h"
#include "services/ads/Advertisement.h"
#include "services/analytics/IAnalytics.h"
#include "skins/ISkinProgress.h"
#include "skins/SkinKinds.h"
#include "skins/SkinManager.h"
#include "skins/SkinSystem.h"
#include "ui/SkinUnlockAnalytics.h"
#include "ui/UIPageButton.h"
#include "ui/UIPreviewer.h"
#include "ui/UIStoreElement.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

void SetShown(UIButton* button, bool shown) {
    if (button) button->GetGameObject().SetActive(shown);
}

}  // namespace

void UIStore::Inject(Platform::Container& container) {
    // Only the skin system is required by name. The other services may be null, and the code that
    // uses them tests for that.
    _skinSystem = container.Require<Tessel::SkinSystem::SkinSystem>(ClassName());
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    _economy = container.Resolve<Tessel::Currency::Economy>();
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _skinManager = container.Resolve<SkinManager>();
    _progress = container.Resolve<ISkinProgress>();
    _analytics = container.Resolve<IAnalytics>();
    _dispatcher = container.Resolve<EventUIDispatcher>();
}

void UIStore::Awake() {
    // Buttons left out of the parts are skipped, so a layout may omit any of them.
    const auto bind = [this](UIButton* button, void (UIStore::*handler)()) {
        if (button) _clicks.emplace_back(button->Clicked(), [this, handler] { (this->*handler)(); });
    };
    bind(_parts.buyButton, &UIStore::OnBuyButtonClick);
    bind(_parts.adsBuyButton, &UIStore::OnWatchAdsAndBuyButtonClick);
    bind(_parts.addSoftButton, &UIStore::OnAddSoftClicked);
    bind(_parts.closeButton, &UIStore::Close);
    // A page closed with the store is filled again when the store opens.
    if (auto* view = GetComponent<UIView>())
        _showStarted.Reset(view->ShowStarted(), [this] { OnShowStarted(); });
}

void UIStore::OnShowStarted() {
    // Before the first OnEnable there is nothing to refresh, and that call fills the page itself.
    if (!_started) return;
    // OpenPage returns early while the page is still filled, so tiles are rebuilt only after Close
    // has cleared them.
    OpenLastActivePage();
    // Marks and highlight animate again: hiding the store stopped their tweens.
    if (_selectedInTab) _selectedInTab->Select();
    UpdateAll();
    UpdateTabAlert();
}

void UIStore::OnEnable() {
    // Enabling happens again whenever the object is switched back on, but the set-up and the
    // currency subscription must happen once.
    if (_started) return;
    _started = true;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (_currencyManager) _soft = _currencyManager->GetCurrency(SOFT_ID);
    if (_soft) _currencyUpdated.Reset(_soft->Updated(), [this](float delta) { OnCurrencyUpdated(delta); });
    // The fallback of 175 has to match the one in OnAddCurrencyWatched, or the caption would
    // promise a different sum from the one earned.
    if (_parts.addCurrencyText)
        _parts.addCurrencyText->SetText(
            fmt::format("<sprite=0>+{}", _economy ? _economy->AddCurrencyAmount() : 175));
    Initialize();
}

void UIStore::OnDestroy() {
    // The handlers capture this store, so they are let go before it is gone.
    _currencyUpdated.Release();
    _clicks.clear();
    _showStarted.Release();
}

void UIStore::Initialize() {
    Clear();
    for (std::size_t i = 0; i < _parts.pageButtons.size(); ++i)
        if (_parts.pageButtons[i]) _parts.pageButtons[i]->Select(static_cast<int>(i) == _currentPage);
    // The colour is found before the page opens because Fill passes it to each new tile. The first
    // colour skin among the current ones wins.
    _currentColor = nullptr;
    if (_skinSystem)
        for (Tessel::SkinSystem::Skin* skin : _skinSystem->Current())
            if (auto* color = dynamic_cast<ColorSkin*>(skin); color && !_currentColor) _currentColor = color;
    OpenLastActivePage();
    UpdateTabAlert();
}

void UIStore::OpenLastActivePage() {
    OpenPage(_currentPage, true);
    if (_parts.previewer) _parts.previewer->FillDefault();
}

std::vector<TesselSkin*> UIStore::SkinsOfPage(int index) const {
    std::vector<TesselSkin*> skins;
    // A bad index or a missing skin system gives an empty list, which callers treat as a page
    // without skins.
    if (!_skinSystem || index < 0 || index >= PageCount()) return skins;
    for (Tessel::SkinSystem::Skin* skin :
         _skinSystem->GetSkins(_parts.filters[static_cast<std::size_t>(index)]))
        if (auto* tessel = dynamic_cast<TesselSkin*>(skin)) skins.push_back(tessel);
    return skins;
}

void UIStore::OpenPage(int index, bool withoutEffect) {
    if (index < 0 || index >= PageCount()) {
        Platform::Log::Error(ClassName(), fmt::format("No store page {}", index));
        return;
    }
    // Both conditions count: after Clear the index is still the same, yet the page has to be built
    // again.
    if (index == _currentPage && _isFilled) return;
    for (std::size_t i = 0; i < _parts.pageButtons.size(); ++i)
        if (_parts.pageButtons[i]) _parts.pageButtons[i]->Select(static_cast<int>(i) == index);
    std::vector<TesselSkin*> skins = SkinsOfPage(index);
    Clear();
    Fill(std::move(skins), withoutEffect);
    _currentPage = index;
    // Needed even after Fill: if no skin of this page is worn, nothing was selected, and the
    // buttons would still describe the skin chosen on the last page.
    UpdateActions();
}

void UIStore::Clear() {
    if (_parts.content) {
        // Hidden at once: destruction waits for the end of the frame.
        for (Platform::Transform* child : _parts.content->GetTransform().Children()) {
            child->GetGameObject().SetActive(false);
            GetEngine().Destroy(child->GetGameObject());
        }
    }
    // These pointers lead to tiles about to be destroyed, so they are dropped at once. The page
    // index and the colour stay, which lets the store reopen where it was left.
    _elements.clear();
    _selectedInTab = nullptr;
    _isFilled = false;
}

void UIStore::Fill(std::vector<TesselSkin*> skins, bool withoutEffect) {
    // Released skins first; catalogue order holds within each group.
    std::stable_sort(skins.begin(), skins.end(), [](const TesselSkin* a, const TesselSkin* b) {
        // With locked A, released B, locked C and released D, the order becomes B, D, A, C.
        return !a->IsLocked() && b->IsLocked();
    });
    // Each tile gets one step more delay than the one before, and the first already waits a single
    // step.
    float delay = _fillingDelay;
    // At least one column, since the index is divided by this number below.
    const int columns = std::max(1, _parts.columns);
    for (TesselSkin* skin : skins) {
        if (!_parts.content || !_parts.elementTemplate) break;
        UIStoreElement& tile = _parts.elementTemplate(*_parts.content);
        const int index = static_cast<int>(_elements.size());
        // Fills row by row: with 3 columns, index 4 lands in column 1 of row 1, counting from 0.
        const glm::vec2 cell(static_cast<float>(index % columns), static_cast<float>(index / columns));
        tile.GetTransform().SetLocalPosition({_parts.gridOrigin + cell * _parts.gridStep, 0.0f});
        tile.Initialize(*skin, _currentColor, *this, delay, withoutEffect);
        _elements.push_back(&tile);
        ++_fillCount;
        // The tile is already in _elements, so the status updates set off by the selection reach
        // it too. If several worn skins share the page, the last one stays selected.
        if (_skinSystem && _skinSystem->IsSelected(*skin)) SelectElement(tile);
        delay += _fillingDelay;
    }
    _isFilled = true;
}

UIStoreElement* UIStore::ElementOf(const std::string& skinId) const {
    // Searches the open page only; a skin on another page gives null.
    for (UIStoreElement* element : _elements)
        if (element->Skin() && element->Skin()->Id() == skinId) return element;
    return nullptr;
}

void UIStore::SelectElement(UIStoreElement& element) {
    if (_selectedInTab && _selectedInTab != &element) _selectedInTab->Deselect();
    // Set before the updates below, because they read the selection from this field.
    _selectedInTab = &element;
    element.Select();
    // Only a colour the player owns and has released is kept for the tiles; looking at another one
    // leaves it unchanged.
    if (auto* color = dynamic_cast<ColorSkin*>(element.Skin());
        color && color->IsAvailable() && !color->IsLocked())
        _currentColor = color;
    UpdateSelections();
    UpdateAll();
}

bool UIStore::CanGetByLevel(const TesselSkin& skin) const {
    // Without a progress service the player counts as level 1, so a skin that opens at level 2
    // stays out of reach.
    return skin.PlayerLevelUnlock() <= (_progress ? _progress->AbsoluteLevelNum() : 1);
}

void UIStore::Equip(TesselSkin& skin) {
    if (!_skinSystem) return;
    _skinSystem->SelectSkin(skin);
    if (_skinManager) _skinManager->SelectSkins();
}

// Acts on the selected skin by its state: one not owned is only previewed, one owned but locked
// asks for an advert, and one owned and released is worn at once.
void UIStore::UpdateSelections() {
    if (!_selectedInTab || !_selectedInTab->Skin()) return;
    TesselSkin& skin = *_selectedInTab->Skin();
    if (_parts.previewer) _parts.previewer->SelectSkin(&skin);
    if (!skin.IsAvailable()) return;  // shown, not worn: it is not the player's yet
    if (skin.IsLocked()) {
        // The callback keeps the skin itself, not the selection, so the advert releases this skin
        // even if another tile is chosen before it ends.
        TesselSkin* locked = &skin;
        RequestRewarded(UNLOCK_PLACEMENT, [locked](UIStore& store) { store.UnlockAndSelectSkin(*locked); });
        return;
    }
    Equip(skin);
}

void UIStore::UnlockAndSelectSkin(TesselSkin& skin) {
    // A repeated answer for the same skin stops here, so the unlock is reported to analytics once.
    if (!skin.IsLocked()) return;
    skin.SetLocked(false);
    SkinUnlockAnalytics::Send(_analytics, skin, UNLOCK_IN_STORE_TYPE);
    Equip(skin);
    if (auto* color = dynamic_cast<ColorSkin*>(&skin)) _currentColor = color;
    RefreshAfterChange();
}

void UIStore::OnBuyButtonClick() {
    if (!_selectedInTab || !_selectedInTab->Skin() || !_soft) return;
    TesselSkin& skin = *_selectedInTab->Skin();
    // An owned skin is never sold twice, and none before its level.
    if (skin.IsAvailable() || !skin.IsCostSoft() || !CanGetByLevel(skin)) return;
    // The button is already disabled when the balance is short, but the purchase does not rely on
    // that.
    if (!_soft->IsEnough(static_cast<float>(skin.Cost()))) return;
    // The skin is given before the price is taken, so any currency update raised by Spend finds it
    // already owned.
    OpenCurrent(skin, BUY_UNLOCK_TYPE);
    _soft->Spend(static_cast<float>(skin.Cost()));
}

void UIStore::OnWatchAdsAndBuyButtonClick() {
    if (!_selectedInTab || !_selectedInTab->Skin()) return;
    TesselSkin* skin = _selectedInTab->Skin();
    // The same button releases a locked skin.
    if (skin->IsAvailable() && skin->IsLocked()) {
        // For a locked skin this leads to the unlock advert, with its own placement, instead of a
        // purchase.
        UpdateSelections();
        return;
    }
    // Price is not asked about here, because this path serves both skins that cost no soft
    // currency and skins whose price is not fully covered.
    if (skin->IsAvailable() || !CanGetByLevel(*skin)) return;
    RequestRewarded(BUY_WITH_ADS_PLACEMENT,
                    [skin](UIStore& store) { store.OnWatchAdsAndBuySkinWatched(*skin); });
}

void UIStore::OnWatchAdsAndBuySkinWatched(TesselSkin& skin) {
    // If the skin became the player's while the advert ran, it is neither given nor charged for
    // again.
    if (skin.IsAvailable()) return;
    // For a price of 500 and a balance of 430, the charge below is 430 and leaves 0; with a
    // balance of 600 it is 500. A negative balance counts as 0.
    OpenCurrent(skin, BUY_WITH_ADS_UNLOCK_TYPE);
    // The advert makes up what is missing of the price; it never takes more than the price.
    if (_soft) _soft->Spend(std::min(static_cast<float>(skin.Cost()), std::max(0.0f, _soft->Amount())));
}

void UIStore::OpenCurrent(TesselSkin& skin, const std::string& placement) {
    skin.SetAvailable(true);
    SkinUnlockAnalytics::Send(_analytics, skin, placement);
    // A skin that is still locked becomes the player's but is not worn; UpdateActions then offers
    // to unlock it.
    if (!skin.IsLocked()) {
        Equip(skin);
        if (auto* color = dynamic_cast<ColorSkin*>(&skin)) _currentColor = color;
    }
    RefreshAfterChange();
}

void UIStore::OnAddSoftClicked() {
    RequestRewarded(ADD_SOFT_PLACEMENT, [](UIStore& store) { store.OnAddCurrencyWatched(); });
}

void UIStore::OnAddCurrencyWatched() {
    if (_soft) _soft->Earn(static_cast<float>(_economy ? _economy->AddCurrencyAmount() : 175));
}

// Shows a rewarded advert for the placement and runs onWatched through the first callback only.
// The last callback makes the buttons clickable again.
void UIStore::RequestRewarded(const char* placement, std::function<void(UIStore&)> onWatched) {
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    // Leaves before the buttons are blocked, as no callback would come to free them.
    if (!_advertisement) {
        Platform::Log::Error(ClassName(), fmt::format("No advertising for {}", placement));
        return;
    }
    // The store's buttons wait for the answer, so one advert is asked for at a time.
    SetClickable(false);
    // The answer may arrive after the store is destroyed. Both callbacks test this reference,
    // where a captured this pointer would dangle.
    Platform::Ref<UIStore> self(this);
    // The buttons are blocked before this call, so a callback that comes back from inside it can
    // still free them last.
    _advertisement->ShowRewardedVideo(
        [self, onWatched = std::move(onWatched)] {
            if (self) onWatched(*self);
        },
        nullptr,
        [self] {
            if (self) self->SetClickable(true);
        },
        placement);
}

void UIStore::SetClickable(bool clickable) {
    // Kept as a flag because UpdateActions also runs on currency and selection changes, and would
    // otherwise enable the buttons while the advert is still pending.
    _waitingForAdvert = !clickable;
    UpdateActions();
}

// The size of the change is ignored: tiles and buttons read the state afresh.
void UIStore::OnCurrencyUpdated(float) {
    UpdateAll();
    UpdateTabAlert();
}

void UIStore::RefreshAfterChange() {
    if (_parts.previewer) _parts.previewer->FillDefault();
    // A skin's own state has changed here, so tiles redo their look as well as their status; for a
    // mere change of balance UpdateAll is enough.
    for (UIStoreElement* element : _elements) element->SetVisual();
    UpdateAll();
    UpdateTabAlert();
}

void UIStore::UpdateAll() {
    for (UIStoreElement* element : _elements) element->UpdateStatus();
    UpdateActions();
}

void UIStore::UpdateTabAlert() {
    for (std::size_t i = 0; i < _parts.pageButtons.size(); ++i) {
        if (!_parts.pageButtons[i]) continue;
        // Every page is examined, not just the open one, so a button can point to an owned but
        // locked skin elsewhere in the store.
        const std::vector<TesselSkin*> skins = SkinsOfPage(static_cast<int>(i));
        const bool anyLocked = std::any_of(skins.begin(), skins.end(), [](const TesselSkin* skin) {
            return skin->IsAvailable() && skin->IsLocked();
        });
        _parts.pageButtons[i]->UpdateAlert(anyLocked);
    }
}

// What the selected skin offers: a price to pay, an advert to watch, or its state.
void UIStore::UpdateActions() {
    // The order of the tests matters: ownership comes before level and price, so an owned skin is
    // never offered for sale. Each branch yields exactly one result: a status text, the buy button
    // or the advert button.
    const TesselSkin* skin = _selectedInTab ? _selectedInTab->Skin() : nullptr;
    bool buy = false, adsBuy = false;
    std::string status;
    if (!skin) {
        status = "Choose a skin";
    } else if (skin->IsAvailable() && skin->IsLocked()) {
        adsBuy = true;
        if (_parts.adsBuyText) _parts.adsBuyText->SetText("UNLOCK");
    } else if (skin->IsAvailable()) {
        status = _skinSystem && _skinSystem->IsSelected(*skin) ? "EQUIPPED" : "OWNED";
    } else if (!CanGetByLevel(*skin)) {
        status = fmt::format("Unlocks at level {}", skin->PlayerLevelUnlock());
    } else if (!skin->IsCostSoft()) {
        adsBuy = true;
        if (_parts.adsBuyText) _parts.adsBuyText->SetText("GET FOR AN AD");
    } else {
        // Say the price is 500 and the balance 450: if the economy accepts the gap, the advert
        // button shows the price with "+ AD". If it does not, the buy button appears but stays
        // disabled.
        const float price = static_cast<float>(skin->Cost());
        // Nearly there: an advert makes up the rest, and the price is paid with it.
        if (_soft && !_soft->IsEnough(price) && _economy && _economy->IsEnoughWithLimit(skin->Cost())) {
            adsBuy = true;
            if (_parts.adsBuyText) _parts.adsBuyText->SetText(fmt::format("{}<sprite=0> + AD", skin->Cost()));
        } else {
            buy = true;
            if (_parts.buyText) _parts.buyText->SetText(fmt::format("BUY {}<sprite=0>", skin->Cost()));
            if (_parts.buyButton) _parts.buyButton->SetInteractable(_soft && _soft->IsEnough(price));
        }
    }
    SetShown(_parts.buyButton, buy);
    SetShown(_parts.adsBuyButton, adsBuy);
    for (UIButton* button : {_parts.adsBuyButton, _parts.addSoftButton})
        if (button) button->SetInteractable(!_waitingForAdvert);
    // Has to follow the price check, which may just have enabled the buy button.
    if (_waitingForAdvert && _parts.buyButton) _parts.buyButton->SetInteractable(false);
    if (_parts.statusText) {
        // An empty status hides the label, which is the case whenever a button is on offer.
        _parts.statusText->GetGameObject().SetActive(!status.empty());
        _parts.statusText->SetText(status);
    }
}

void UIStore::Close() {
    // Emptying the page marks it as not filled, which makes the next showing build its tiles
    // again.
    Clear();
    if (_dispatcher)
        _dispatcher->Raise(CLOSE_EVENT);
    else
        Platform::Log::Error(ClassName(), "No dispatcher to close the store with");
}
