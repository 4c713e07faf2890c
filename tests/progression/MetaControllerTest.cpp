/*
 * Checks how the controller sells and gives upgrades, keeps their levels in the store and derives
 * the numbers for each side. The fixture builds an engine with a store, a fake level counter, one
 * currency and the controller on small curves. A player's side is computed from its stored upgrade
 * levels, a bot's from the absolute level with a spread and an optional lead, and the neutral side
 * from curves of its own. Build replaces the engine and with it the controller and the currency,
 * so pointers and subscriptions taken before it are no longer valid.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "progression/IBotLadder.h"
#include "progression/IPlayerProgress.h"
#include "progression/MetaController.h"
#include "progression/TempPrefsDir.h"
#include "progression/currency/Currency.h"
#include "progression/currency/CurrencyManager.h"

using Tessel::Currency::Currency;
using Tessel::Currency::CurrencyManager;

namespace {

class FakeProgress : public IPlayerProgress {
public:
    // The controller follows changes to this number without being rebuilt, so a test can move the
    // level in the middle of its run.
    int AbsoluteLevelNum() const override { return absoluteLevel; }
    int absoluteLevel = 1;
};

MetaConfig::Balance Curve(float start, std::vector<MetaConfig::GainBalance> steps) {
    MetaConfig::Balance balance;
    balance.Start = start;
    balance.GainBalance = std::move(steps);
    return balance;
}

// Small hand-checkable curves: start population 10 + 2 per level, speed 1 + 0.5
// per level, cost 100 + 50 per level, caps and neutral values by absolute level.
MetaConfig TestConfig(int botRandomOffset) {
    MetaConfig config;
    config._startPopulation = Curve(10, {{1, 2}});
    config._generationSpeed = Curve(1, {{1, 0.5f}});
    config._offlineEarning = Curve(60, {{1, 30}});
    config._boostersCost = Curve(100, {{1, 50}});
    config._levelFinishReward = Curve(20, {{1, 5}});
    // The caps and neutral values are stairs: the common cap is 50 for levels 1 to 9 and 80 from
    // level 10. Their start value of 0 applies only below level 1.
    config._commonCap = Curve(0, {{1, 50}, {10, 80}});
    config._neutralCap = Curve(0, {{1, 20}, {10, 30}});
    config._neutralStart = Curve(0, {{1, 5}, {10, 9}});
    config._neutralRate = Curve(0, {{1, 0}, {10, 0.25f}});
    config._botUpgrade = 0.5f;
    config._botRandomOffset = botRandomOffset;
    return config;
}

class MetaControllerTest : public ::testing::Test {
protected:
    // The store needs the folder's path, so dir has to be declared before store.
    MetaControllerTest() : store(std::make_unique<Platform::Preferences>(dir.Path())) { Build(0); }

    // The store is not touched, so upgrade levels already saved carry over into the new engine.
    // The store, progress and currencies are bound before the controller is created.
    void Build(int botRandomOffset) {
        engine = std::make_unique<Platform::Engine>();
        engine->GetContainer().Bind(*store);
        engine->GetContainer().Bind<IPlayerProgress>(progress);
        std::vector<std::unique_ptr<Currency>> list;
        list.push_back(std::make_unique<Currency>("Soft", 0));
        auto& currencies = engine->CreateGameObject("currencies").AddComponent<CurrencyManager>(std::move(list));
        engine->GetContainer().Bind(currencies);
        meta = &engine->CreateGameObject("meta").AddComponent<MetaController>(TestConfig(botRandomOffset));
        soft = currencies.GetCurrency("Soft");
    }

    // A restart: the store is reopened on the same folder.
    void Restart() {
        // The engine goes first because its container refers to the store. Closing and reopening
        // the store means the levels can only come back from the folder, not from memory.
        engine.reset();
        store.reset();
        store = std::make_unique<Platform::Preferences>(dir.Path());
        Build(0);
    }

    // The cast is unchecked and holds only while the service runs on NullAudio, which records
    // sounds instead of playing them.
    Platform::NullAudio& Audio() {
        return static_cast<Platform::NullAudio&>(engine->Service<Platform::AudioService>().Get());
    }

    // Destruction runs from the bottom up: the engine goes before the progress and store it is
    // bound to, and the folder goes last.
    TempPrefsDir dir;
    std::unique_ptr<Platform::Preferences> store;
    FakeProgress progress;
    std::unique_ptr<Platform::Engine> engine;
    MetaController* meta = nullptr;
    Currency* soft = nullptr;
};

}  // namespace

TEST_F(MetaControllerTest, FreshInstallStartsAtLevelOneAndFirstUpgradeCostsTheCurveStart) {
    EXPECT_EQ(meta->PlayerStartPopulationLevel(), 1);
    EXPECT_EQ(meta->PlayerSpawnLevel(), 1);
    EXPECT_EQ(meta->PlayerOfflineLevel(), 1);
    EXPECT_FLOAT_EQ(meta->GetStartPopulationCost(), 100);
    EXPECT_FLOAT_EQ(meta->GetPopulationRateCost(), 100);
    EXPECT_FLOAT_EQ(meta->GetOfflineEarningCost(), 100);
}

TEST_F(MetaControllerTest, PurchaseRefusedWithoutEnoughCurrency) {
    // One short of the 100 that the first upgrade costs.
    soft->Earn(99);
    int upgraded = 0;
    Platform::Subscription watch(meta->Upgraded(), [&] { ++upgraded; });
    meta->IncreaseStartPopulation();
    EXPECT_EQ(meta->PlayerStartPopulationLevel(), 1);
    EXPECT_FLOAT_EQ(soft->Amount(), 99);
    EXPECT_EQ(upgraded, 0);
    EXPECT_TRUE(Audio().History().empty());
    // The key is absent, so neither the refused purchase nor the controller's start has written a
    // level.
    EXPECT_FALSE(store->HasKey("player-start-population"));
}

TEST_F(MetaControllerTest, PurchaseSpendsStoresRaisesAndPlaysInThatOrder) {
    // Enough for two upgrades, 100 and then 150, with 10 left over.
    soft->Earn(260);
    std::vector<std::string> order;
    // The listener reads the level at the moment the money goes. It is already 2, so the level is
    // raised before the spending is announced.
    Platform::Subscription spent(soft->Spent(), [&](float amount) {
        order.push_back("spent " + std::to_string(static_cast<int>(amount)) + " at level " +
                        std::to_string(meta->PlayerSpawnLevel()));
    });
    // The sound count is still 0 here, so listeners hear of the upgrade before its sound starts.
    Platform::Subscription upgraded(meta->Upgraded(), [&] {
        order.push_back("upgraded, sounds " + std::to_string(Audio().History().size()));
    });
    meta->IncreaseSpawn();
    EXPECT_EQ(order, (std::vector<std::string>{"spent 100 at level 2", "upgraded, sounds 0"}));
    ASSERT_EQ(Audio().History().size(), 1u);
    EXPECT_EQ(Audio().History()[0].sound, "upgrade");
    EXPECT_FLOAT_EQ(Audio().History()[0].request.volume, 1);
    EXPECT_FLOAT_EQ(Audio().History()[0].request.delay, 0);
    EXPECT_EQ(store->GetInt("player-spawn-level", 0), 2);
    EXPECT_FLOAT_EQ(meta->GetPopulationRateCost(), 150);  // 100 + 50 for the step to level 2
    meta->IncreaseSpawn();
    EXPECT_EQ(meta->PlayerSpawnLevel(), 3);
    EXPECT_FLOAT_EQ(soft->Amount(), 10);
    meta->IncreaseSpawn();  // 200 needed, 10 held
    EXPECT_EQ(meta->PlayerSpawnLevel(), 3);
}

// The currency is empty in this test, so a level gained here cannot have been paid for. The
// general event follows the free one, so a listener that only wants to refresh needs just
// Upgraded. At level 2 the earning is 60 + 30 = 90.
TEST_F(MetaControllerTest, FreeUpgradeRaisesBothEventsAndCostsNothing) {
    std::vector<std::string> order;
    Platform::Subscription free(meta->UpgradedForFree(), [&] { order.push_back("free"); });
    Platform::Subscription any(meta->Upgraded(), [&] { order.push_back("upgraded"); });
    meta->IncreaseOfflineFree();
    EXPECT_EQ(order, (std::vector<std::string>{"free", "upgraded"}));
    EXPECT_EQ(meta->PlayerOfflineLevel(), 2);
    EXPECT_FLOAT_EQ(meta->GetOfflineEarning(), 90);
    EXPECT_FLOAT_EQ(meta->GetNextOfflineEarning(), 120);
    EXPECT_EQ(Audio().History().size(), 1u);
}

TEST_F(MetaControllerTest, LevelsSurviveARestart) {
    meta->IncreaseStartPopulationFree();
    meta->IncreaseStartPopulationFree();
    meta->IncreaseSpawnFree();
    Restart();
    EXPECT_EQ(meta->PlayerStartPopulationLevel(), 3);
    EXPECT_EQ(meta->PlayerSpawnLevel(), 2);
    EXPECT_EQ(meta->PlayerOfflineLevel(), 1);
    // Two upgrades lead to level 3, which is 10 + 2 * 2 = 14. The next level adds 2 more.
    EXPECT_FLOAT_EQ(meta->GetStartPopulation(PlayerType::First), 14);
    EXPECT_FLOAT_EQ(meta->GetNextStartPopulation(PlayerType::First), 16);
}

TEST_F(MetaControllerTest, PerSideStatisticsTable) {
    meta->SetPlayerStartPopulationLevel(4);
    meta->SetPlayerSpawnLevel(3);
    progress.absoluteLevel = 12;  // bots: ceil(0.5 * 12) = level 6 with no spread
    struct Case {
        PlayerType side;
        float start, rate, cap;
    };
    // The player has 10 + 3 * 2 = 16 at level 4 and 1 + 2 * 0.5 = 2 at level 3. Bots have 10 + 5 *
    // 2 = 20 and 1 + 5 * 0.5 = 3.5 at level 6. The caps follow the absolute level 12, not the
    // upgrade or bot level.
    const Case cases[] = {
        {PlayerType::First, 16, 2, 80},      // upgrade levels 4 and 3; common cap at 12
        {PlayerType::Second, 20, 3.5f, 80},  // bot level 6
        {PlayerType::Eighth, 20, 3.5f, 80},
        {PlayerType::Neutral, 9, 0.25f, 30},  // neutral stairs at 12
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(meta->GetStartPopulation(c.side), c.start) << ToString(c.side);
        EXPECT_FLOAT_EQ(meta->GetPopulationRate(c.side), c.rate) << ToString(c.side);
        EXPECT_FLOAT_EQ(meta->GetBuildingPopulationLimit(c.side), c.cap) << ToString(c.side);
    }
    // The reward follows the level passed in: 20 + 2 * 5 = 30. The absolute level 12 would have
    // given 75.
    EXPECT_FLOAT_EQ(meta->GetReward(3), 30);
}

TEST_F(MetaControllerTest, BotsFollowProgressAndPlayLevelOneAtTheStart) {
    Build(3);
    progress.absoluteLevel = 1;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(meta->GetBotLevel(progress.absoluteLevel), 1);
    EXPECT_FLOAT_EQ(meta->GetStartPopulation(PlayerType::Third), 10);  // the curve at level 1
    progress.absoluteLevel = 20;  // ceil(10) + [-3, 3)
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(meta->GetBotLevel(progress.absoluteLevel));
    // The base is 10 and the upper end of the spread is left out, so 13 must not appear. Comparing
    // whole sets checks both the range and that each value in it can come up.
    EXPECT_EQ(seen, (std::set<int>{7, 8, 9, 10, 11, 12}));
    // The player's levels do not move the bots.
    meta->SetPlayerStartPopulationLevel(50);
    // The highest bot level is 12, which gives 10 + 2 * 11 = 32. A bot that took the player's
    // level 50 would have 108.
    for (int i = 0; i < 50; ++i) EXPECT_LE(meta->GetStartPopulation(PlayerType::Second), 10 + 2 * 11);
}

TEST_F(MetaControllerTest, TheLaddersLeadMovesTheBotsAfterTheFirstLevel) {
    struct Ladder : IBotLadder {
        int BotUpgradeLead() const override { return lead; }
        int lead = 3;
    } ladder;
    // The ladder is bound after the controller was built and still takes effect, so the controller
    // does not depend on it being there at the start. Without a ladder, as in the other tests,
    // bots get no lead.
    engine->GetContainer().Bind<IBotLadder>(ladder);
    progress.absoluteLevel = 1;
    EXPECT_EQ(meta->GetBotLevel(progress.absoluteLevel), 1);
    progress.absoluteLevel = 20;  // ceil(10), no spread
    EXPECT_EQ(meta->GetBotLevel(progress.absoluteLevel), 13);
    ladder.lead = -2;
    // A negative lead lowers the bots: 10 - 2 = 8.
    EXPECT_EQ(meta->GetBotLevel(progress.absoluteLevel), 8);
    // Bots and player share one speed curve, so a bot at level 8 is as fast as a player at level
    // 8.
    EXPECT_FLOAT_EQ(meta->GetBotGenerationRate(progress.absoluteLevel), meta->GetPlayerGenerationRate(8));
}

TEST_F(MetaControllerTest, BotLevelAtOrBelowZeroGivesTheCurveStart) {
    Build(3);
    progress.absoluteLevel = 2;  // ceil(1) + [-3, 3): levels -2..3
    // Levels -2 to 1 all give the start value 10, while 2 and 3 give 12 and 14. Without that
    // floor, level -2 would come out as 4.
    bool sawStart = false;
    for (int i = 0; i < 200; ++i) {
        const float population = meta->GetStartPopulation(PlayerType::Second);
        EXPECT_GE(population, 10);
        sawStart |= population == 10;
    }
    EXPECT_TRUE(sawStart);
}

TEST_F(MetaControllerTest, MostExpensiveUpgradeIsTheHighestLevelAtRandomAmongTies) {
    meta->SetPlayerOfflineLevel(3);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(meta->GetMostExpensiveUpgrade(), UpgradeType::Offline);
    meta->SetPlayerStartPopulationLevel(3);
    std::set<UpgradeType> seen;
    for (int i = 0; i < 100; ++i) seen.insert(meta->GetMostExpensiveUpgrade());
    // The spawn level is still 1, so it must not turn up among the tied upgrades.
    EXPECT_EQ(seen, (std::set<UpgradeType>{UpgradeType::Start, UpgradeType::Offline}));
}

TEST_F(MetaControllerTest, ShippedBalanceLoadsThroughTheCatalogue) {
    Platform::LogCapture capture;
    // Built without a config, the controller loads the balance itself. The capture is set up first
    // so that it hears errors logged while loading.
    auto& shipped = engine->CreateGameObject("shipped").AddComponent<MetaController>();
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0u);
    EXPECT_FLOAT_EQ(shipped.GetStartPopulationCost(), 50);
}
