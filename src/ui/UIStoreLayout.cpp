/*
 * Builds the skin store's object tree in code and hands the pieces that move or react to the
 * components that run them. Build makes the view, then two anchors for the top and bottom edges,
 * and hangs the controls from those. Pointers are gathered in two places as it goes: the returned
 * layout, for the caller, and UIStore::Parts, for the store itself. UIStore is added last, because
 * it takes the finished Parts by move.
 */
#include "ui/UIStoreLayout.h"

#include <string>

#include "platform/GameObject.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/UICountryPreviewer.h"
#include "ui/UIPageButton.h"
#include "ui/UIPreviewer.h"
#include "ui/UIStore.h"
#include "ui/UIStoreElement.h"
#include "ui/UIStoreElementLayout.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using namespace UIWinLoseParts;
using Tessel::SkinSystem::Availability;
using Tessel::SkinSystem::Filter;

// Half the height of the layout. Top sits this far above the centre and Bottom this far below it,
// y growing downwards, so offsets under Top count down from the upper edge (58 is the title row)
// and negative ones under Bottom count up from the lower edge.
constexpr float HALF_HEIGHT = 480.0f;
// Centre-to-centre distance of the tiles: the 118 of UIStoreElementLayout::SIZE plus a gap of 8.
// Change the two together, or the tiles overlap or drift apart.
constexpr float GRID_STEP = 126.0f;
constexpr glm::vec4 STORE_BACK{0.07f, 0.08f, 0.12f, 0.98f};
constexpr glm::vec4 TAB_OFF{0.42f, 0.45f, 0.52f, 1.0f};

struct Page {
    const char* caption;
    // Goes into the page's filter to choose which skins it lists, while the caption is just the
    // text on the tab.
    const char* group;
};
constexpr std::array<Page, 3> PAGES = {
    {{"COLOURS", "color"}, {"BUILDINGS", "building"}, {"FIGHTERS", "fighter"}}};

UIPreviewer::Parts BuildPreview(Platform::GameObject& top) {
    Platform::GameObject& preview = AddObject(top, "Preview", {0, 210});
    AddPanel(preview, "PreviewBack", {0, 0}, {480, 190}, PANEL, 24).SetRaycastTarget(false);
    UIPreviewer::Parts parts;
    // Makes one half of the preview and writes the results through the two reference parameters,
    // so the same code fills the left and the right fields of Parts.
    const auto side = [&](const char* name, float x, UICountryPreviewer*& country, UIImage*& building) {
        UIImage& ground = AddImage(preview, std::string(name) + "Ground", {x, 8}, {190, 150}, "territory");
        country = &ground.GetGameObject().AddComponent<UICountryPreviewer>();
        building = &AddImage(preview, std::string(name) + "Building", {x, -14}, {84, 84}, "");
    };
    side("Left", -130, parts.leftCountry, parts.leftBuilding);
    side("Right", 130, parts.rightCountry, parts.rightBuilding);
    // The three fighters start on the same spot, over the left country; the previewer receives
    // them as separate pointers together with fighterOffset.
    parts.fighter0 = &AddImage(preview, "Fighter0", {-130, 0}, {36, 36}, "fighter");
    parts.fighter1 = &AddImage(preview, "Fighter1", {-130, 0}, {36, 36}, "fighter");
    parts.fighter2 = &AddImage(preview, "Fighter2", {-130, 0}, {36, 36}, "fighter");
    parts.fighterOffset = {0, 52};
    return parts;
}

}  // namespace

