// Recorded battles played again: headless battles of `simulate`, a battle of
// the window's game with a person's touches, the files' faults, the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/RunTessel.h"
#include "app/ShippedGameTest.h"
#include "app/SimulateCommand.h"
#include "app/replay/ReplayCommand.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayFolder.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "battlefield/Building.h"
#include "bots/BotInitializator.h"
#include "bots/v3/BotCalculationLogicV3.h"
#include "bots/v3/BotV3.h"
#include "flow/LevelInfo.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "progression/TempPrefsDir.h"

namespace {

using App::BattleOutcome;
using App::Replay;
using App::ReplayPlayer;

// Plays `replay` headless to its end.
std::unique_ptr<ReplayPlayer> Play(const Replay& replay, int workers = 1) {
    auto player = std::make_unique<ReplayPlayer>(replay);
    ReplayPlayer::Options options;
    options.workers = workers;
    std::string error;
    // A fatal assertion can only return from a void function, so this one is not fatal and the
    // null returned below tells the caller to stop.
    EXPECT_TRUE(player->Start(options, error)) << error;
    if (!error.empty()) return nullptr;
    player->PlayToEnd();
    return player;
}

// Written and read back, so every test also goes through the file.
Replay ThroughFile(const Replay& replay) {
    const App::ReplayReadResult read = App::ParseReplay(App::WriteReplay(replay), "battle.jsonl");
    // A failed parse marks the test as failed and hands back an empty Replay, so the optional is
    // never dereferenced without a value.
    EXPECT_TRUE(read.replay) << read.error;
    return read.replay ? *read.replay : Replay{};
}

// ---------------------------------------------------------------------------
// Headless battles of simulate.

struct SimulateCase {
    const char* name;
    int level;
    std::uint64_t seed;
    bool playerIsBot;
    int frames;
    float dt;
    // Used for the playback alone. The recording runs with one worker in each case, so a different
    // count here shows that the outcome does not depend on it.
    int playbackWorkers;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SimulateCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const SimulateCase& c, std::ostream* os) { *os << c.name; }

class RecordedSimulation : public ::testing::TestWithParam<SimulateCase> {};

// Records a battle to a file, plays that file and compares in three ways: the hash stored in the
// file with the one RunBattle returned, the player's own verdict, and the two outcomes as a whole.
// The last check does not rely on what the player itself reports.
TEST_P(RecordedSimulation, ReplaysToTheSameOutcome) {
    const SimulateCase& c = GetParam();
    TempPrefsDir dir;
    App::SimulateOptions options;
    options.level = c.level;
    options.seed = c.seed;
    options.player = c.playerIsBot ? App::SidePlayer::Bot : App::SidePlayer::Idle;
    options.frames = c.frames;
    options.dt = c.dt;
    options.workers = 1;
    // The file lies in the temporary folder, so dir has to outlive the read below.
    options.record = (dir.Path() / "battle.jsonl").string();
    const BattleOutcome simulated = App::RunBattle(options);
    ASSERT_TRUE(simulated.error.empty()) << simulated.error;

    const App::ReplayReadResult read = App::ReadReplayFile(options.record);
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_EQ(read.replay->outcome.endStateHash, simulated.endStateHash) << "the recording's own end";
    auto player = Play(*read.replay, c.playbackWorkers);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->Matches()) << player->FirstDifference();
    // Matches and FirstDifference have to agree: a match leaves no text behind.
    EXPECT_EQ(player->FirstDifference(), "");
    EXPECT_TRUE(simulated.SameResult(player->Outcome()))
        << App::FormatOutcome(simulated, false) << App::FormatOutcome(player->Outcome(), false);
}

