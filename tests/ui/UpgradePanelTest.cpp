/*
 * Tests the upgrade cards from three sides: the number formatting, the cards with a real currency
 * and balance but no battle, and the free offer over a whole game. A purchase runs from a click on
 * the card's button to the currency, the stored level and the card's texts, and the tests check
 * each end of that path. The offer tests go through the screens harness, where a battle must be
 * finished and left before an offer appears.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/IPlayerProgress.h"
#include "progression/MetaController.h"
#include "progression/TempPrefsDir.h"
#include "progression/currency/CurrencyManager.h"
#include "ui/ScreensHarness.h"
#include "ui/UITestScene.h"
#include "ui/UIUpgradeElement.h"
#include "ui/UIUpgradeElementsController.h"
#include "ui/UIUpgradeNumberFormat.h"
#include "ui/UIUpgradePanelLayout.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"

using Tessel::Currency::Currency;
using Tessel::Currency::CurrencyManager;

namespace {

// The two-decimal form drops the zero before the point and trailing zeros, so 0.5 reads .5 and 0
// reads as an empty text; the general form keeps the leading zero and a third decimal. In float,
// 1.05 - 1.0 falls slightly short of 0.05, and both forms must still round it.
TEST(UpgradeNumberFormat, ValuesAndPricesRead) {
    struct Case {
        float value;
        const char* twoDecimals;
        const char* general;
    };
    const Case cases[] = {{0.5f, ".5", "0.5"},        {0.0f, "", "0"},          {12.345f, "12.35", "12.345"},
                          {3.0f, "3", "3"},           {112.5f, "112.5", "112.5"}, {0.1f, ".1", "0.1"},
                          {1.05f - 1.0f, ".05", "0.05"}, {-0.25f, "-.25", "-0.25"},  {1500000.0f, "1500000", "1500000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIUpgradeNumberFormat::UpToTwoDecimals(c.value), c.twoDecimals) << c.value;
        EXPECT_EQ(UIUpgradeNumberFormat::General(c.value), c.general) << c.value;
    }
}

TEST(UpgradeNumberFormat, GainsShowTheAuthoredStepNotTheNoiseOfTheSubtraction) {
    struct Case {
        float current, next;
        const char* gain;
    };
    // 1.0 + 0.05 a level: the shipped growth curve after one and two purchases.
    const Case cases[] = {{1.05f, 1.1f, "0.05"},     {1.1f, 1.15f, "0.05"},         {1.475f, 1.5f, "0.025"},
                          {10.0f, 12.0f, "2"},       {1000.05f, 1000.1f, "0.05"},   {0.0f, 30.0f, "30"},
                          {0.5f, 0.75f, "0.25"},     {123456.7f, 123456.8f, "0.1"}, {5.0f, 5.0f, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(UIUpgradeNumberFormat::Gain(c.current, c.next), c.gain) << c.current << " to " << c.next;
}

// Holds the stage number at 1 for the whole test, so progress through the stages can't shift the
// figures being checked.
struct FixedProgress : IPlayerProgress {
    int AbsoluteLevelNum() const override { return 1; }
};

// Builds one balance curve from its starting value and its steps. With a start of 100 and the step
// {1, 50} a price reads 100 at level 1 and 150 at level 2.
MetaConfig::Balance Curve(float start, std::vector<MetaConfig::GainBalance> steps) {
    MetaConfig::Balance balance;
    balance.Start = start;
    balance.GainBalance = std::move(steps);
    return balance;
}

// Start population 10 + 2 a level, growth 0.5 + 0.25, offline earning 0 + 30,
// every upgrade costing 100 + 50 a level.
MetaConfig PanelConfig() {
    MetaConfig config;
    config._startPopulation = Curve(10, {{1, 2}});
    config._generationSpeed = Curve(0.5f, {{1, 0.25f}});
    config._offlineEarning = Curve(0, {{1, 30}});
    config._boostersCost = Curve(100, {{1, 50}});
    config._levelFinishReward = Curve(20, {{1, 5}});
    config._commonCap = Curve(50, {{1, 0}});
    config._neutralCap = Curve(20, {{1, 0}});
    config._neutralStart = Curve(5, {{1, 0}});
    config._neutralRate = Curve(0, {{1, 0}});
    return config;
}

// The cards alone, without a battle controller: prices, levels and purchases.
class UpgradeCardTest : public ::testing::Test {
protected:
    // The services go into the container before the panel is built, because the panel is handed no
    // currency or balance directly. The currency starts at 50 against a price of 100, so no card
    // is affordable until a test earns more.
    explicit UpgradeCardTest(MetaConfig config = PanelConfig()) : store(dir.Path()) {
        Platform::Container& container = scene.engine.GetContainer();
        container.Bind(store);
        container.Bind<IPlayerProgress>(progress);
        std::vector<std::unique_ptr<Currency>> list;
        list.push_back(std::make_unique<Currency>("Soft", 50.0f));
        auto& currencies = scene.engine.CreateGameObject("Currencies").AddComponent<CurrencyManager>(std::move(list));
        container.Bind(currencies);
        meta = &scene.engine.CreateGameObject("Meta").AddComponent<MetaController>(std::move(config));
        container.Bind(*meta);
        soft = currencies.GetCurrency("Soft");
        panel = UIUpgradePanelLayout::Build(scene.canvasObject, {270, 800});
        scene.Frames(1);
    }

    // The enum value is the index, so the panel's cards must stay in the order of the enum, and
    // type must be one that has a card.
    UIUpgradeElement& Card(UpgradeType type) { return *panel.cards[static_cast<std::size_t>(type)]; }
    std::vector<std::string> Texts(UpgradeType type) {
        const UIUpgradeElement::Parts& parts = Card(type).GetParts();
        return {parts.levelText->Text(), parts.valueText->Text(), parts.diffText->Text(), parts.costText->Text()};
    }
    int UpgradeSounds() {
        int count = 0;
        for (const auto& played : scene.Audio().History()) count += played.sound == "upgrade";
        return count;
    }

    TempPrefsDir dir;
    Platform::Preferences store;
    FixedProgress progress;
    UITestScene scene;
    MetaController* meta = nullptr;
    Currency* soft = nullptr;
    UIUpgradePanelLayout panel;
};

// The value and the gain are formatted differently on one card: .5 has no leading zero, while
// +0.25 keeps it. An offline rate of 0 shows as an empty text.
TEST_F(UpgradeCardTest, CardsShowLevelValueGainAndPrice) {
    using Texts_ = std::vector<std::string>;
    EXPECT_EQ(Texts(UpgradeType::Start), (Texts_{"LVL 1", "10", "+2", "100"}));
    EXPECT_EQ(Texts(UpgradeType::Spawn), (Texts_{"LVL 1", ".5", "+0.25", "100"}));
    // The offline card gives a rate: soft currency per hour away.
    EXPECT_EQ(Texts(UpgradeType::Offline), (Texts_{"LVL 1", "", "+30/h", "100"}));
    meta->IncreaseOfflineFree();
    Card(UpgradeType::Offline).UpdateVisual();
    EXPECT_EQ(Texts(UpgradeType::Offline), (Texts_{"LVL 2", "30/h", "+30/h", "150"}));
}

// The shipped growth curve: 1 unit a second and 0.05 more a level.
class ShippedGrowthCardTest : public UpgradeCardTest {
protected:
    // Static because it is called for the base constructor's argument, before any part of the
    // fixture exists.
    static MetaConfig Config() {
        MetaConfig config = PanelConfig();
        config._generationSpeed = Curve(1.0f, {{1, 0.05f}});
        return config;
    }
    ShippedGrowthCardTest() : UpgradeCardTest(Config()) {}
};

TEST_F(ShippedGrowthCardTest, SpeedCardShowsTheStepAfterAPurchase) {
    // 50 + 100 = 150 covers the price of 100. After the purchase the speed is 1 + 0.05 = 1.05 and
    // the next price 100 + 50 = 150.
    soft->Earn(100);
    ASSERT_TRUE(Card(UpgradeType::Spawn).GetParts().upgradeButton->Click());
    EXPECT_EQ(Texts(UpgradeType::Spawn), (std::vector<std::string>{"LVL 2", "1.05", "+0.05", "150"}));
}

TEST_F(UpgradeCardTest, PurchaseIsRefusedWithoutEnoughCurrency) {
    UIUpgradeElement& card = Card(UpgradeType::Start);
    UIButton& button = *card.GetParts().upgradeButton;
    EXPECT_FALSE(card.IsAvailable());
    EXPECT_FALSE(button.Click()) << "an unaffordable card is greyed and unclickable";
    card.OnClick();  // even when called directly, nothing is bought
    scene.Frames(15);
    EXPECT_EQ(meta->PlayerStartPopulationLevel(), 1);
    EXPECT_FLOAT_EQ(soft->Amount(), 50.0f);
    EXPECT_EQ(UpgradeSounds(), 0);
    const glm::vec4 greyed = card.GetParts().costText->Color();
    EXPECT_NE(greyed, glm::vec4(1.0f));
    // Now 100 against a price of 100: an amount equal to the price is enough. No frame is run, so
    // the button and the tint follow the currency change itself.
    soft->Earn(50);
    EXPECT_TRUE(button.IsClickable());
    EXPECT_NE(card.GetParts().costText->Color(), greyed) << "an affordable card takes the active tint";
}

TEST_F(UpgradeCardTest, BuyingSpendsPlaysTheSoundAndRaisesTheNextBattlesBalance) {
    soft->Earn(100);  // 150: every card can now be bought
    UIUpgradeElement& card = Card(UpgradeType::Start);
    for (UpgradeType type : {UpgradeType::Start, UpgradeType::Spawn, UpgradeType::Offline})
        EXPECT_TRUE(Card(type).GetParts().upgradeButton->IsClickable());
    ASSERT_TRUE(card.GetParts().upgradeButton->Click());
    EXPECT_EQ(meta->PlayerStartPopulationLevel(), 2);
    EXPECT_FLOAT_EQ(soft->Amount(), 50.0f);
    EXPECT_EQ(UpgradeSounds(), 1);
    EXPECT_FLOAT_EQ(meta->GetStartPopulation(PlayerType::First), 12.0f);
    EXPECT_EQ(Texts(UpgradeType::Start), (std::vector<std::string>{"LVL 2", "12", "+2", "150"}));
    // What is left (50) pays for nothing: every card is greyed again.
    for (UpgradeType type : {UpgradeType::Start, UpgradeType::Spawn, UpgradeType::Offline})
        EXPECT_FALSE(Card(type).GetParts().upgradeButton->IsClickable());
    // Read with a default of 0, so a 2 here shows that the purchase itself wrote the level to the
    // store.
    EXPECT_EQ(store.GetInt(MetaController::START_POPULATION_KEY, 0), 2);
}

TEST_F(UpgradeCardTest, AnUnknownUpgradeTypeIsReportedAndBuysNothing) {
    Platform::LogCapture log;
    auto& odd = scene.Child("Odd", {0, 0}).AddComponent<UIUpgradeElement>(static_cast<UpgradeType>(7));
    soft->Earn(1000);
    odd.OnClick();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[UIUpgradeElement] Unknown upgrade type 7"));
    // Each of the three levels starts at 1, so a sum of 3 means that none was raised; 50 + 1000 =
    // 1050 means that nothing was spent.
    EXPECT_EQ(meta->PlayerStartPopulationLevel() + meta->PlayerSpawnLevel() + meta->PlayerOfflineLevel(), 3);
    EXPECT_FLOAT_EQ(soft->Amount(), 1050.0f);
}

// The free offer through a whole game: a battle start, the payout, the advert.
std::vector<UIUpgradeElement*> Offers(ScreensTest::ScreensHarness& h) {
    std::vector<UIUpgradeElement*> offers;
    for (UIUpgradeElement* card : h.panel.cards)
        if (card->IsAdsUsing()) offers.push_back(card);
    return offers;
}

TEST(UpgradeOffer, TheDearestUnaffordableCardBecomesOneOfferAfterABattle) {
    ScreensTest::ScreensHarness h;
    h.Boot();
    EXPECT_TRUE(Offers(h).empty()) << "no offer before a battle has started";
    ASSERT_TRUE(h.FinishBattle("Win"));
    ASSERT_TRUE(h.Leave(*h.win.noThanksButton));
    // 20 paid, every upgrade costs 50: one card, at random among the equal prices, is offered.
    const auto offers = Offers(h);
    ASSERT_EQ(offers.size(), 1u);
    UIUpgradeElement& offer = *offers.front();
    EXPECT_FALSE(offer.IsAvailable());
    EXPECT_TRUE(offer.GetParts().upgradeButton->IsClickable()) << "an offer stays clickable while unaffordable";
    EXPECT_TRUE(offer.GetParts().adsTextObject->ActiveSelf());
    EXPECT_FALSE(offer.GetParts().buyTextObject->ActiveSelf());
    for (UIUpgradeElement* card : h.panel.cards) {
        if (card != &offer) {
            EXPECT_FALSE(card->GetParts().upgradeButton->IsClickable());
        }
    }
}

// One way the advert can end: adapter sets up the outcome, and granted tells whether the free
// level must follow. The name becomes part of the test's name, so it has to be unique within the
// suite and made of letters, digits or underscores.
struct OfferCase {
    const char* name;
    Tessel::Advertisement::EmptyAdAdapter::Settings adapter;
    bool granted;
};

class UpgradeOfferAdvert : public ::testing::TestWithParam<OfferCase> {};

TEST_P(UpgradeOfferAdvert, GrantsTheFreeLevelOnlyForAWatchedAdvert) {
    const OfferCase& c = GetParam();
    ScreensTest::ScreensHarness h(c.adapter);
    h.Boot();
    ASSERT_TRUE(h.FinishBattle("Win"));
    ASSERT_TRUE(h.Leave(*h.win.noThanksButton));
    ASSERT_EQ(Offers(h).size(), 1u);
    UIUpgradeElement& offer = *Offers(h).front();
    // Level and money are taken before the click, so the checks below measure the change and hold
    // whichever card was offered.
    const int before = offer.GetLevel();
    const float money = h.Soft().Amount();
    // With no advert ready the offer waits, locked, for one to load.
    EXPECT_EQ(offer.GetParts().upgradeButton->Click(), !c.adapter.isNotWorking);
    EXPECT_EQ(offer.GetParts().upgradeButton->IsWaiting(), c.adapter.isNotWorking);
    h.battle.Run(0.5f);
    EXPECT_EQ(offer.GetLevel(), before + (c.granted ? 1 : 0));
    EXPECT_FLOAT_EQ(h.Soft().Amount(), money) << "a free offer never charges";
    // A granted level ends every offer until the next battle; a failed advert leaves the offer.
    EXPECT_EQ(Offers(h).size(), c.granted ? 0u : 1u);
    // The counter holds the battle that led to the offer: a grant resets it to 0, and otherwise it
    // stays at 1.
    EXPECT_EQ(h.panel.controller->GamesCounter(), c.granted ? 0 : 1);
    // Clicking again after a grant is a paid click, refused without the money.
    if (c.granted) {
        EXPECT_FALSE(offer.GetParts().upgradeButton->Click());
        EXPECT_EQ(offer.GetLevel(), before + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, UpgradeOfferAdvert,
                         ::testing::Values(OfferCase{"Watched", {}, true},
                                           OfferCase{"ClosedWithoutReward", {false, true, 0}, false},
                                           OfferCase{"NotAvailable", {true, false, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
