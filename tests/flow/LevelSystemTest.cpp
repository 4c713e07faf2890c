/*
 * Checks how the level system moves through a list of levels, what it saves, and how the list
 * itself is parsed. The fixture tests build a small synthetic list, create the component inside a
 * fresh engine and step it, then compare the index, the counter, the announced ids and the saved
 * keys. The preferences store sits in a temporary folder and outlives the engine, so a test can
 * seed it before creation or rebuild everything on top of it to imitate a relaunch. The last two
 * tests skip the fixture and give JSON straight to the parser.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "flow/LevelSystem.h"
#include "platform/AssetCatalogue.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"

namespace {

// Ids carry the zero-based index, so an announced "L3" shows that raw index 3 was loaded. A debug
// level is supplied here, but a test has to set isDebugEnabled itself to use it.
LevelListSettings Settings(int count, LevelRepeatingType rule, LevelNumRepeatingType numRule, int repeatLast = 10) {
    LevelListSettings settings;
    for (int i = 0; i < count; ++i)
        settings.levels.emplace_back(fmt::format("L{}", i), fmt::format("levels/level_{}.json", i));
    settings.levelRepeating = rule;
    settings.levelNumRepeating = numRule;
    settings.repeatLast = repeatLast;
    settings.debugLevel = Level("debug", "levels/debug.json");
    return settings;
}

class LevelSystemTest : public ::testing::Test {
protected:
    LevelSystemTest() : store(std::make_unique<Platform::Preferences>(dir.Path())) {}

    LevelSystem& Create(LevelListSettings settings) {
        engine = std::make_unique<Platform::Engine>();
        // The store is bound before the component is added, so it is already in the container when
        // the component is created. Keys that a test wants picked up at start must therefore be
        // written before Create is called.
        engine->GetContainer().Bind(*store);
        levels = &engine->CreateGameObject("levels").AddComponent<LevelSystem>(std::move(settings));
        // Subscribing happens after creation, so only announcements made from here on are
        // recorded. The list of announced ids is not cleared by Create or Restart and keeps
        // growing through a test.
        loaded = Platform::Subscription(levels->LevelLoaded(), [this](const Level& level) {
            announced.push_back(level.Id());
        });
        return *levels;
    }

    // A restart of the game: the old store writes itself out, a new one reads the same folder.
    LevelSystem& Restart(LevelListSettings settings) {
        // Teardown goes from user to used: the subscription, then the engine whose container
        // refers to the store, then the store. Resetting the store before building the next one
        // matters, because a plain assignment would construct the new store while the old one
        // still existed and had not finished writing.
        loaded.Release();
        engine.reset();
        store.reset();
        store = std::make_unique<Platform::Preferences>(dir.Path());
        return Create(std::move(settings));
    }

    // Members are destroyed in reverse order of declaration, so the subscription goes first, then
    // the engine, the store and finally the folder. Keep this order when adding fields.
    TempPrefsDir dir;
    std::unique_ptr<Platform::Preferences> store;
    std::unique_ptr<Platform::Engine> engine;
    LevelSystem* levels = nullptr;
    std::vector<std::string> announced;
    Platform::Subscription loaded;
};

}  // namespace

TEST_F(LevelSystemTest, FreshInstallStartsAtTheFirstLevel) {
    auto& system = Create(Settings(25, LevelRepeatingType::Restart, LevelNumRepeatingType::Count));
    // The raw index and the counter start at 0; only the pretty form is one-based, hence "1".
    EXPECT_EQ(system.RawLevelNum(), 0);
    EXPECT_EQ(system.LevelNum(), 0);
    EXPECT_EQ(system.LevelNumPretty(), "1");
    EXPECT_EQ(system.LoopNum(), 1);
    EXPECT_EQ(system.Current().Id(), "L0");
    EXPECT_EQ(system.Next().Id(), "L1");
    EXPECT_EQ(LevelSystem::Instance(), &system);
}

TEST_F(LevelSystemTest, IndexAfterTheLastLevelByRule) {
    struct Case {
        const char* name;
        int count;
        LevelRepeatingType rule;
        int repeatLast;
        int expected;  // the index that follows the last one
    };
    // The tail rule gives index mod tail + count - tail. For 30 levels that is 30 mod 10 = 0, then
    // 0 + 30 - 10 = 20. For 4 levels the tail becomes 4, so 4 mod 4 + 4 - 4 = 0.
    const Case cases[] = {
        {"restart", 25, LevelRepeatingType::Restart, 10, 0},
        {"last of 25", 25, LevelRepeatingType::Last, 10, 20},  // 25 mod 10 = 5; 5 + 25 - 10
        {"last of 30", 30, LevelRepeatingType::Last, 10, 20},
        {"tail larger than list", 4, LevelRepeatingType::Last, 10, 0},  // reduced to 4: all replay
        {"single level", 1, LevelRepeatingType::Restart, 10, 0},
    };
    for (const Case& c : cases) {
        // The cases share one store and advancing saves the position, so without this a case would
        // begin where the previous one ended.
        store->DeleteAll();
        auto& system = Create(Settings(c.count, c.rule, LevelNumRepeatingType::Count, c.repeatLast));
        // Takes count - 1 steps, from index 0 to the last one, none of which wraps. The step after
        // the loop returns true because it does. With a single level the loop body never runs and
        // the first step wraps.
        for (int i = 0; i + 1 < c.count; ++i) EXPECT_FALSE(system.IncreaseLevelNum()) << c.name << " step " << i;
        EXPECT_TRUE(system.IncreaseLevelNum()) << c.name;
        EXPECT_EQ(system.RawLevelNum(), c.expected) << c.name;
        EXPECT_EQ(system.LevelNum(), c.count) << c.name;
    }
}

TEST_F(LevelSystemTest, LastRuleReplaysOnlyTheTailForever) {
    auto& system = Create(Settings(25, LevelRepeatingType::Last, LevelNumRepeatingType::Count, 10));
    std::vector<int> visited;
    // The entry at position i is the index after i + 1 advances, so position 23 holds 24 and
    // position 24 holds the first index after the end. The 37 advances leave 13 entries from there
    // on.
    for (int i = 0; i < 25 + 12; ++i) {
        system.LoadNext();
        visited.push_back(system.RawLevelNum());
    }
    // After 24 comes 20; 20..24 replay, and after 24 again comes 20.
    const std::vector<int> tail(visited.begin() + 24, visited.end());
    EXPECT_EQ(tail, (std::vector<int>{20, 21, 22, 23, 24, 20, 21, 22, 23, 24, 20, 21, 22}));
    EXPECT_EQ(announced.back(), "L22");
}

TEST_F(LevelSystemTest, DisplayCounterAtAWrap) {
    auto& counting = Create(Settings(25, LevelRepeatingType::Restart, LevelNumRepeatingType::Count));
    for (int i = 0; i < 25; ++i) counting.IncreaseLevelNum();
    EXPECT_EQ(counting.LevelNumPretty(), "26");
    EXPECT_EQ(counting.LoopNum(), 2);
    auto& restarting = Restart(Settings(25, LevelRepeatingType::Restart, LevelNumRepeatingType::Restart));
    // The counter of 25 carries over through the store, so counter and index are put back to 0
    // before the 25 steps that end in one wrap. This time the wrap resets the counter, giving "1"
    // instead of "26".
    restarting.SetLevelNum(0);
    restarting.Load(0);
    for (int i = 0; i < 25; ++i) restarting.IncreaseLevelNum();
    EXPECT_EQ(restarting.LevelNumPretty(), "1");
}

TEST_F(LevelSystemTest, RandomRuleMayRepeatTheLevelJustPlayedAndNextVaries) {
    auto& system = Create(Settings(3, LevelRepeatingType::Random, LevelNumRepeatingType::Count));
    system.IncreaseLevelNum();
    system.IncreaseLevelNum();  // at the last index, 2
    std::set<std::string> nexts;
    // At the last index each call may draw a different level. If the draws are even, the chance of
    // missing a given one of three in 100 calls is (2/3)^100, which is negligible.
    for (int i = 0; i < 100; ++i) nexts.insert(system.Next().Id());
    EXPECT_EQ(nexts, (std::set<std::string>{"L0", "L1", "L2"}));
    std::set<int> after;
    for (int i = 0; i < 100; ++i) {
        system.Load(2);  // back at the last index, then wrap
        EXPECT_TRUE(system.IncreaseLevelNum());
        after.insert(system.RawLevelNum());
    }
    EXPECT_TRUE(after.contains(2));
    EXPECT_EQ(after.size(), 3u);
}

TEST_F(LevelSystemTest, PositionSurvivesARestart) {
    const auto settings = Settings(25, LevelRepeatingType::Restart, LevelNumRepeatingType::Count);
    auto& first = Create(settings);
    first.LoadNext();
    first.LoadNext();
    // Advances and saves without announcing, which is why the index reaches 3 while only L1 and L2
    // were recorded.
    first.IncreaseLevelNum();
    EXPECT_EQ(announced, (std::vector<std::string>{"L1", "L2"}));
    auto& second = Restart(settings);
    EXPECT_EQ(second.RawLevelNum(), 3);
    EXPECT_EQ(second.LevelNum(), 3);
    // The default of -1 tells a missing key apart from a saved 0.
    EXPECT_EQ(store->GetInt("saved_level_raw", -1), 3);
    EXPECT_EQ(store->GetInt("saved_level_num", -1), 3);
    second.Load(second.RawLevelNum());
    EXPECT_EQ(announced.back(), "L3");
}

TEST_F(LevelSystemTest, LoadMovesOnlyInMemoryAndClampsBadIndexes) {
    auto& system = Create(Settings(5, LevelRepeatingType::Restart, LevelNumRepeatingType::Count));
    system.Load(3);
    EXPECT_EQ(system.RawLevelNum(), 3);
    EXPECT_FALSE(store->HasKey("saved_level_raw"));
    // Valid indexes are 0 to 4. Both -1 and 5 end at L0 under this rule; 5 is not pulled back to
    // the nearest level, 4.
    system.Load(-1);
    system.Load(5);
    EXPECT_EQ(announced, (std::vector<std::string>{"L3", "L0", "L0"}));
}

TEST_F(LevelSystemTest, LoadPrevAtTheStartStaysAndStillAnnounces) {
    auto& system = Create(Settings(5, LevelRepeatingType::Restart, LevelNumRepeatingType::Count));
    int changed = 0;
    Platform::Subscription watch(system.LevelNumChanged(), [&] { ++changed; });
    system.LoadPrev();
    EXPECT_EQ(system.RawLevelNum(), 0);
    EXPECT_EQ(system.LevelNum(), 0);
    EXPECT_EQ(announced, (std::vector<std::string>{"L0"}));
    EXPECT_EQ(changed, 0);
    system.LoadNext();
    system.LoadNext();
    system.LoadPrev();
    EXPECT_EQ(system.RawLevelNum(), 1);
    EXPECT_EQ(store->GetInt("saved_level_raw", -1), 1);
    // The moves went 0 to 1 to 2 and back to 1, yet the count is 2, not 3.
    EXPECT_EQ(changed, 2);
}

TEST_F(LevelSystemTest, DebugModeAnnouncesTheDebugLevelAndKeepsThePosition) {
    auto settings = Settings(5, LevelRepeatingType::Restart, LevelNumRepeatingType::Count);
    settings.isDebugEnabled = true;
    auto& system = Create(settings);
    std::vector<std::string> label;
    // Collects each call instead of keeping the last text, so an empty vector proves the callback
    // was not run at all in debug mode.
    system.SetLevelDebugText([&](const std::string& text) { label.push_back(text); });
    system.Load(3);
    system.LoadNext();
    EXPECT_EQ(announced, (std::vector<std::string>{"debug", "debug"}));
    EXPECT_EQ(system.RawLevelNum(), 1);  // only the advance moved it, not Load
    EXPECT_TRUE(label.empty());
}

TEST_F(LevelSystemTest, DebugLabelShowsEveryAnnouncedId) {
    auto& system = Create(Settings(5, LevelRepeatingType::Restart, LevelNumRepeatingType::Count));
    std::string label;
    system.SetLevelDebugText([&](const std::string& text) { label = text; });
    system.Load(4);
    EXPECT_EQ(label, "L4");
}

TEST_F(LevelSystemTest, SavedPositionBeyondAShortenedListFollowsTheRuleWithAWarning) {
    store->SetInt("saved_level_raw", 23);
    store->SetInt("saved_level_num", 23);
    // The capture has to exist before Create, since the saved index is checked and the warning
    // logged during creation.
    Platform::LogCapture capture;
    // The list shrank from 25 to 20 with the tail rule of 10 (and a tail setting
    // larger than the list is bounded before it is used).
    auto& system = Create(Settings(20, LevelRepeatingType::Last, LevelNumRepeatingType::Count, 10));
    EXPECT_EQ(system.RawLevelNum(), 13);  // 23 mod 10 = 3; 3 + 20 - 10
    // Only the index is brought into range; the counter keeps the player's progress of 23.
    EXPECT_EQ(system.LevelNum(), 23);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "[LevelSystem] Saved level index 23"));
}

TEST_F(LevelSystemTest, CorruptNegativeSavedIndexStartsAtZero) {
    // A negative index cannot go through the modulo rule: in C++ -7 % 5 is -2, which is still no
    // usable index.
    store->SetInt("saved_level_raw", -7);
    Platform::LogCapture capture;
    auto& system = Create(Settings(5, LevelRepeatingType::Restart, LevelNumRepeatingType::Count));
    EXPECT_EQ(system.RawLevelNum(), 0);
    EXPECT_EQ(system.Current().Id(), "L0");
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "negative"));
}

TEST_F(LevelSystemTest, EmptyListAnnouncesNothingAndDoesNotCrash) {
    Platform::LogCapture capture;
    // A tail bounded to a list of 0 would make the modulo divide by zero, so an empty list has to
    // be caught before the rule applies. Current and Next then return a placeholder whose id is
    // "empty".
    auto& system = Create(Settings(0, LevelRepeatingType::Last, LevelNumRepeatingType::Restart));
    system.Load(0);
    system.IncreaseLevelNum();
    EXPECT_EQ(system.RawLevelNum(), 0);
    system.LoadNext();
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(system.Current().Id(), "empty");
    EXPECT_EQ(system.Next().Id(), "empty");
    EXPECT_EQ(system.LoopNum(), 1);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "[LevelSystem]"));
}

TEST(LevelList, ShippedListHasTwentyLevelsReplayingTheLastTen) {
    Platform::AssetCatalogue catalogue;
    std::string error;
    auto object = catalogue.Load(LEVEL_LIST_REFERENCE, error);
    ASSERT_TRUE(object) << error;
    std::vector<std::string> problems;
    LevelListSettings settings = ParseLevelList(*object, LEVEL_LIST_REFERENCE, problems);
    EXPECT_TRUE(problems.empty());
    // Stops the test on a wrong size, because front and back are undefined on an empty vector.
    ASSERT_EQ(settings.levels.size(), 20u);
    EXPECT_EQ(settings.levels.front().LevelObjectReference(), "levels/level_01.json");
    EXPECT_EQ(settings.levels.back().LevelObjectReference(), "levels/level_20.json");
    EXPECT_EQ(settings.levelRepeating, LevelRepeatingType::Last);
    EXPECT_EQ(settings.repeatLast, 10);
    EXPECT_FALSE(settings.isDebugEnabled);
}

TEST(LevelList, MalformedEntriesAreSkippedWithFileAndField) {
    const auto root = nlohmann::json::parse(R"({
        "levels": [{"id": "a", "levelObjectRef": "levels/a.json"}, {"id": "b"}, {"id": 3, "levelObjectRef": "levels/c.json"}],
        "levelRepeating": "Sometimes", "repeatLast": 0, "isDebugEnabled": true
    })");
    std::vector<std::string> problems;
    LevelListSettings settings = ParseLevelList(root, "levels/list.json", problems);
    // Entry "b" has no reference and is dropped, while the entry with a numeric id is kept under
    // the id "empty". It therefore moves from input position 2 to position 1, though its message
    // still names levels[2].
    ASSERT_EQ(settings.levels.size(), 2u);
    EXPECT_EQ(settings.levels[1].Id(), "empty");
    EXPECT_EQ(settings.levelRepeating, LevelRepeatingType::Restart);
    EXPECT_EQ(settings.repeatLast, 10);
    EXPECT_FALSE(settings.isDebugEnabled);
    // The whole vector is compared, so the wording and the order of the messages are both fixed by
    // this test.
    const std::vector<std::string> expected = {
        "levels/list.json: levels[1].levelObjectRef: expected the level object's reference as text",
        "levels/list.json: levels[2].id: expected text; using \"empty\"",
        "levels/list.json: levelRepeating: expected Restart, Last or Random; using Restart",
        "levels/list.json: repeatLast: expected a whole number of at least 1; using 10",
        "levels/list.json: debugLevel: missing while isDebugEnabled is true; debug mode switched off",
    };
    EXPECT_EQ(problems, expected);
}