// The last case plays 900 frames of 1/30 s, which is 30 s of battle, so a step other than 1/60 s
// has to survive the recording too.
INSTANTIATE_TEST_SUITE_P(
    Battles, RecordedSimulation,
    ::testing::Values(SimulateCase{"BotAgainstBots", 5, 3, true, 0, 1.0f / 60.0f, 1},
                      SimulateCase{"IdlePlayerAllWorkers", 12, 1, false, 0, 1.0f / 60.0f, 0},
                      SimulateCase{"FrameLimitCoarseStep", 8, 2, true, 900, 1.0f / 30.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The window's game: the menu, a person's touches, bots collected whenever.

class WindowReplay : public ShippedGame::ShippedGameTest {
protected:
    App::ReplayRecorder& Recorder() { return *Resolve<App::ReplayRecorder>(); }

    // The window takes a bot's result in the first frame after its worker is done:
    // any number of frames. Here they vary at random, so only a replay that keeps
    // them can match.
    void BeforeFrame() override {
        // A delay is drawn for each bot on each call, from 1 to 9 frames with both ends included.
        // Bots without the V3 logic component are passed over.
        std::uniform_int_distribution<int> frames(1, 9);
        for (Tessel::Bot::BaseBot* bot : _parts.bots->Bots())
            if (auto* logic = bot->GetGameObject().GetComponent<Tessel::Bot::V3::BotCalculationLogicV3>())
                logic->SetCollectAfterFrames(frames(_jitter));
    }

    // Injected touches take screen coordinates, so the building's world position goes through the
    // camera and its depth is dropped.
    glm::vec2 ScreenOf(const Building& building) {
        const auto* camera = _engine->Service<Platform::RendererService>().Get().GetCamera();
        return glm::vec2(camera->WorldToScreen(building.GetTransform().Position()));
    }

    // Drags with a finger from one of the player's fullest buildings to the
    // nearest building it does not own, as a person would.
    void DragOnce() {
        LevelInfo* level = Resolve<LevelController>()->CurrentLevel();
        const std::vector<Building*> buildings = level->Buildings();
        Building* source = nullptr;
        // The comparison is strict, so among equally full buildings the first in the level's order
        // is taken.
        for (Building* building : buildings)
            if (building->IsFirstPlayer() &&
                (!source || building->CurrentPopulation() > source->CurrentPopulation()))
                source = building;
        // With no building left, or no reachable target further down, the drag ends before a
        // finger goes down. No touch is then left hanging.
        if (!source) return;
        Building* target = nullptr;
        // Only buildings with a path from the source count. Distance is the length GetDistance
        // gives from the source, and the first of equally near ones wins.
        for (Building* building : buildings)
            if (!building->IsFirstPlayer() && source->GetPath(*building) &&
                (!target || source->GetDistance(*building) < source->GetDistance(*target)))
                target = building;
        if (!target) return;
        Platform::Touch& touch = _engine->Service<Platform::Touch>();
        // The same finger id, 7, runs through all three calls and makes them one gesture. A frame
        // follows each of them, so the game gets to handle down, move and up separately.
        touch.InjectDown(7, ScreenOf(*source));
        Frame();
        touch.InjectMove(7, ScreenOf(*target));
        Frame();
        touch.InjectUp(7, ScreenOf(*target));
        Frame();
    }

    // A battle from the play button on: touches, a pause on the way (time stands
    // still but for one stepped frame), orders given between frames as the scripted
    // player gives them, and maybe leaving through the pause screen.
    void PlayBattle(float seconds, bool leave) {
        // A fatal assertion in this helper returns from the helper only. The calling test carries
        // on, and its later checks have to notice a battle that did not run.
        ASSERT_TRUE(StartBattle()) << "the battle did not begin";
        auto* gameplay = Resolve<GameplayController>();
        LevelInfo* level = Resolve<LevelController>()->CurrentLevel();
        // A limit of 8.0 gives the passes 0 to 7. A pass lasts longer than the second it runs at
        // its end, since the drag takes up to three frames and the pause adds its own time. A
        // battle that ends early stops the loop.
        for (int second = 0; second < seconds && gameplay->IsBattleRunning(); ++second) {
            DragOnce();
            // On the fourth pass the first back press pauses and the second one resumes, so the
            // recording holds frames in which game time stood still.
            if (second == 3) {
                PressBack();
                Run(0.3f);
                // One frame on while paused, as the developer overlay steps the battle.
                _engine->GetTime().RequestStep();
                Run(0.4f);
                PressBack();
            }
            // True on passes 2, 6, 10 and so on. Each of the player's buildings above 12 units
            // then sends once, to the first building in the list that is not the player's and can
            // be reached. The break keeps it to one order per building.
            if (second % 4 == 2)
                for (Building* building : level->Buildings())
                    if (building->IsFirstPlayer() && building->CurrentPopulation() > 12)
                        for (Building* other : level->Buildings())
                            if (!other->IsFirstPlayer() && building->GetPath(*other)) {
                                // This goes straight to the building without a touch, so the
                                // recorder has to catch orders whatever their source.
                                building->SendTo(*other);
                                break;
                            }
            Run(1.0f);
        }
        // The battle may have been decided before the passes were over; the pause screen is opened
        // only if there is still something to leave.
        if (leave && gameplay->IsBattleRunning()) {
            PressBack();
            Run(0.5f);  // the pause screen has shown
            Tap(CenterOf(*_parts.pause.leaveButton));
        }
        // Waits up to 120 s for the end, whether it comes from the leave button or from a side
        // winning.
        ASSERT_TRUE(RunUntil(120.0f, [&] { return !gameplay->IsBattleRunning(); }));
        Run(0.2f);
    }

    // Takes the game down in a fixed order: the objects first, then the engine, then the groups
    // that are cleared through a static call and do not belong to the engine object. Afterwards
    // _engine is null, so the helpers that run frames or inject touches can no longer be used.
    void Close() {
        _engine->DestroyAll();
        _engine.reset();
        FighterGroupsSystem::Clear();
    }

    // The fixed seed keeps the varying delays the same from run to run, so a failure can be
    // repeated.
    std::mt19937 _jitter{11};
};

TEST_F(WindowReplay, EveryBattleLeavesAReplayThatPlaysToTheSameEnd) {
    std::vector<Replay> replays;
    // The subscription has to live through both battles, since it is what fills the vector. It is
    // declared after the vector its callback refers to, so it is destroyed first.
    [[maybe_unused]] Platform::Subscription kept(Recorder().Finished(),
                                                 [&](const Replay& replay) { replays.push_back(replay); });
    // Some time in the menu first: the battle must not depend on when play was pressed.
    Run(1.3f);
    PlayBattle(8.0f, /*leave=*/true);
    // The next battle, on the same engine after the first (its clock, pools and generators
    // moved on); the menu's play button waits a moment for an advert after leaving.
    ASSERT_TRUE(RunUntil(3.0f, [&] { return _parts.playButton->IsClickable(); }));
    PlayBattle(90.0f, /*leave=*/false);

    ASSERT_EQ(replays.size(), 2u);
    // The replays must also have reached the folder beside the preferences file, not just the
    // subscribers of the event.
    EXPECT_EQ(App::ListReplays(App::ReplayFolderNextTo(_engine->Service<Platform::Preferences>().FilePath()))
                  .size(),
              2u);
    // The first battle has to have ended by leaving; otherwise that way out would go untested
    // without anyone noticing.
    EXPECT_EQ(replays[0].outcome.stopType, "Break");
    // The game's single-instance services allow one game at a time, as the program runs them.
    Close();
    for (const Replay& recorded : replays) {
        SCOPED_TRACE(recorded.outcome.stopType);
        const auto orders =
            std::count_if(recorded.events.begin(), recorded.events.end(), [](const auto& event) {
                // An event is one of several record types, and get_if gives null for the others.
                // Only the first side's orders are counted, so the bots cannot make up the number.
                const auto* order = std::get_if<App::ReplayOrder>(&event);
                return order && order->side == PlayerType::First;
            });
        EXPECT_GT(orders, 2) << "the person gave orders";
        // A recorded step with a time scale of 0 proves that the paused frames are in the replay.
        // Without this check the test could pass with the pause missing from the recording.
        EXPECT_TRUE(std::any_of(recorded.events.begin(), recorded.events.end(), [](const auto& event) {
            const auto* step = std::get_if<App::ReplayStep>(&event);
            return step && step->timeScale == 0.0f;
        })) << "the pause";
        auto player = Play(ThroughFile(recorded));
        ASSERT_TRUE(player);
        EXPECT_TRUE(player->Matches()) << player->FirstDifference();
        EXPECT_EQ(player->FirstDifference(), "");
        EXPECT_TRUE(recorded.outcome.SameResult(player->Outcome()))
            << App::FormatOutcome(recorded.outcome, false) << App::FormatOutcome(player->Outcome(), false);
    }
}

// ---------------------------------------------------------------------------
// Files that were cut, edited or made by something else.

std::string Join(const std::vector<std::string>& lines) {
    // Each line gets its newline back, the last one too, so joining the untouched result of Lines
    // gives the written text again.
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Replace(std::string line, const std::string& from, const std::string& to) {
    const auto at = line.find(from);
    // Changes the first occurrence only. If the text is missing the test fails here, so a change
    // of the file format cannot quietly turn a fault case into an intact file.
    EXPECT_NE(at, std::string::npos) << from << " in " << line;
    return at == std::string::npos ? line : line.replace(at, from.size(), to);
}

class ReplayFileFaults : public ::testing::Test {
protected:
    static const Replay& Recorded() {
        // The battle is simulated once, on first use, and shared by the tests that follow in the
        // same process. They get a const reference and copy it before editing.
        static const Replay replay = [] {
            TempPrefsDir dir;
            App::SimulateOptions options;
            options.level = 2;
            options.seed = 9;
            options.frames = 1200;
            options.workers = 1;
            options.record = (dir.Path() / "battle.jsonl").string();
            App::RunBattle(options);
            // The replay is copied out of the file before the temporary folder goes away at the
            // end of the lambda.
            return *App::ReadReplayFile(options.record).replay;
        }();
        return replay;
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::string text = App::WriteReplay(Recorded());
        // Depends on the text ending in a newline: without one, find would give npos and next + 1
        // would wrap to 0. For "a\nb\n" the lines start at 0 and 2, and at 4, the size of the
        // text, the loop ends.
        for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
            next = text.find('\n', at);
            lines.push_back(text.substr(at, next - at));
        }
        return lines;
    }
};

struct Fault {
    const char* name;
    // Takes the lines by value, so a case can edit them freely without touching those of another.
    std::function<std::string(std::vector<std::string>)> make;
    const char* expected;  // in the error
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class RefusedReplay : public ReplayFileFaults, public ::testing::WithParamInterface<Fault> {};

TEST_P(RefusedReplay, IsRefusedWithTheLineAtFault) {
    const App::ReplayReadResult read = App::ParseReplay(GetParam().make(Lines()), "battle.jsonl");
    EXPECT_FALSE(read.replay);
    EXPECT_NE(read.error.find(GetParam().expected), std::string::npos) << read.error;
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the name given to ParseReplay.
    EXPECT_EQ(read.error.rfind("battle.jsonl: ", 0), 0u) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedReplay,
    ::testing::Values(Fault{"CutAtALine",
                            [](auto lines) {
                                // What remains is made of whole records, so only the missing end
                                // record can give the cut away.
                                lines.pop_back();
                                return Join(lines);
                            },
                            "without its end record (it was cut short)"},
                      Fault{"CutInsideALine",
                            [](auto lines) {
                                std::string text = Join(lines);
                                // The final newline is one of the 20 characters, so 19 come off
                                // the text before it and the last record is left broken.
                                return text.substr(0, text.size() - 20);
                            },
                            "not a JSON record"},
                      Fault{"NegativePopulation",
                            [](auto lines) {
                                lines[2] = Replace(lines[2], "\"population\":", "\"population\":-");
                                return Join(lines);
                            },
                            "line 3: population: must be a whole number from 0"},
                      Fault{"OrderToAMissingBuilding",
                            [](auto lines) {
                                for (auto& line : lines)
                                    if (line.rfind("{\"order\"", 0) == 0) {
                                        // Putting a 9 before the number turns target 3 into 93,
                                        // far beyond the buildings of the level. Only the first
                                        // order is changed.
                                        line = Replace(line, "\"target\":", "\"target\":9");
                                        break;
                                    }
                                return Join(lines);
                            },
                            "target: must name one of the"},
                      Fault{"NewerFormat",
                            [](auto lines) {
                                lines[0] = Replace(lines[0], "{\"replay\":1", "{\"replay\":2");
                                return Join(lines);
                            },
                            "line 1: replay: format 2 is newer than this program reads (1)"},
                      Fault{"NotAReplay",
                            [](auto lines) {
                                lines.erase(lines.begin());
                                return Join(lines);
                            },
                            "line 1: not a replay"},
                      Fault{"FramesGoBack",
                            [](auto lines) {
                                // Goes in just before the end record. The record is well formed by
                                // itself, and only its frame, lower than those before it, is
                                // wrong.
                                lines.insert(lines.end() - 1, "{\"stop\":\"Break\",\"frame\":0}");
                                return Join(lines);
                            },
                            "frame: 0 comes before frame"},
                      Fault{"DeeplyNested",
                            [](auto lines) {
                                // The brackets balance, so this is valid JSON. It has to be
                                // refused without following the nesting down, as a parser that
                                // recursed for each of the 10000 levels could run out of stack.
                                lines[1] = std::string(10000, '[') + std::string(10000, ']');
                                return Join(lines);
                            },
                            "line 2: not a JSON record"},
                      Fault{"EndlessBattle",
                            [](auto lines) {
                                // An end of 1200 would become 999999991200. The upper limit keeps
                                // such a file from making the player run for ages.
                                lines.back() = Replace(lines.back(), "{\"end\":", "{\"end\":99999999");
                                return Join(lines);
                            },
                            "end: must be a whole number from 0 to 2000000"},
                      Fault{"Empty", [](auto) { return std::string("\n\n"); }, "the file is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayFileFaults, OtherProgramOrContentIsReportedAndStillPlays) {
    Replay replay = Recorded();
    // Both marks are changed but the battle data is left alone. The two warnings come in this
    // order, program first, and neither of them keeps the replay from playing to a match.
    replay.program = "0.0.1";
    replay.content = "0123456789abcdef";
    const std::vector<std::string> warnings = App::ReplayWarnings(replay);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("recorded by tessel 0.0.1"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("other content"), std::string::npos) << warnings[1];
    auto player = Play(ThroughFile(replay));
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->Matches()) << player->FirstDifference()
                                   << App::FormatOutcome(player->Outcome(), false)
                                   << App::WriteReplay(replay).substr(0, 3000);
}

TEST_F(ReplayFileFaults, AnEditedStartPlaysAndSaysItDiffers) {
    Replay replay = Recorded();
    // 25 more units are a legal start, so the file parses and the player starts. The battle then
    // runs differently from the recorded one, which shows up as a failed match and not as an
    // error.
    for (App::ReplayBuilding& building : replay.buildings)
        if (building.owner == PlayerType::Second) building.population += 25;
    auto player = Play(ThroughFile(replay));
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->Matches());
    EXPECT_NE(player->FirstDifference(), "") << "where the orders began to differ";
}

TEST_F(ReplayFileFaults, AStageOfOtherBuildingsCannotBePlayed) {
    Replay replay = Recorded();
    // With one building fewer the file itself still has to parse, as ThroughFile checks. The
    // refusal comes from Start, once the recorded buildings no longer fit the stage.
    replay.buildings.pop_back();
    ReplayPlayer player(ThroughFile(replay));
    std::string error;
    EXPECT_FALSE(player.Start({}, error));
    EXPECT_NE(error.find("cannot be played"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------

TEST(ReplayFolder, KeepsTheNewestReplaysAndNothingElseIsTouched) {
    TempPrefsDir dir;
    const auto folder = dir.Path() / App::REPLAY_FOLDER_NAME;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "mine";
    Replay replay;
    replay.world = replay.meta = {1, 2, 3, 4};
    replay.buildings.push_back({"B", PlayerType::First, 1, 1, 1.0f, {}});
    std::vector<std::filesystem::path> written;
    for (int i = 0; i < App::REPLAYS_KEPT + 5; ++i) {
        // The level serves as a serial number, so the last check can tell which replay a file
        // holds.
        replay.level = i + 1;
        std::filesystem::path file;
        std::string error;
        ASSERT_TRUE(App::SaveToReplayFolder(replay, folder, App::REPLAYS_KEPT, file, error)) << error;
        written.push_back(file);
    }
    const std::vector<std::filesystem::path> kept = App::ListReplays(folder);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(App::REPLAYS_KEPT));
    // The list runs from oldest to newest. If 10 were kept, 15 would be written and files 6 to 15
    // would remain, in the order they were saved.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), written.end() - App::REPLAYS_KEPT));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    const App::ReplayReadResult newest = App::ReadReplayFile(kept.back());
    ASSERT_TRUE(newest.replay) << newest.error;
    EXPECT_EQ(newest.replay->level, App::REPLAYS_KEPT + 5);
}

// ---------------------------------------------------------------------------
// The program as a player runs it.

TEST(ReplayCommand, PrintsTheOutcomeSimulatePrintedAndFailsOnADifference) {
    TempPrefsDir dir;
    const std::string file = (dir.Path() / "r.json").string();
    const Outcome simulated = RunTessel("simulate --level 5 --seed 3 --frames 1500 --record " + file);
    ASSERT_EQ(simulated.exitCode, 0) << simulated.output;
    const Outcome replayed = RunTessel("replay " + file + " --headless");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    // The text from "frame time:" on is measured anew in each run and cannot be compared. If the
    // marker is absent, find gives npos and the whole text is used.
    const auto before = [](const std::string& text) { return text.substr(0, text.find("frame time:")); };
    EXPECT_EQ(before(replayed.output), before(simulated.output));
    EXPECT_NE(replayed.output.find("the end state matches the recording"), std::string::npos)
        << replayed.output;

    std::string text;
    {
        // The inner scope closes the reader before the same file is written again below.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 13 is the length of "population": with its quotes and colon, so the position is that of the
    // first digit. With a 4 put in front, 12 units become 412.
    const auto at = text.find("\"population\":") + 13;
    std::ofstream(file) << text.substr(0, at) << "4" << text.substr(at);  // more units in the first building
    const Outcome edited = RunTessel("replay " + file + " --headless");
    EXPECT_EQ(edited.exitCode, App::REPLAY_DIFFERS) << edited.output;
    EXPECT_NE(edited.output.find("differs"), std::string::npos) << edited.output;

    // Half of the original text, not of the edited one, so the cut is the only fault. The stream
    // is a temporary and closes at the end of the statement, before the program reads the file.
    std::ofstream(file) << text.substr(0, text.size() / 2);
    const Outcome cut = RunTessel("replay " + file + " --headless");
    EXPECT_EQ(cut.exitCode, App::REPLAY_UNUSABLE) << cut.output;
    // The message has to name the file as it was given on the command line, followed by the line
    // at fault.
    EXPECT_NE(cut.output.find(file + ": line "), std::string::npos) << cut.output;
}

}  // namespace
