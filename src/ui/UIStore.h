#pragma once
// The skin store: pages of the catalogue (one tab each), a tile per skin, the
// animated preview of the player's look, and the ways to get a skin: buy it with
// soft currency, watch an advert for it (making up the rest of a price the player
// nearly has), release a locked one with an advert, or earn currency for an advert.
// Selecting an owned, released skin equips it at once; any other skin is only
// previewed. The store keeps its page while it lives.
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "skins/Filter.h"

class ColorSkin;
class IAnalytics;
class ISkinProgress;
class SkinManager;
class TesselSkin;
class UIButton;
class UIPageButton;
class UIPreviewer;
class UIStoreElement;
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
class Economy;
}  // namespace Tessel::Currency
namespace Tessel::SkinSystem {
class SkinSystem;
}
class EventUIDispatcher;

class UIStore : public Platform::Component {
public:
    static constexpr const char* SOFT_ID = "Soft";
    static constexpr const char* UNLOCK_PLACEMENT = "unlock_skin_in_store";
    static constexpr const char* BUY_WITH_ADS_PLACEMENT = "buy_skin_with_rewarded";
    static constexpr const char* ADD_SOFT_PLACEMENT = "add_soft_in_store";
    static constexpr const char* BUY_UNLOCK_TYPE = "specific_currency";
    static constexpr const char* BUY_WITH_ADS_UNLOCK_TYPE = "specific_currency_ads";
    static constexpr const char* UNLOCK_IN_STORE_TYPE = "unlock_in_store";
    // The UI event that leaves the store.
    static constexpr const char* CLOSE_EVENT = "Back";

    using ElementFactory = std::function<UIStoreElement&(Platform::GameObject& content)>;

    struct Parts {
        std::vector<UIPageButton*> pageButtons;  // same order as filters
        std::vector<Tessel::SkinSystem::Filter> filters;
        Platform::GameObject* content = nullptr;
        ElementFactory elementTemplate;
        UIText* addCurrencyText = nullptr;
        UIPreviewer* previewer = nullptr;
        // Tiles are laid out in rows of `columns`, the first centred on `gridOrigin`.
        glm::vec2 gridOrigin{0.0f};
        glm::vec2 gridStep{128.0f, 128.0f};
        int columns = 4;
        // The actions of the selected tile; any may be missing.
        UIButton* buyButton = nullptr;
        UIText* buyText = nullptr;
        UIButton* adsBuyButton = nullptr;
        UIText* adsBuyText = nullptr;
        UIText* statusText = nullptr;
        UIButton* addSoftButton = nullptr;
        UIButton* closeButton = nullptr;
    };

    UIStore() { SetTicks(false, false); }
    explicit UIStore(Parts parts, float fillingDelay = 0.1f)
        : _parts(std::move(parts)), _fillingDelay(fillingDelay) {
        SetTicks(false, false);
    }

    // Handlers of the screen's controls.
    void OnAddSoftClicked();
    void OnBuyButtonClick();
    void OnWatchAdsAndBuyButtonClick();
    void Close();

    void Initialize();
    void OpenLastActivePage();
    void OpenPage(int index, bool withoutEffect);
    void SelectElement(UIStoreElement& element);
    void UpdateAll();
    void UpdateSelections();
    void UpdateTabAlert();
    void Fill(std::vector<TesselSkin*> skins, bool withoutEffect);
    void Clear();

    int CurrentPage() const { return _currentPage; }
    bool IsFilled() const { return _isFilled; }
    bool IsWaitingForAdvert() const { return _waitingForAdvert; }
    UIStoreElement* SelectedInTab() const { return _selectedInTab; }
    const std::vector<UIStoreElement*>& Elements() const { return _elements; }
    // The tile of that skin on the current page, or null.
    UIStoreElement* ElementOf(const std::string& skinId) const;
    ColorSkin* CurrentColor() const { return _currentColor; }
    int PageCount() const { return static_cast<int>(_parts.filters.size()); }
    // Tiles built since the store was made; a page opened again without a rebuild leaves it.
    int FillCount() const { return _fillCount; }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnShowStarted();
    std::vector<TesselSkin*> SkinsOfPage(int index) const;
    void OpenCurrent(TesselSkin& skin, const std::string& placement);
    void UnlockAndSelectSkin(TesselSkin& skin);
    void OnWatchAdsAndBuySkinWatched(TesselSkin& skin);
    void OnAddCurrencyWatched();
    void OnCurrencyUpdated(float delta);
    void Equip(TesselSkin& skin);
    void UpdateActions();
    bool CanGetByLevel(const TesselSkin& skin) const;
    void RequestRewarded(const char* placement, std::function<void(UIStore&)> onWatched);
    void SetClickable(bool clickable);
    void RefreshAfterChange();

    Parts _parts;
    float _fillingDelay = 0.1f;

    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Currency::Economy* _economy = nullptr;
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    SkinManager* _skinManager = nullptr;
    ISkinProgress* _progress = nullptr;
    IAnalytics* _analytics = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;

    int _currentPage = 0;
    UIStoreElement* _selectedInTab = nullptr;
    Tessel::Currency::Currency* _soft = nullptr;
    bool _isFilled = false;
    ColorSkin* _currentColor = nullptr;
    std::vector<UIStoreElement*> _elements;
    bool _started = false;
    bool _waitingForAdvert = false;
    int _fillCount = 0;

    Platform::Subscription _currencyUpdated;
    std::vector<Platform::Subscription> _clicks;
    Platform::Subscription _showStarted;
};
