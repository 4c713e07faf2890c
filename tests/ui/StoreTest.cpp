/*
 * Buys, unlocks and earns through the store screen, checking the balance, the skin's state, the
 * skin worn and the analytics after each step. A test calls Boot, then sets up the balance or the
 * skins, then Open, and picks tiles with Tap. Many tests also call the store's handlers directly,
 * past the buttons, to show that the rules hold even where a button is hidden or refuses the
 * click. Two parameterised suites cover what an advert pays towards a price and what it does for a
 * locked skin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GameplayController.h"
#include "skins/SkinKinds.h"
#include "skins/SkinManager.h"
#include "skins/SkinSystem.h"
#include "ui/ScreensHarness.h"
#include "ui/UIPageButton.h"
#include "ui/UIPreviewer.h"
#include "ui/UIStore.h"
#include "ui/UIStoreButton.h"
#include "ui/UIStoreElement.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"

using namespace ScreensTest;
using Settings = Tessel::Advertisement::EmptyAdAdapter::Settings;

namespace {

// The store of the shipped catalogue, opened from the menu of a fresh game: blue,
// keep and scout are owned; vermillion and orange cost 150, green 200 from level 2;
// sky is given for an advert from level 2.
class StoreTest : public ::testing::Test {
protected:
    void Boot(Settings ads = {}, int absoluteLevel = 2) {
        h = std::make_unique<ScreensHarness>(ads);
        h->Boot();
        // Set after Boot and before the store opens. The default of 2 puts the skins of level 2
        // within reach and leaves later ones, such as yellow, out of it.
        h->battle.Controller().SetAbsoluteLevelNum(absoluteLevel);
    }
    void Open() {
        // The flow enters the store from the menu only, so a test that opens it twice has to close
        // it in between.
        h->battle.Dispatcher().Raise("OpenStore");
        h->battle.Run(0.5f);
        ASSERT_EQ(h->flow->ActiveNode(), "Store");
    }
    UIStore& Store() { return *h->store.store; }
    Tessel::SkinSystem::SkinSystem& Skins() {
        return *h->battle.GetEngine().GetContainer().Resolve<Tessel::SkinSystem::SkinSystem>();
    }
    // `id` has to name a TesselSkin of the catalogue.
    TesselSkin& Skin(const std::string& id) { return *dynamic_cast<TesselSkin*>(Skins().GetSkinById(id)); }
    bool Worn(const std::string& id) { return Skins().IsSelected(Skin(id)); }
    // Taps the tile of `id` on the page shown.
    void Tap(const std::string& id) {
        UIStoreElement* tile = Store().ElementOf(id);
        ASSERT_NE(tile, nullptr) << id << " is not on the page";
        ASSERT_TRUE(tile->GetComponent<UIButton>()->Click());
        h->battle.Run(0.2f);
    }
    // The unlocks reported so far, each as name and way of payment, such as
    // "vermillion_Color:specific_currency".
    std::vector<std::string> Unlocks() {
        std::vector<std::string> sent;
        for (const auto& event : h->battle.Analytics().Named("skin_unlock"))
            sent.push_back(event.Value("skin_name") + ":" + event.Value("unlock_type"));
        return sent;
    }

    std::unique_ptr<ScreensHarness> h;
};

TEST_F(StoreTest, BuyingWithSoftCurrencyPaysThePriceOnceAndWearsTheSkin) {
    Boot();
    h->Soft().Earn(400);  // enough for two
    Open();
    EXPECT_EQ(h->Text("Price"), "") << "the first tile, blue, is owned";
    Tap("vermillion");
    EXPECT_FALSE(Worn("vermillion")) << "a skin not owned is only previewed";
    EXPECT_TRUE(Worn("blue"));
    ASSERT_TRUE(h->store.buyButton->Click());
    h->battle.Run(0.3f);
    EXPECT_TRUE(Skin("vermillion").IsAvailable());
    EXPECT_TRUE(Worn("vermillion"));
    // 400 - 150 = 250; a price taken twice would leave 100.
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 250.0f);
    EXPECT_EQ(Unlocks(), std::vector<std::string>{"vermillion_Color:specific_currency"});
    EXPECT_TRUE(Store().ElementOf("vermillion")->IsMarkedEquipped());
    // An owned skin is never sold again.
    Store().OnBuyButtonClick();
    Store().OnWatchAdsAndBuyButtonClick();
    h->battle.Run(0.3f);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 250.0f);
    EXPECT_EQ(Unlocks().size(), 1u);
    // The battlefield follows the store at once.
    SkinManager& manager = *h->battle.GetEngine().GetContainer().Resolve<SkinManager>();
    // Compares addresses: the battlefield has to use the very skin object that was bought, not one
    // that looks like it.
    EXPECT_EQ(manager.GetSkinByPlayer(PlayerType::First).Color, &Skin("vermillion"));
}

TEST_F(StoreTest, WithTooLittleCurrencyNothingIsSold) {
    Boot();
    h->Soft().Earn(100);  // under 80 % of 150: no advert can make up the rest
    Open();
    Tap("orange");
    EXPECT_FALSE(h->store.buyButton->Click());
    // The button has already refused the click; the handler has to refuse as well.
    Store().OnBuyButtonClick();
    EXPECT_FALSE(h->store.adsBuyButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Skin("orange").IsAvailable());
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 100.0f);
    // A skin of a later level is out of reach whatever the balance.
    h->Soft().Earn(1000);
    Tap("yellow");
    Store().OnBuyButtonClick();
    EXPECT_FALSE(Skin("yellow").IsAvailable());
}

struct AdvertBuyCase {
    const char* name;
    const char* skin;
    float soft;
    float left;  // the balance after the advert
};

class StoreAdvertBuy : public StoreTest, public ::testing::WithParamInterface<AdvertBuyCase> {};

// The advert makes up what is missing of the price and takes no more than the price.
TEST_P(StoreAdvertBuy, SpendsAtMostThePrice) {
    const AdvertBuyCase& c = GetParam();
    Boot();
    h->Soft().Earn(c.soft);
    Open();
    Tap(c.skin);
    // Called directly, so the sum is checked whichever button the screen offers at this balance.
    Store().OnWatchAdsAndBuyButtonClick();
    h->battle.Run(0.3f);
    EXPECT_TRUE(Skin(c.skin).IsAvailable());
    EXPECT_FLOAT_EQ(h->Soft().Amount(), c.left);
    EXPECT_EQ(Unlocks(), std::vector<std::string>{std::string(c.skin) + "_Color:specific_currency_ads"});
}

// The price is 150. With 130 the advert covers the missing 20 and the balance drops to 0; with 400
// the full price is taken and 250 stays. Sky has no price in currency, so its 500 is untouched.
INSTANTIATE_TEST_SUITE_P(Prices, StoreAdvertBuy,
                         ::testing::Values(AdvertBuyCase{"NearlyThePrice", "vermillion", 130, 0},
                                           AdvertBuyCase{"MoreThanThePrice", "vermillion", 400, 250},
                                           AdvertBuyCase{"GivenForAnAdvert", "sky", 500, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ANearlyAffordablePriceOffersTheAdvert) {
    Boot();
    // Between 120, which is 80 % of the price, and the full 150: too little to buy, enough for the
    // advert to make up the rest.
    h->Soft().Earn(130);
    Open();
    Tap("vermillion");
    EXPECT_TRUE(h->store.adsBuyButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(h->store.buyButton->GetGameObject().ActiveSelf());
    ASSERT_TRUE(h->store.adsBuyButton->Click());
    h->battle.Run(0.3f);
    EXPECT_TRUE(Worn("vermillion"));
}

struct UnlockCase {
    const char* name;
    Settings ads;
    bool released;
};

class StoreUnlock : public StoreTest, public ::testing::WithParamInterface<UnlockCase> {};

// A skin the player owns but that waits for an advert (a declined reward box).
TEST_P(StoreUnlock, ALockedSkinIsReleasedOnlyByAWatchedAdvert) {
    const UnlockCase& c = GetParam();
    Boot(c.ads);
    // Available and locked together is the state a declined reward box leaves behind, set here
    // without playing a battle.
    Skin("orange").SetAvailable(true);
    Skin("orange").SetLocked(true);
    Open();
    // Orange is a colour, so only the tab of the colours may show the alert.
    EXPECT_TRUE(h->store.tabs[0]->IsAlertShown());
    EXPECT_FALSE(h->store.tabs[1]->IsAlertShown());
    EXPECT_TRUE(Store().ElementOf("orange")->IsLockShown());
    // Closed and opened again, the page is built anew: released skins first, the locked one last.
    ASSERT_TRUE(h->store.closeButton->Click());
    h->battle.Run(0.5f);
    EXPECT_TRUE(h->menuBar.storeMark->IsMarkShown()) << "the menu marks the store";
    Open();
    EXPECT_EQ(Store().Elements().back()->Skin()->Id(), "orange");
    Tap("orange");  // asks for the advert at once
    // Choosing the skin has to change the preview even when the advert fails and the skin is not
    // worn.
    EXPECT_EQ(h->store.previewer->GetParts().leftBuilding->Color(),
              dynamic_cast<ColorSkin&>(Skin("orange")).Palette().SpawnerLevel2.Color)
        << "the preview shows it either way";
    EXPECT_EQ(!Skin("orange").IsLocked(), c.released);
    EXPECT_EQ(Worn("orange"), c.released);
    EXPECT_EQ(Unlocks().size(), c.released ? 1u : 0u);
    EXPECT_EQ(h->store.tabs[0]->IsAlertShown(), !c.released);
    // A released skin is now simply owned, and a locked one meets the same advert outcome as
    // before, so the count stays at 1 or 0.
    Tap("orange");  // again: never a second unlock
    EXPECT_EQ(Unlocks().size(), c.released ? 1u : 0u);
    ASSERT_TRUE(h->store.closeButton->Click());
    h->battle.Run(0.5f);
    EXPECT_EQ(h->menuBar.storeMark->IsMarkShown(), !c.released);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StoreUnlock,
                         ::testing::Values(UnlockCase{"Watched", {}, true},
                                           UnlockCase{"ClosedEarly", {false, true, 0}, false},
                                           UnlockCase{"Failed", {true, false, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, AnAdvertEarnsSoftCurrencyOncePerAdvert) {
    Boot({false, false, 1.0f});  // the advert answers after a second
    Open();
    EXPECT_EQ(h->Text("StoreAddSoftCaption"), "<sprite=0>+175");
    ASSERT_TRUE(h->store.addSoftButton->Click());
    // No time has run since the first click, so its advert is still waiting for its answer.
    EXPECT_FALSE(h->store.addSoftButton->Click()) << "one advert at a time";
    // Longer than the advert's delay of one second, so the reward has arrived; paid twice it would
    // be 350.
    h->battle.Run(1.5f);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 175.0f);
    EXPECT_TRUE(h->store.addSoftButton->IsClickable());
}

TEST_F(StoreTest, PagesAreBuiltOnceUntilTheStoreIsClosed) {
    Boot();
    Open();
    ASSERT_EQ(Store().CurrentPage(), 0);
    // The count adds up over every page built and is not reset, so the checks below look at how
    // much it grows.
    const int built = Store().FillCount();
    EXPECT_EQ(built, 10) << "the ten colours";
    ASSERT_TRUE(h->store.tabs[1]->GetComponent<UIButton>()->Click());
    h->battle.Run(0.5f);
    EXPECT_EQ(Store().CurrentPage(), 1);
    // The second page adds its six tiles: 10 + 6 = 16.
    EXPECT_EQ(Store().FillCount(), built + 6);
    Store().OpenPage(1, false);
    EXPECT_EQ(Store().FillCount(), built + 6) << "the page shown is not built again";
    ASSERT_TRUE(h->store.closeButton->Click());
    h->battle.Run(0.5f);
    EXPECT_EQ(h->flow->ActiveNode(), ScreensHarness::MENU);
    Open();
    EXPECT_EQ(Store().CurrentPage(), 1) << "the store reopens on its last page";
    // Closing drops the built pages, and reopening builds just the page shown: 16 + 6 = 22, with
    // the ten colours not built again.
    EXPECT_EQ(Store().FillCount(), built + 12);
}

}  // namespace
