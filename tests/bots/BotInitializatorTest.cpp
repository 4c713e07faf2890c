#include "bots/BotInitializator.h"

#include <gtest/gtest.h>

#include "battlefield/Building.h"
#include "bots/BaseBot.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/IBotLadder.h"
#include "progression/IPlayerProgress.h"
#include "progression/TempPrefsDir.h"

namespace Tessel::Bot {
namespace {

class FakeProgress : public IPlayerProgress {
public:
    int AbsoluteLevelNum() const override { return level; }
    int level = 5;
};

class FakeBot : public BaseBot {
public:
    std::string PresetName() const override { return preset ? preset->Name() : "Unknown"; }
    void SetPreset(const BasePreset* value) override { preset = value; }
    void Initialize() override { ++started; }
    void SetBuildings(const std::vector<Building*>& value) override { buildings = value; }
    void Stop() override { ++stopped; }
    PlayerType Owner() const override { return owner; }

    PlayerType owner = PlayerType::Second;

    const BasePreset* preset = nullptr;
    std::vector<Building*> buildings;
    int started = 0;
    int stopped = 0;
};

// Three levels, one preset each ("L0", "L1", "L2"), two wins up and two losses down,
// plus "Start" for the first level and "Debug".
std::shared_ptr<PresetCatalogue> ThreeLevels(int lowLevelEvery, bool debug = false) {
    auto catalogue = std::make_shared<PresetCatalogue>();
    std::vector<PresetCatalogue::Presets> ladder;
    for (const char* name : {"L0", "L1", "L2"})
        ladder.push_back({2, 2, {{catalogue->Add(V3::BotPresetV3(name)), 1}}});
    catalogue->SetLadder(std::move(ladder));
    catalogue->SetStartBot(catalogue->Add(V3::BotPresetV3("Start")));
    catalogue->SetDebug(debug, catalogue->Add(V3::BotPresetV3("Debug")));
    catalogue->SetLowLevelPresetEveryFights(lowLevelEvery);
    return catalogue;
}

class BotInitializatorTest : public ::testing::Test {
protected:
    BotInitializatorTest() : store(std::make_unique<Platform::Preferences>(dir.Path())) {}

    BotInitializator& Build(int lowLevelEvery = 3, bool debug = false) {
        engine = std::make_unique<Platform::Engine>();
        engine->GetContainer().Bind(*store);
        engine->GetContainer().Bind<IPlayerProgress>(progress);
        Platform::BuildScope scope(*engine);
        Platform::GameObject& root = engine->CreateGameObject("Bots");
        first = &root.CreateChild("Bot2").AddComponent<FakeBot>();
        second = &root.CreateChild("Bot3").AddComponent<FakeBot>();
        initializator = &root.AddComponent<BotInitializator>(ThreeLevels(lowLevelEvery, debug));
        return *initializator;
    }

    std::string Ladder() const {
        return std::to_string(store->GetInt("bot_level")) + " f" + std::to_string(store->GetInt("fights_passed")) +
               " w" + std::to_string(store->GetInt("wins")) + " l" + std::to_string(store->GetInt("loses"));
    }