UIStoreLayout UIStoreLayout::Build(Platform::GameObject& parent, glm::vec2 center) {
    UIStoreLayout layout;
    Platform::GameObject& root = Anchor(AddObject(parent, VIEW_NAME, center), UIAnchorPoint::Center);
    layout.view = &root.AddComponent<UIView>(UIViewAnimation::Fade, 0.2f);
    FillWindow(AddPanel(root, "StoreBackdrop", {0, 0}, SCREEN, STORE_BACK, 0));
    // The parts above hang from the window's top edge, the actions from its bottom.
    Platform::GameObject& top = Anchor(AddObject(root, "Top", {0, -HALF_HEIGHT}), UIAnchorPoint::Top);
    Platform::GameObject& bottom = Anchor(AddObject(root, "Bottom", {0, HALF_HEIGHT}), UIAnchorPoint::Bottom);

    AddText(top, "StoreTitle", {0, 58}, "SKIN STORE", 40, GOLD, true);
    Button close = AddButton(top, "StoreClose", {222, 58}, {70, 70}, GREY, "", 0, false);
    AddImage(*close.object, "StoreCloseIcon", {0, 0}, {34, 34}, "close");
    layout.closeButton = close.button;

    UIStore::Parts parts;
    const UIPreviewer::Parts preview = BuildPreview(top);
    layout.previewer = &top.AddComponent<UIPreviewer>(preview);
    parts.previewer = layout.previewer;

    for (std::size_t i = 0; i < PAGES.size(); ++i) {
        // Centres the row of three around zero: i = 0, 1, 2 gives x = -164, 0, 164. Tabs are 154
        // wide, which leaves 10 between neighbours. The -1 holds for three pages; another count
        // needs another middle.
        const float x = (static_cast<float>(i) - 1.0f) * 164.0f;
        Button tab =
            AddButton(top, std::string("Tab") + PAGES[i].caption, {x, 346}, {154, 54}, WHITE, "", 0, false);
        AddText(*tab.object, std::string("Tab") + PAGES[i].caption + "Caption", {0, 0}, PAGES[i].caption, 22,
                WHITE, true);
        UIImage& alert = AddPanel(*tab.object, std::string("Tab") + PAGES[i].caption + "Alert", {70, -22},
                                  {20, 20}, RED, 10);
        // The alert dot overlaps the tab's corner, so it must let the press through to the tab.
        alert.SetRaycastTarget(false);
        layout.tabs[i] = &tab.object->AddComponent<UIPageButton>(static_cast<int>(i), &alert.GetGameObject(),
                                                                 BLUE, TAB_OFF);
        // Buttons and filters are pushed in the same pass, so index i means the same page in both
        // lists and in the number given to UIPageButton.
        parts.pageButtons.push_back(layout.tabs[i]);
        parts.filters.push_back(Filter{Availability::NoMatter, {PAGES[i].group}, false});
    }

    parts.content = &AddObject(top, "Tiles", {0, 0});
    // Centre of the first tile. Four columns starting at -1.5 steps land at x = -189, -63, 63 and
    // 189, symmetric about the middle; changing the column count means changing the 1.5 as well.
    parts.gridOrigin = {-1.5f * GRID_STEP, 446.0f};
    parts.gridStep = {GRID_STEP, GRID_STEP};
    parts.columns = 4;
    // A function pointer, not a tile: nothing is built here, and the store can call it whenever it
    // needs another tile.
    parts.elementTemplate = &UIStoreElementLayout::Build;

    // The selected tile's action: a price to pay, an advert to watch, or its state.
    // Above the wallet row, which keeps clear of the banner along the bottom.
    Button buy = AddButton(bottom, "StoreBuy", {0, -164}, {320, 76}, GREEN, "BUY", 32, false);
    parts.buyButton = layout.buyButton = buy.button;
    parts.buyText = buy.caption;
    buy.caption->SetSize({300, 40});
    // Shares its position with the buy button and the status text, so they would cover one another
    // if shown together.
    Button adsBuy = AddButton(bottom, "StoreAdsBuy", {0, -164}, {320, 76}, BLUE, "GET FOR AN AD", 30, false);
    adsBuy.object->AddComponent<Tessel::Advertisement::UIAdvertisementButton>();
    parts.adsBuyButton = layout.adsBuyButton = adsBuy.button;
    parts.adsBuyText = adsBuy.caption;
    adsBuy.caption->SetSize({300, 40});
    parts.statusText = &AddText(bottom, "StoreStatus", {0, -164}, "", 28, SOFT_TEXT, true);
    parts.statusText->SetSize({460, 40});

    AddWallet(bottom, "StoreWallet", {-120, -84});
    Button addSoft = AddButton(bottom, "StoreAddSoft", {130, -84}, {200, 60}, GREEN, "", 0, false);
    addSoft.object->AddComponent<Tessel::Advertisement::UIAdvertisementButton>();
    parts.addCurrencyText =
        &AddText(*addSoft.object, "StoreAddSoftCaption", {-16, 0}, "<sprite=0>+175", 28, WHITE, true);
    parts.addCurrencyText->SetSize({140, 36});
    AddPanel(*addSoft.object, "StoreAddSoftAd", {68, 0}, {50, 30}, {0, 0, 0, 0.3f}, 8)
        .SetRaycastTarget(false);
    AddText(*addSoft.object, "StoreAddSoftAdCaption", {68, 0}, "AD", 18, WHITE, true);
    parts.addSoftButton = layout.addSoftButton = addSoft.button;
    parts.closeButton = layout.closeButton;

    root.AddComponent<UIBackKey>(layout.closeButton);
    // Parts is moved from here, so nothing may read it afterwards. The layout keeps its own copies
    // of the button pointers, taken above.
    layout.store = &root.AddComponent<UIStore>(std::move(parts));
    return layout;
}
