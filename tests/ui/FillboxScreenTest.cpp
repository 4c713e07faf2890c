/*
 * Plays the reward box through the real screens. Won stages fill it, the menu or a win opens its
 * screen, and the skins it gives are followed into the skin system, the extraction screen, the
 * analytics and the store. Boot has to come first in a test, because the other helpers work on the
 * harness it creates. Tests that need a certain reward set the box's rule or progress after Boot
 * and before the screen opens. The parameterised suite plays one won skin through three advert
 * outcomes and expects it to be released only when the advert was watched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Transform.h"
#include "progression/Fillbox.h"
#include "skins/SkinKinds.h"
#include "skins/SkinSystem.h"
#include "ui/ScreensHarness.h"
#include "ui/UIFillboxView.h"
#include "ui/UIRewardExtraction.h"
#include "ui/UIStore.h"
#include "ui/UIStoreButton.h"
#include "ui/UIStoreElement.h"
#include "ui/toolkit/UIButton.h"

using namespace ScreensTest;
using Settings = Tessel::Advertisement::EmptyAdAdapter::Settings;
using Tessel::SkinSystem::Availability;
using Tessel::SkinSystem::Filter;

namespace {

// By default the rule asks for skins the player does not have yet; passing Available makes it draw
// one that is already owned.
Rule SkinRule(const char* group, Availability availability = Availability::NotAvailable) {
    return Rule{RuleType::Skin, Filter{availability, {group}, false}};
}

// The reward box of a level of two stages, through the real screens.
class FillboxScreenTest : public ::testing::Test {
protected:
    // The advert settings go in through the harness's constructor, so a test has to choose the
    // outcome of its adverts before the game starts.
    void Boot(Settings ads = {}) {
        h = std::make_unique<ScreensHarness>(ads);
        h->Boot();
    }
    Fillbox& Box() { return *h->battle.GetEngine().GetContainer().Resolve<Fillbox>(); }
    UIFillboxView& Screen() { return *h->box.screen; }
    Tessel::SkinSystem::SkinSystem& Skins() {
        return *h->battle.GetEngine().GetContainer().Resolve<Tessel::SkinSystem::SkinSystem>();
    }
    // Wins a stage and claims its reward without an advert.
    void WinStage() {
        ASSERT_TRUE(h->FinishBattle("Win"));
        ASSERT_TRUE(h->win.noThanksButton->Click());
        // Leave is not used here because it insists on ending at the menu, while a win that fills
        // the box goes on to the Fillbox node.
        h->battle.Run(1.0f);
    }
    // Opens the box from the menu and waits for the reveal.
    void OpenFromMenu() {
        ASSERT_TRUE(h->menuBar.fillboxButton->Click());
        h->battle.Run(1.6f);
        ASSERT_EQ(h->flow->ActiveNode(), "Fillbox");
    }
    // Tells a shown button from a hidden one by its scale. The limit is half size, so a button
    // still popping in counts once it is past the middle.
    static bool Shown(UIButton* button) { return button->GetTransform().LocalScale().x > 0.5f; }

    std::unique_ptr<ScreensHarness> h;
};

TEST_F(FillboxScreenTest, ABoxOpenedBeforeItIsFullKeepsItsProgress) {
    Boot();
    WinStage();
    // One stage of the level's two is won, so progress is 1/2 = 0.5.
    ASSERT_FLOAT_EQ(Box().Progress(), 0.5f);
    OpenFromMenu();
    EXPECT_FALSE(Screen().FillboxWasFull());
    EXPECT_FLOAT_EQ(Box().Progress(), 0.5f);
    EXPECT_TRUE(Shown(h->box.continueButton)) << "only continue is offered";
    EXPECT_FALSE(Shown(h->box.receiveButton));
    EXPECT_TRUE(Screen().WonSkins().empty());
    ASSERT_TRUE(h->Leave(*h->box.continueButton));
    EXPECT_FLOAT_EQ(Box().Progress(), 0.5f);
    WinStage();
    EXPECT_EQ(h->flow->ActiveNode(), "Fillbox") << "the second stage fills the box and the win opens it";
}

TEST_F(FillboxScreenTest, AWonSkinThePlayerAlreadyWearsFreelyIsNotLockedAgain) {
    Boot();
    // Blue is the one colour a fresh game owns, so a rule for an available colour can only draw
    // blue and the result does not depend on chance.
    Box().SetRule(RewardRule({{{{1, SkinRule("color", Availability::Available)}}}}, Rule{}));
    Box().SetProgress(1.0f);
    OpenFromMenu();
    ASSERT_EQ(Screen().WonSkins().size(), 1u);
    TesselSkin& blue = *Screen().WonSkins().front();
    EXPECT_EQ(blue.Id(), "blue");
    EXPECT_FALSE(blue.IsLocked());
    // Declining leaves a newly won skin locked, so this is the way out that could wrongly take
    // blue from the player.
    ASSERT_TRUE(h->Leave(*h->box.noThanksButton));
    EXPECT_FALSE(blue.IsLocked());
    EXPECT_TRUE(Skins().IsSelected(blue));
}

TEST_F(FillboxScreenTest, EverySkinOfSeveralBundlesIsGiven) {
    Boot();
    // Two bundles with one entry each: a building and a fighter, so two skins are expected.
    Box().SetRule(RewardRule({{{{1, SkinRule("building")}}}, {{{1, SkinRule("fighter")}}}}, Rule{}));
    Box().SetProgress(1.0f);
    OpenFromMenu();
    // A copy, so the later checks compare with what was won at the opening, whatever the screen
    // does with its own list afterwards.
    const std::vector<TesselSkin*> won = Screen().WonSkins();
    ASSERT_EQ(won.size(), 2u);
    for (const TesselSkin* skin : won) EXPECT_TRUE(skin->IsAvailable() && skin->IsLocked()) << skin->Id();
    ASSERT_TRUE(h->box.receiveButton->Click());
    h->battle.Run(0.5f);
    for (const TesselSkin* skin : won) EXPECT_TRUE(skin->IsAvailable() && !skin->IsLocked()) << skin->Id();
    EXPECT_EQ(h->extraction.screen->Skins(), won);
    ASSERT_TRUE(h->Leave(*h->extraction.useButton));
    for (TesselSkin* skin : won) EXPECT_TRUE(Skins().IsSelected(*skin)) << skin->Id();
    EXPECT_EQ(h->battle.Analytics().Named("skin_unlock").size(), 2u);
}

TEST_F(FillboxScreenTest, WithEverySkinOwnedTheBoxSaysSoAndIsStillEmptied) {
    Boot();
    // Leaves the box nothing to give although it is full.
    for (Tessel::SkinSystem::Skin* skin : Skins().GetSkins()) skin->SetAvailable(true);
    Box().SetProgress(1.0f);
    ASSERT_TRUE(h->menuBar.fillboxButton->Click());
    // Short on purpose: the message and the emptied progress have to be there at once, while the
    // buttons get another half second to appear.
    h->battle.Run(0.1f);
    EXPECT_FALSE(Screen().IsThereContent());
    EXPECT_TRUE(h->box.nothingText->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Box().Progress(), 0.0f);
    h->battle.Run(0.5f);
    EXPECT_TRUE(Shown(h->box.continueButton));
    EXPECT_FALSE(Shown(h->box.receiveButton));
}

struct ReceiveCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    Settings ads;
    bool received;
};

class FillboxReceive : public FillboxScreenTest, public ::testing::WithParamInterface<ReceiveCase> {};

// A won skin is the player's but locked until an advert releases it; declined, the
// store releases it later.
TEST_P(FillboxReceive, TheSkinIsReleasedOnlyByAWatchedAdvert) {
    const ReceiveCase& c = GetParam();
    Boot(c.ads);
    // Each win adds 0.5, so the second fills the box and opens its screen without a click in the
    // menu.
    WinStage();
    WinStage();
    ASSERT_EQ(h->flow->ActiveNode(), "Fillbox");
    h->battle.Run(1.6f);
    ASSERT_EQ(Screen().WonSkins().size(), 1u);
    TesselSkin& skin = *Screen().WonSkins().front();
    EXPECT_TRUE(skin.IsAvailable() && skin.IsLocked());
    EXPECT_FLOAT_EQ(Box().Progress(), 0.0f) << "the box is emptied as its screen opens";
    // The click is not asserted: if the button refuses it, the checks below still decide, and they
    // accept a locked skin only where no release is expected.
    if (h->box.receiveButton->Click()) h->battle.Run(0.5f);
    EXPECT_EQ(!skin.IsLocked(), c.received);
    EXPECT_EQ(h->extraction.view->IsVisible(), c.received);
    // A watched advert leads on to the extraction screen, which has its own way out; otherwise the
    // box's screen is still up and is left by declining.
    UIButton& leave = c.received ? *h->extraction.continueButton : *h->box.noThanksButton;
    ASSERT_TRUE(h->Leave(leave));
    EXPECT_TRUE(skin.IsAvailable());
    EXPECT_EQ(skin.IsLocked(), !c.received);
    EXPECT_EQ(h->menuBar.storeMark->IsMarkShown(), !c.received) << "a declined skin waits in the store";
    // The store shows it as the player's: no price, a padlock only while it waits.
    h->battle.Dispatcher().Raise("OpenStore");
    h->battle.Run(0.5f);
    // ElementOf looks at the page shown, so pages are opened in turn until the skin's tile turns
    // up. The test comes before the opening, and a tile on the last page is found by the lookup
    // after the loop.
    for (int page = 0; page < h->store.store->PageCount() && !h->store.store->ElementOf(skin.Id()); ++page)
        h->store.store->OpenPage(page, true);
    UIStoreElement* tile = h->store.store->ElementOf(skin.Id());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(UIStoreElement::PriceCaption(skin, 1), "");
    EXPECT_EQ(tile->IsLockShown(), !c.received);
}

// In the settings the first flag makes the advert fail, the second closes it early, and the number
// delays its answer in seconds. Empty braces give an advert that is watched to the end.
INSTANTIATE_TEST_SUITE_P(Outcomes, FillboxReceive,
                         ::testing::Values(ReceiveCase{"Watched", {}, true},
                                           ReceiveCase{"ClosedEarly", {false, true, 0}, false},
                                           ReceiveCase{"Failed", {true, false, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