    TempPrefsDir dir;
    std::unique_ptr<Platform::Preferences> store;
    FakeProgress progress;
    std::unique_ptr<Platform::Engine> engine;
    BotInitializator* initializator = nullptr;
    FakeBot* first = nullptr;
    FakeBot* second = nullptr;
};

TEST_F(BotInitializatorTest, PresetFollowsTheLadder) {
    struct Case {
        int absoluteLevel, botLevel, fightsPassed, lowEvery;
        const char* preset;
    };
    const Case cases[] = {
        {5, 0, 0, 3, "L0"},
        {5, 1, 0, 3, "L1"},
        {5, 1, 1, 3, "L0"},   // the easier fight
        {5, 2, 4, 3, "L1"},   // 4 mod 3 = 1
        {5, 2, 5, 3, "L2"},
        {5, 0, 1, 3, "L0"},   // level 0 has no easier fights
        {5, 2, 1, -1, "L2"},  // easier fights switched off
        {5, 2, 1, 0, "L1"},   // period 0: only the first fight after a change
        {5, 2, 2, 0, "L2"},
        {5, 9, 0, 3, "L2"},   // a stored level past the top reads as the top
        {1, 2, 0, 3, "Start"},  // the very first level, whatever the ladder says
    };
    for (const Case& c : cases) {
        store->SetInt("bot_level", c.botLevel);
        store->SetInt("fights_passed", c.fightsPassed);
        progress.level = c.absoluteLevel;
        BotInitializator& bots = Build(c.lowEvery);
        ASSERT_NE(bots.SelectPreset(), nullptr);
        EXPECT_EQ(bots.SelectPreset()->Name(), c.preset)
            << "level " << c.botLevel << " fights " << c.fightsPassed << " every " << c.lowEvery;
    }
}

TEST_F(BotInitializatorTest, DebugPresetWinsOverEverything) {
    progress.level = 1;
    EXPECT_EQ(Build(3, false).SelectPreset()->Name(), "Start");
    BotInitializator& bots = Build(3, true);
    EXPECT_EQ(bots.SelectPreset()->Name(), "Debug");
    V3::BotPresetV3 replacement("Replacement");
    bots.SetDebugPreset(&replacement);
    EXPECT_EQ(bots.SelectPreset(), &replacement);
}

TEST_F(BotInitializatorTest, WinsAndLossesMoveTheLadderAndPersist) {
    store->SetInt("bot_level", 1);
    BotInitializator& bots = Build(-1);
    bots.Win();
    EXPECT_EQ(Ladder(), "1 f1 w1 l0");
    bots.Lose();
    EXPECT_EQ(Ladder(), "1 f2 w1 l1");
    bots.Win();  // the second win levels up and clears every counter
    EXPECT_EQ(Ladder(), "2 f0 w0 l0");

    // A restart reads the same ladder back.
    engine.reset();
    store.reset();  // writes the store, as quitting the game does
    store = std::make_unique<Platform::Preferences>(dir.Path());
    EXPECT_EQ(Build(-1).BotLevel(), 2);
    initializator->Lose();
    initializator->Lose();
    EXPECT_EQ(Ladder(), "1 f0 w0 l0");
}

TEST_F(BotInitializatorTest, AnEasierFightCountsNeitherWayButStillPasses) {
    store->SetInt("bot_level", 1);
    BotInitializator& bots = Build(3);
    bots.Win();   // fight 0
    bots.Lose();  // fight 1 is the easier one: not counted
    EXPECT_EQ(Ladder(), "1 f2 w1 l0");
    bots.Win();
    EXPECT_EQ(Ladder(), "2 f0 w0 l0");
}

TEST_F(BotInitializatorTest, TopAndBottomKeepTheLevelButResetCounters) {
    store->SetInt("bot_level", 2);
    store->SetInt("loses", 1);
    BotInitializator& top = Build(-1);
    top.Win();
    top.Win();
    EXPECT_EQ(Ladder(), "2 f0 w0 l0");

    store->SetInt("bot_level", 0);
    store->SetInt("wins", 1);
    BotInitializator& bottom = Build(-1);
    bottom.Lose();
    bottom.Lose();
    EXPECT_EQ(Ladder(), "0 f0 w0 l0");
}

TEST_F(BotInitializatorTest, BattleEventsDriveEveryBot) {
    store->SetInt("bot_level", 1);
    BotInitializator& bots = Build(-1);
    EXPECT_EQ(bots.CurrentBot(), first);
    std::vector<Building*> stage{nullptr, nullptr};
    bots.OnLevelLoaded(stage);
    EXPECT_EQ(second->buildings.size(), 2u);

    bots.OnGameStarted();
    EXPECT_EQ(first->PresetName(), "L1");
    EXPECT_EQ(second->preset, first->preset);
    EXPECT_EQ(second->started, 1);

    bots.OnGameStopped(StopType::Break);  // leaving the battle counts as a loss
    EXPECT_EQ(first->stopped, 1);
    EXPECT_EQ(Ladder(), "1 f1 w0 l1");

    Platform::LogCapture log;
    bots.OnGameStopped(static_cast<StopType>(7));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "type"));
    EXPECT_EQ(Ladder(), "1 f1 w0 l1");
}

