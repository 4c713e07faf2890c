/*
 * Plays battles through BattleHarness and checks what winning, losing, leaving, pausing and
 * relaunching leave behind in the event journal, the analytics and the saved preferences. A
 * typical test boots, calls StartBattle, ends the battle by real moves or by raising Win, Lose or
 * Break on the dispatcher, and raises ToMenu to get the next battlefield. Journal entries pile up
 * until ClearJournal, so an expected count depends on what ran before. Shutdown followed by Boot
 * acts as closing and relaunching the app on the same preferences. The rounding and dispatcher
 * tests work without the harness.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "battlefield/Building.h"
#include "battlefield/ForcesBalance.h"
#include "extensions/PrefsExtensions.h"
#include "flow/BattleHarness.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameCompleteHandler.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "flow/Stage.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "services/ads/Advertisement.h"
#include "services/rate/RateUs.h"

using namespace BattleTest;

namespace {

// Stage 0: the player between two empty neutrals, one bot far away, and a
// strong neutral off to the side to throw units away at. Stage 1 is the same
// layout under other ids.
nlohmann::json DuelStage(const std::string& suffix) {
    // The suffix keeps building ids apart between stages, so "P0" and "P1" name the player's
    // building of stage 0 and stage 1. The optional last number is the garrison: 0 makes a neutral
    // easy to take, 60 makes one that swallows a whole wave.
    return StageJson({BuildingJson("P" + suffix, 0, -5), BuildingJson("L" + suffix, -2.5f, -3.5f, 0),
                      BuildingJson("R" + suffix, 2.5f, -3.5f, 0), BuildingJson("B" + suffix, 0, 5),
                      BuildingJson("W" + suffix, -4.5f, -7.5f, 60)},
                     "P" + suffix, {"B" + suffix});
}

// The first level has two stages, so one win moves to the next stage without leaving the level.
// Tests that need a win to finish the level make a one-stage list of their own.
LevelFiles DuelLevels() {
    return MakeLevelList({{"levels/duel.json", LevelJson("duel", {DuelStage("0"), DuelStage("1")})},
                          {"levels/second.json", LevelJson("second", {DuelStage("0")})}});
}

bool Owned(BattleHarness& h, const std::string& id) { return h.BuildingById(id).Owner() == PlayerType::First; }

// Lists each building as name=owner:population, with the population cut to a whole number.
// PlayToWin puts it in its failure message, so a battle that stalls shows who held what.
std::string Describe(BattleHarness& h) {
    std::string state;
    for (Building* building : h.Level().Buildings())
        state += building->GetGameObject().Name() + "=" + std::string(ToString(building->Owner())) + ":" +
                 std::to_string(static_cast<int>(building->CurrentPopulation())) + " ";
    return state;
}

// Takes both neutrals, then sends everything at the bot until the battle ends.
::testing::AssertionResult PlayToWin(BattleHarness& h) {
    // Capturing the neutrals first gives the player three buildings that produce units against the
    // bot's one. Each capture has a limit of 20 s, after which the helper fails with the state of
    // the board instead of running on.
    h.Send("P0", "L0");
    if (!h.RunUntil([&] { return Owned(h, "L0"); }, 20)) return ::testing::AssertionFailure() << Describe(h);
    h.Run(3);  // the rest of the wave arrives
    h.Send("L0", "R0");
    if (!h.RunUntil([&] { return Owned(h, "R0"); }, 20)) return ::testing::AssertionFailure() << Describe(h);
    h.Run(3);
    const bool ended = h.RunUntil(
        [&] {
            // The end of the battle is tested before anything is sent, so no order goes out on a
            // finished battlefield.
            if (!h.Controller().IsBattleRunning()) return true;
            // Orders are repeated on every 256th frame, so units produced since the last order
            // join the attack. Ownership is asked again each time because the bot may have retaken
            // a building.
            if (h.GetEngine().FrameCount() % 256 == 0)
                for (const char* id : {"P0", "L0", "R0"})
                    if (Owned(h, id)) h.Send(id, "B0");
            return false;
        },
        300);
    if (!ended) return ::testing::AssertionFailure() << Describe(h);
    return ::testing::AssertionSuccess();
}

// Throws the player's units at the strong neutral and lets the bot take the player's building.
bool PlayToLose(BattleHarness& h) {
    // Half a second lets units leave for the strong neutral, which weakens P0 before the bot is
    // ordered against it.
    h.Send("P0", "W0");
    h.Run(0.5f);
    return h.RunUntil(
        [&] {
            if (!h.Controller().IsBattleRunning()) return true;
            if (h.GetEngine().FrameCount() % 256 == 0) h.Send("B0", "P0");
            return false;
        },
        300);
}

std::vector<std::string> Played(BattleHarness& h) {
    // The cast is not checked at run time: the helper relies on the harness running with
    // NullAudio, whose history holds the names of the sounds asked for.
    auto& audio = static_cast<Platform::NullAudio&>(h.GetEngine().Service<Platform::AudioService>().Get());
    std::vector<std::string> sounds;
    for (const auto& played : audio.History()) sounds.push_back(played.sound);
    return sounds;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Picks out the named entries and leaves them in the order they happened, not the order of the
// keep list. That is what lets a test compare the sequence of a few events while ignoring the
// others. The names in keep must differ, since an entry is added once for each name it equals.
std::vector<std::string> Journal(BattleHarness& h, std::initializer_list<const char*> keep) {
    std::vector<std::string> kept;
    for (const auto& entry : h.Journal())
        for (const char* k : keep)
            if (entry == k) kept.push_back(entry);
    return kept;
}

}  // namespace

TEST(GameplayControllerBattle, WinFromStartedToNextStage) {
    BattleHarness h(DuelLevels());
    h.Boot();
    ASSERT_TRUE(h.StartBattle());
    EXPECT_EQ(h.Journal(), (std::vector<std::string>{"Started", "GamePreStarted", "GameStarted"}));

    const auto starts = h.Analytics().Named("level_start");
    // The count sent is the number of this try, while the stored "absolute-try-num" already holds
    // the next one: 1 is reported and 2 is saved.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Value("level_count"), "1");
    EXPECT_EQ(starts[0].Value("level_number"), "1");
    EXPECT_EQ(starts[0].Value("level_name"), "duel_0");
    EXPECT_EQ(starts[0].Value("level_loop"), "1");
    EXPECT_EQ(starts[0].Value("location_number"), "1");
    EXPECT_EQ(h.Prefs().GetInt("absolute-try-num"), 2);
    // Stage 1 waits outside the battle.
    for (Building* building : h.Level().Stages()[1]->GetComponentsInChildren<Building>(true))
        EXPECT_TRUE(building->IsInactive());
    for (Building* building : h.Level().Buildings()) EXPECT_FALSE(building->IsInactive());

    ASSERT_TRUE(PlayToWin(h));
    EXPECT_EQ(Journal(h, {"Win", "Lose", "GameStopped:Win", "GameStopped:Lose"}),
              (std::vector<std::string>{"Win", "GameStopped:Win"}));
    EXPECT_TRUE(Contains(Played(h), "victory"));

    // The finish parameters are on disk, not only in memory.
    Platform::Preferences onDisk(h.PrefsDir());
    EXPECT_EQ(onDisk.GetString("param_result"), "win");
    EXPECT_EQ(onDisk.GetString("param_level_name"), "duel_0");
    EXPECT_EQ(onDisk.GetInt("param_level_number"), 1);
    EXPECT_GE(onDisk.GetInt("param_zones"), 1);
    EXPECT_GE(onDisk.GetInt("param_duration"), 1);
    EXPECT_EQ(onDisk.GetInt("param_units"), h.Forces().FirstPlayerUnits());
    // A win on stage 0 of two moves the stage from 0 to 1 and both running level numbers from 1 to
    // 2. The raw level number stays 0, because the level list moves on only when the last stage is
    // won.
    EXPECT_EQ(h.Prefs().GetInt("current_stage"), 1);
    EXPECT_EQ(h.Prefs().GetInt("absolute-level-num"), 2);
    EXPECT_EQ(h.Controller().AbsoluteLevelNum(), 2);
    EXPECT_EQ(h.Prefs().GetInt("local_level_num"), 2);
    EXPECT_EQ(h.LevelList().RawLevelNum(), 0);

    h.ClearJournal();
    h.Dispatcher().Raise("ToMenu");
    ASSERT_TRUE(h.RunUntil([&] { return h.Count("LevelChanged") == 1; }, 5));
    EXPECT_EQ(Journal(h, {"ToMenu", "LevelDestroyed", "LevelChanged"}),
              (std::vector<std::string>{"ToMenu", "LevelDestroyed", "LevelChanged"}));
    // The rebuilt level must start on stage 1, whose player building is "P1"; finding it owned by
    // the first side shows that the new stage was really set up for play.
    EXPECT_EQ(h.Level().CurrentStage(), h.Level().Stages()[1]);
    EXPECT_EQ(h.BuildingById("P1").Owner(), PlayerType::First);
    EXPECT_TRUE(h.AllFightersReturned());
}

// A save edited by hand: numbers outside what the game can reach read as a fresh
// save's, so no caption says "LEVEL -2" and no building starts with 500000032 units.
TEST(GameplayControllerBattle, NumbersOfATamperedSaveOutsideTheirRangeReadAsAFreshSave) {
    BattleHarness h(DuelLevels());
    h.Boot();
    // The expected values are taken from a real fresh boot, so the test does not repeat the
    // balance numbers or the caption's format.
    const float freshPopulation = h.BuildingById("P0").CurrentPopulation();
    const std::string freshCaption = h.LevelList().LevelNumPretty();
    // The harness is shut down before the file is replaced, so the running game cannot write its
    // own values over the edited ones. The next Boot then reads the edited file.
    h.Shutdown();
    std::ofstream(h.PrefsDir() / "prefs.json")
        << R"({"saved_level_num": -3, "absolute-level-num": -2, "player-start-population": 250000000,
               "player-spawn-level": -7, "current_stage": 1000000, "wins": -1})";
    h.Boot();
    EXPECT_EQ(h.LevelList().LevelNumPretty(), freshCaption);
    EXPECT_EQ(h.Controller().AbsoluteLevelNum(), 1);
    EXPECT_FLOAT_EQ(h.BuildingById("P0").CurrentPopulation(), freshPopulation);
    // An impossible stage number counts as missing and gives stage 0. It is not pulled to the
    // nearest valid stage, which would have been stage 1 here.
    EXPECT_EQ(h.Level().CurrentStage(), h.Level().Stages()[0]);
}

TEST(GameplayControllerBattle, LoseKeepsTheStageAndReloadsOnToMenu) {
    BattleHarness h(DuelLevels());
    h.Boot();
    ASSERT_TRUE(h.StartBattle());
    ASSERT_TRUE(PlayToLose(h));
    // Both outcomes are in the filter, so the check also proves that no win was raised beside the
    // loss.
    EXPECT_EQ(Journal(h, {"Win", "Lose", "GameStopped:Win", "GameStopped:Lose"}),
              (std::vector<std::string>{"Lose", "GameStopped:Lose"}));
    EXPECT_TRUE(Contains(Played(h), "defeat"));
    EXPECT_FALSE(Contains(Played(h), "victory"));
    Platform::Preferences onDisk(h.PrefsDir());
    EXPECT_EQ(onDisk.GetString("param_result"), "lose");
    EXPECT_EQ(onDisk.GetInt("param_zones"), 0);
    // Only the try was counted.
    EXPECT_EQ(h.Prefs().GetInt("absolute-try-num"), 2);
    // The defaults match a fresh save, so these checks hold whether a loss leaves the keys out or
    // writes the unchanged values.
    EXPECT_EQ(h.Prefs().GetInt("current_stage", 0), 0);
    EXPECT_EQ(h.Controller().AbsoluteLevelNum(), 1);
    EXPECT_EQ(h.Prefs().GetInt("local_level_num", 1), 1);
    // The finished battlefield stays until the screen moves on.
    EXPECT_EQ(h.Count("LevelDestroyed"), 0);

    h.Dispatcher().Raise("ToMenu");
    ASSERT_TRUE(h.RunUntil([&] { return h.Count("LevelChanged") == 1; }, 5));
    EXPECT_EQ(h.Level().CurrentStage(), h.Level().Stages()[0]);
    EXPECT_TRUE(h.AllFightersReturned());
}

TEST(GameplayControllerBattle, BreakSendsLeaveAndRebuildsTheSameStage) {
    BattleHarness h(DuelLevels());
    h.Boot();
    ASSERT_TRUE(h.StartBattle());
    h.Send("P0", "B0");
    // About 2.75 s of battle are rounded to the "3" expected below. Units are still on their way
    // to B0 at this point, which gives the later check on returned fighters something to prove.
    h.Run(2.75f);
    h.ClearJournal();
    h.Dispatcher().Raise("Break");
    // No ToMenu is raised: a break rebuilds the stage by itself, unlike a win or a loss, where the
    // finished battlefield stays until the screen moves on.
    ASSERT_TRUE(h.RunUntil([&] { return h.Count("LevelChanged") == 1; }, 5));
    EXPECT_EQ(Journal(h, {"Break", "GameStopped:Break", "LevelDestroyed", "LevelChanged"}),
              (std::vector<std::string>{"Break", "GameStopped:Break", "LevelDestroyed", "LevelChanged"}));
    const auto finishes = h.Analytics().Named("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].Value("result"), "leave");
    EXPECT_EQ(finishes[0].Value("reward_soft"), "0");
    EXPECT_EQ(finishes[0].Value("time"), "3");  // 0.5 s of delay are not battle time
    EXPECT_EQ(finishes[0].Value("level_count"), "1");
    EXPECT_EQ(finishes[0].Value("level_name"), "duel_0");
    // The break has sent its finish event at once, so nothing may remain marked for sending at the
    // next launch.
    EXPECT_FALSE(h.Controller().WasAnalyticSavedButNotSent());
    EXPECT_EQ(h.Prefs().GetInt("current_stage", 0), 0);
    EXPECT_EQ(h.Level().CurrentStage(), h.Level().Stages()[0]);
    EXPECT_TRUE(h.AllFightersReturned());
    EXPECT_TRUE(Played(h).empty() || !Contains(Played(h), "victory"));
}

// When the last bot and the player's last unit fall in the same frame, or the
// screen flow delivers a second outcome, the battle must end exactly once.
TEST(GameplayControllerBattle, EndsExactlyOnce) {
    struct Case {
        const char* name;
        // Gives the battle two reasons to end with no frame run between them. The comma
        // expressions raise the two events in the order written, so the second arrives when the
        // first has already ended the battle.
        std::function<void(BattleHarness&)> provoke;
    };
    const Case cases[] = {
        {"both conditions hold", [](BattleHarness& h) { h.Forces().OnLevelChanged({}); }},
        {"win then lose", [](BattleHarness& h) { h.Dispatcher().Raise("Win"), h.Dispatcher().Raise("Lose"); }},
        {"win twice", [](BattleHarness& h) { h.Dispatcher().Raise("Win"), h.Dispatcher().Raise("Win"); }},
        {"lose then break", [](BattleHarness& h) { h.Dispatcher().Raise("Lose"), h.Dispatcher().Raise("Break"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleHarness h(DuelLevels());
        h.Boot();
        ASSERT_TRUE(h.StartBattle());
        c.provoke(h);
        h.Run(0.25f);
        // The three outcomes are added up because it does not matter here which one wins, only
        // that there is one stop in total.
        int stops = 0;
        for (const char* stop : {"GameStopped:Win", "GameStopped:Lose", "GameStopped:Break"}) stops += h.Count(stop);
        EXPECT_EQ(stops, 1);
        // The level number starts at 1 and one win makes it 2. A win handled twice would make it
        // 3.
        EXPECT_LE(h.Prefs().GetInt("absolute-level-num", 1), 2);
        EXPECT_LE(h.Prefs().GetInt("current_stage", 0), 1);
        EXPECT_LE(h.Analytics().Named("level_finish").size(), 1u);
    }
}

// A stop writes the store once, with the finish parameters and what the stop
// changed (the next stage after a win) in that one file.
TEST(GameplayControllerBattle, StopWritesThePreferencesOnce) {
    struct Case {
        const char* stop;
        const char* result;
        int stage;
    };
    // Only the win changes the stage, so it expects 1 where the other two expect 0. A break is
    // stored under the result "leave".
    for (const Case& c : {Case{"Win", "win", 1}, Case{"Lose", "lose", 0}, Case{"Break", "leave", 0}}) {
        SCOPED_TRACE(c.stop);
        BattleHarness h(DuelLevels());
        h.Boot();
        ASSERT_TRUE(h.StartBattle());
        h.Run(1.0f);
        // Booting and starting the battle may have saved already, so the test compares the save
        // count before and after the stop instead of expecting a fixed total.
        const std::uint64_t before = h.Prefs().SaveCount();
        h.Dispatcher().Raise(c.stop);
        h.Run(0.0f);  // the frame's end, where a changed store is written
        EXPECT_EQ(h.Prefs().SaveCount() - before, 1u);
        Platform::Preferences onDisk(h.PrefsDir());
        EXPECT_EQ(onDisk.GetString("param_result"), c.result);
        EXPECT_EQ(onDisk.GetInt("current_stage", 0), c.stage);
    }
}

TEST(GameplayControllerBattle, SecondStartedDuringTheDelayCountsOneTry) {
    BattleHarness h(DuelLevels());
    h.Boot();
    h.Dispatcher().Raise("Started");
    h.Run(0.25f);
    // StartBattle raises Started too, so the event arrives three times: before the delay, halfway
    // through it and after the battle has begun. The try number must still go up just once, from 1
    // to 2.
    ASSERT_TRUE(h.StartBattle());
    h.Dispatcher().Raise("Started");
    h.Run(1.0f);
    EXPECT_EQ(h.Count("GameStarted"), 1);
    EXPECT_EQ(h.Analytics().Named("level_start").size(), 1u);
    EXPECT_EQ(h.Prefs().GetInt("absolute-try-num"), 2);
}

TEST(GameplayControllerBattle, LastStageWinAdvancesTheLevelAndWrapsTheLoop) {
    BattleHarness h(MakeLevelList({{"levels/one.json", LevelJson("one", {DuelStage("0")})}}));
    h.Boot();
    bool pressW = false;
    // Replaces the keyboard with a flag. The key is compared first, so a query for another key
    // does not use up the press, and std::exchange clears the flag as it is read, so one press
    // wins one battle and does not carry over into the next.
    h.GetEngine().GetContainer().Resolve<GameCompleteHandler>()->SetKeyQuery(
        [&](char key) { return key == GameCompleteHandler::WIN_KEY && std::exchange(pressW, false); });
    for (int battle = 1; battle <= 2; ++battle) {
        ASSERT_TRUE(h.StartBattle());
        pressW = true;
        h.Run(FRAME * 2);
        // The journal is not cleared between the rounds, so the expected number of stops equals
        // the number of battles played.
        EXPECT_EQ(h.Count("GameStopped:Win"), battle);
        EXPECT_EQ(h.Prefs().GetInt("current_stage", -1), 0);
        // With one level of one stage, each win finishes the whole list. The stage returns to 0
        // and the local number to 1, while the loop number goes from 1 to 2 and then 3, and the
        // absolute level number rises with it.
        EXPECT_EQ(h.Prefs().GetInt("local_level_num"), 1) << "the list wrapped";
        EXPECT_EQ(h.Prefs().GetInt("loop_num"), 1 + battle);
        EXPECT_EQ(h.Controller().AbsoluteLevelNum(), 1 + battle);
        h.Dispatcher().Raise("ToMenu");
        ASSERT_TRUE(h.RunUntil([&] { return h.Count("LevelChanged") == battle; }, 5));
    }
    // The next start reports the advanced loop.
    ASSERT_TRUE(h.StartBattle());
    EXPECT_EQ(h.Analytics().Named("level_start").back().Value("level_loop"), "3");
    EXPECT_EQ(h.Analytics().Named("level_start").back().Value("level_count"), "3");
}

TEST(GameplayControllerBattle, BattleInterruptedByClosingTheAppIsReportedOnceAtNextLaunch) {
    BattleHarness h(DuelLevels());
    h.Boot();
    ASSERT_TRUE(h.StartBattle());
    h.Run(4.0f);
    // Pausing is the last moment the game can count on before it is killed, so the finish
    // parameters and the unfinished flag must already be stored here. The event itself is not sent
    // yet, because the player might come back.
    h.GetEngine().SetApplicationPaused(true);
    EXPECT_TRUE(Tessel::Extensions::PrefsExtensions::GetBool(h.Prefs(), "is_game_started_but_not_completed"));
    EXPECT_EQ(h.Prefs().GetString("param_result"), "leave");
    h.Shutdown();  // killed in the background
    EXPECT_TRUE(h.Analytics().Named("level_finish").empty());

    h.Boot();
    h.Run(0.5f);
    const auto finishes = h.Analytics().Named("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].Value("result"), "leave");
    EXPECT_EQ(finishes[0].Value("time"), "4");
    EXPECT_EQ(finishes[0].Value("reward_soft"), "0");
    // The default is true on purpose: a missing key would fail the check, so the flag has to be
    // stored as false.
    EXPECT_FALSE(Tessel::Extensions::PrefsExtensions::GetBool(h.Prefs(), "is_game_started_but_not_completed", true));
    h.Shutdown();
    h.Boot();
    h.Run(0.5f);
    // Still one event after a third launch: the report was sent by the second launch and the
    // cleared flag keeps it from being sent again.
    EXPECT_EQ(h.Analytics().Named("level_finish").size(), 1u);
}

TEST(GameplayControllerBattle, FindOpponentPlaysGoAndTheLevelAnswersLoaded) {
    BattleHarness h(DuelLevels());
    h.Boot();
    h.Dispatcher().Raise("FindOpponent");
    EXPECT_TRUE(Contains(Played(h), "go"));
    // No frame is run after the raise, so Loaded has to be answered within the same call.
    EXPECT_EQ(h.Count("Loaded"), 1);
}

TEST(GameplayControllerDuration, RoundsHalvesToEven) {
    // Exact halves go to the even neighbour: 12.5 gives 12, while 13.5 gives 14 and 1.5 gives 2.
    // Plain rounding away from zero would turn 12.5 into 13, so std::round would fail this table.
    const std::pair<double, int> cases[] = {{12.6, 13}, {12.5, 12}, {13.5, 14}, {0.4, 0}, {1.5, 2}};
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(GameplayController::RoundDuration(seconds), expected) << seconds;
}

TEST(EventUIDispatcher, CallsHandlersInOrderAndSkipsDestroyedOwners) {
    Platform::Engine engine;
    auto& object = engine.CreateGameObject("Flow");
    auto& dispatcher = object.AddComponent<EventUIDispatcher>();
    auto& owner = engine.CreateGameObject("Owner").AddComponent<EventUIDispatcher>();
    std::vector<std::string> calls;
    dispatcher.AddHandler("Win", [&] { calls.push_back("first"); });
    dispatcher.AddHandler("Win", owner, [&] { calls.push_back("owned"); });
    // This handler changes the list while it is being walked and raises another event from inside
    // the first. The added handler must wait for the next raise, and the nested event must run to
    // its end at once, which puts "loaded" right after "third".
    dispatcher.AddHandler("Win", [&] {
        calls.push_back("third");
        dispatcher.AddHandler("Win", [&] { calls.push_back("late"); });  // from the next raise on
        dispatcher.Raise("Loaded");
    });
    dispatcher.AddHandler("Loaded", [&] { calls.push_back("loaded"); });
    // Raising an event that has no handlers must do nothing.
    dispatcher.Raise("Nobody");
    dispatcher.Raise("Win");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "owned", "third", "loaded"}));

    calls.clear();
    engine.Destroy(owner.GetGameObject());
    // A frame is run so that the destruction is carried out before the next raise. The handler
    // tied to the owner is then skipped, while those added without an owner go on being called.
    engine.Tick(FRAME);
    dispatcher.Raise("Win");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "loaded", "late"}));
}

TEST(GameplayControllerBattle, BreakDuringTheStartDelayCancelsTheStartAndIsReportedOnce) {
    BattleHarness h(DuelLevels());
    h.Boot();
    h.Dispatcher().Raise("Started");
    h.Run(0.25f);  // half of the start delay
    ASSERT_TRUE(h.Controller().IsStartPending());
    h.Dispatcher().Raise("Break");
    h.Dispatcher().Raise("Break");  // a second leave of the same try changes nothing
    ASSERT_TRUE(h.RunUntil([&] { return h.Count("LevelChanged") == 1; }, 5));
    // Another full second passes, longer than the whole start delay, so a start that was merely
    // postponed would show up in the counts below.
    h.Run(1.0f);
    EXPECT_EQ(h.Count("GamePreStarted"), 0);
    EXPECT_EQ(h.Count("GameStarted"), 0);
    EXPECT_FALSE(h.Controller().IsGameStarted());
    EXPECT_FALSE(h.Controller().IsStartPending());
    EXPECT_TRUE(h.Analytics().Named("level_start").empty());
    const auto finishes = h.Analytics().Named("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].Value("result"), "leave");
    EXPECT_EQ(finishes[0].Value("time"), "0");
    EXPECT_EQ(finishes[0].Value("reward_soft"), "0");
    EXPECT_EQ(finishes[0].Value("level_count"), "1") << "the try that was left";
    EXPECT_FALSE(h.Controller().WasAnalyticSavedButNotSent());

    // The next battle is the next try and starts normally.
    ASSERT_TRUE(h.StartBattle());
    // The try that was left used up number 1, even though its battle never began, so the next
    // start reports 2.
    EXPECT_EQ(h.Analytics().Named("level_start").back().Value("level_count"), "2");
}

// A launch whose advert facade has no usable adapter still starts: the battle the
// app was closed in is reported, once.
TEST(GameplayControllerBattle, WithoutAnAdvertAdapterTheInterruptedBattleIsStillReported) {
    BattleHarness h(DuelLevels());
    // The component is bound without any setup, so the game finds an advert facade but none behind
    // it that can show adverts. The callback is set before Boot because the scene is built there.
    h.SetSceneExtras([](Platform::Scene& scene) {
        auto& ads = scene.CreateGameObject("Advertisement").AddComponent<Tessel::Advertisement::Advertisement>();
        scene.GetEngine().GetContainer().Bind(ads);
    });
    h.Boot();
    ASSERT_TRUE(h.StartBattle());
    h.Run(2.0f);
    h.GetEngine().SetApplicationPaused(true);
    h.Shutdown();

    h.Boot();
    h.Run(0.5f);
    const auto finishes = h.Analytics().Named("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].Value("result"), "leave");
    EXPECT_FALSE(Tessel::Extensions::PrefsExtensions::GetBool(h.Prefs(), "is_game_started_but_not_completed", true));
}

TEST(GameplayControllerBattle, EveryWinAndLossIsCountedForTheRatePrompt) {
    BattleHarness h(DuelLevels());
    Tessel::Rate::RateUs* rate = nullptr;
    h.SetSceneExtras([&](Platform::Scene& scene) {
        // The pointer is filled when Boot builds the scene, so it may be used only after that
        // call. It is kept outside the callback to read the count at the end.
        rate = &scene.CreateGameObject("RateUs").AddComponent<Tessel::Rate::RateUs>();
        Tessel::Rate::RateSettings settings;
        settings.constraints = {{Tessel::Rate::RateUs::GAME_ENDED, 2, true}};
        rate->Configure(settings);
        scene.GetEngine().GetContainer().Bind(*rate);
    });
    h.Boot();
    // The win moves the game on to stage 1, so the loss and the break are played there. Win and
    // loss count one each and the break counts none, which gives 2 in the component and in the
    // saved value.
    for (const char* outcome : {"Win", "Lose", "Break"}) {
        ASSERT_TRUE(h.StartBattle()) << outcome;
        h.Dispatcher().Raise(outcome);
        h.Run(0.25f);
        h.Dispatcher().Raise("ToMenu");
        h.Run(0.5f);
    }
    EXPECT_EQ(rate->ConstraintCount(Tessel::Rate::RateUs::GAME_ENDED), 2) << "a break does not count";
    EXPECT_EQ(h.Prefs().GetInt("rate_game_ended"), 2);
}