// The ladder level also sets how many computer sides decide and how far their
// upgrades lead, which the balance reads through the container.
class BotLadderStageTest : public BotInitializatorTest {
protected:
    // Two ladder levels, the second with one active opponent; a stage of the
    // player, Second (`first`) and Third (`second`).
    BotInitializator& BuildStage(int joinAfter) {
        store->SetInt("bot_level", 1);
        auto ladder = std::make_shared<PresetCatalogue>();
        std::vector<PresetCatalogue::Presets> levels(2);
        for (PresetCatalogue::Presets& level : levels) level.Preset = {{ladder->Add(V3::BotPresetV3("A")), 1}};
        levels[1].ActiveOpponents = 1;
        levels[1].BotUpgradeLead = 2;
        levels[1].HeldSidesJoinAfter = joinAfter;
        ladder->SetLadder(std::move(levels));
        engine = std::make_unique<Platform::Engine>();
        engine->GetContainer().Bind(*store);
        engine->GetContainer().Bind<IPlayerProgress>(progress);
        BotInitializator* built = nullptr;
        std::vector<Building*> stage;
        {
            Platform::BuildScope scope(*engine);
            Platform::GameObject& root = engine->CreateGameObject("Bots");
            first = &root.CreateChild("Bot2").AddComponent<FakeBot>();
            second = &root.CreateChild("Bot3").AddComponent<FakeBot>();
            second->owner = PlayerType::Third;
            built = &root.AddComponent<BotInitializator>(ladder);
            for (PlayerType owner : {PlayerType::First, PlayerType::Second, PlayerType::Third})
                stage.push_back(&engine->CreateGameObject("Building").AddComponent<Building>(owner));
        }
        built->OnLevelLoaded(stage);
        return *built;
    }
    void Play(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 10); ++frame) engine->Tick(0.1f);
    }
};

TEST_F(BotLadderStageTest, LadderLevelSetsActiveOpponentsAndUpgradeLead) {
    BotInitializator& built = BuildStage(0);
    EXPECT_EQ(engine->GetContainer().Resolve<IBotLadder>(), &built);
    built.OnGameStarted();
    EXPECT_EQ(built.BotUpgradeLead(), 2);
    EXPECT_EQ(first->started, 1);
    EXPECT_EQ(second->started, 0);  // one active opponent: the first side of the stage
    Play(600);
    EXPECT_EQ(second->started, 0);  // held for the whole battle
    store->SetInt("bot_level", 0);
    EXPECT_EQ(built.BotUpgradeLead(), 0);
    built.OnGameStarted();
    EXPECT_EQ(second->started, 1);
}

// A held side joins once the battle has lasted the ladder's time, and never
// after the battle stopped.
TEST_F(BotLadderStageTest, HeldSidesJoinAfterTheLaddersTime) {
    BotInitializator& built = BuildStage(30);
    built.OnGameStarted();
    Play(29.5f);
    EXPECT_EQ(second->started, 0);
    Play(1);
    EXPECT_EQ(second->started, 1);
    EXPECT_EQ(first->started, 1);

    built.OnGameStarted();  // the next battle holds it back again
    EXPECT_EQ(second->started, 1);
    Play(10);
    built.OnGameStopped(StopType::Win);
    Play(60);
    EXPECT_EQ(second->started, 1);
}

TEST_F(BotInitializatorTest, WeightsPickPresetsInProportion) {
    BotInitializator& bots = Build();
    V3::BotPresetV3 rare("Rare"), common("Common");
    const BotInitializator::PresetWeight weights[] = {{&rare, 1}, {&common, 3}, {&rare, 0}};
    int commons = 0;
    for (int i = 0; i < 4000; ++i) commons += bots.SelectRandom(weights) == &common ? 1 : 0;
    EXPECT_NEAR(commons / 4000.0, 0.75, 0.04);
    EXPECT_EQ(bots.SelectRandom({}), nullptr);
}

}  // namespace
}  // namespace Tessel::Bot
