/*
 * Turns the simulate flags into one battle, or hands them to the lab for a batch, and reports the
 * outcome with an exit code. RunBattle builds a fresh engine, seeds it, writes the starting state
 * into a scratch preference store, waits until the level is live, sets up who plays which side,
 * then ticks at a fixed step until a stop event or the frame limit. The results are read while the
 * buildings still exist, and only then is the engine torn down. FighterGroupsSystem holds static
 * state outside the engine, so it is cleared before and after a battle.
 */
#include "app/SimulateCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <tbb/global_control.h>

#include "app/BalanceLab.h"
#include "app/GreedyPlayer.h"
#include "app/OptionChecks.h"
#include "app/ScratchPrefsDir.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayRecorder.h"
#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/ForcesBalance.h"
#include "bots/BaseBot.h"
#include "bots/BotInitializator.h"
#include "bots/PresetCatalogue.h"
#include "bots/v3/BotV3.h"
#include "bots/v3/BotV3Rig.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelList.h"
#include "flow/LevelSystem.h"
#include "flow/MainScene.h"
#include "platform/AssetCatalogue.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JsonText.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/Percentile.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TaskPool.h"
#include "platform/Transform.h"
#include "progression/MetaController.h"

namespace App {

namespace {

constexpr const char* COMPONENT = "SimulateCommand";
// Game time, not wall time. Each of RunBattle's waits (first level, wanted level, battle start)
// gets this much anew.
constexpr float BOOT_LIMIT_SECONDS = 10.0f;

template <class T>
T* Find(Platform::Engine& engine) {
    return engine.GetContainer().Resolve<T>();
}

// Ticks until done() holds or the limit is used up: 10 s at a step of 1/60 is about 600 ticks. The
// condition is tested before each tick, so one that already holds costs no frame, and once more at
// the end, so one met by the last tick still counts. It is called repeatedly and must not change
// anything.
bool RunUntil(Platform::Engine& engine, float dt, float limitSeconds, const std::function<bool()>& done) {
    const int frames = static_cast<int>(std::ceil(limitSeconds / dt));
    for (int i = 0; i < frames && !done(); ++i) engine.Tick(dt);
    return done();
}

// Asks the root objects of the active scene and takes the first hit; null tells RunBattle to
// create the rig itself.
Tessel::Bot::BotInitializator* FindInitializator(Platform::Engine& engine) {
    for (Platform::GameObject* root : engine.RootsOf(engine.Scenes().ActiveScene()))
        if (auto* found = root->GetComponent<Tessel::Bot::BotInitializator>()) return found;
    return nullptr;
}

}  // namespace

// Folds the frame count, then owner and population of each building, into one number by xor and
// multiply. The result depends on the order of the buildings, so two runs compare only if the
// level lists them alike. Unsigned overflow wraps and is part of the mixing. The entries must not
// be null.
std::uint64_t HashEndState(const std::vector<Building*>& buildings, int frames) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(static_cast<std::uint64_t>(frames));
    for (const Building* building : buildings) {
        mix(static_cast<std::uint64_t>(ToIndex(building->Owner())));
        // Populations count in thousandths, rounded to the nearest: 12.3456 goes in as 12346.
        mix(static_cast<std::uint64_t>(std::llround(building->CurrentPopulation() * 1000.0)));
    }
    return hash;
}

namespace {

// A given name is looked up as it stands, and an unknown one gives null rather than a fallback.
// Without a name it takes the first preset of the ladder's first step, or the catalogue's first
// preset if the ladder offers none; null when the catalogue is empty.
const Tessel::Bot::BasePreset* PlayerPreset(const Tessel::Bot::PresetCatalogue& catalogue, const std::string& name) {
    if (!name.empty()) return catalogue.Find(name);
    if (!catalogue.Ladder().empty() && !catalogue.Ladder().front().Preset.empty())
        return catalogue.Ladder().front().Preset.front().Preset;
    return catalogue.All().empty() ? nullptr : catalogue.All().front().get();
}

// The strongest computer side still alive (the winner when the player lost), or Neutral.
PlayerType StrongestBot(const ForcesBalance& forces) {
    PlayerType best = PlayerType::Neutral;
    // The comparison is strict, so of two sides with equal forces the one earlier in
    // ALL_PLAYER_TYPES stays.
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (IsBot(side) && forces.IsAlive(side) &&
            (best == PlayerType::Neutral || forces.GetPlayerFullAmount(side) > forces.GetPlayerFullAmount(best)))
            best = side;
    return best;
}

}  // namespace

// Without a stop the outcome keeps its defaults, "none" and "None", which is how a battle cut off
// by the frame limit is reported.
void SetStop(BattleOutcome& outcome, std::optional<StopType> stop, const ForcesBalance* forces) {
    if (!stop) return;
    outcome.stopType = ToString(*stop);
    if (*stop == StopType::Win) {
        outcome.winner = "First";
    } else if (*stop == StopType::Lose) {
        // A lost battle has no named winner when `forces` is null or no computer side is alive.
        const PlayerType best = forces ? StrongestBot(*forces) : PlayerType::Neutral;
        outcome.winner = best == PlayerType::Neutral ? "none" : std::string(ToString(best));
    }
}

// RunBattle calls this once the battle has started and before its loop, so a side that loses its
// last building later is still listed.
std::vector<PlayerType> SidesOf(const std::vector<Building*>& buildings) {
    std::vector<PlayerType> sides;
    for (const Building* building : buildings)
        if (building && building->Owner() != PlayerType::Neutral &&
            std::find(sides.begin(), sides.end(), building->Owner()) == sides.end())
            sides.push_back(building->Owner());
    std::sort(sides.begin(), sides.end());
    return sides;
}

// Keeps the order of `sides`. A side that owns nothing any more gets a row with 0 buildings, while
// its forces come from the balance, not from the buildings.
std::vector<SideResult> SideResults(const std::vector<PlayerType>& sides, const std::vector<Building*>& buildings,
                                    const ForcesBalance& forces) {
    std::vector<SideResult> results;
    for (PlayerType side : sides) {
        SideResult result{side, 0, forces.GetPlayerFullAmount(side)};
        for (const Building* building : buildings) result.buildings += building && building->Owner() == side ? 1 : 0;
        results.push_back(result);
    }
    return results;
}

// Durations are compared exactly, with no tolerance, since a repeated run must give the very same
// number. Owners and populations of the buildings enter through endStateHash.
bool BattleOutcome::SameResult(const BattleOutcome& other) const {
    return level == other.level && winner == other.winner && stopType == other.stopType &&
           preset == other.preset && duration == other.duration && frames == other.frames &&
           captures == other.captures && sends == other.sends && endStateHash == other.endStateHash &&
           error == other.error;
}

// Leaves `step` untouched when it returns false.
bool ParseStep(const std::string& text, float& step) {
    double seconds = 0;
    // The same slack as the option's check, so 0.001 and 1/1000 both pass.
    if (!ParseSeconds(text, seconds) || seconds < MIN_STEP_SECONDS * (1 - 1e-9) ||
        seconds > MAX_STEP_SECONDS * (1 + 1e-9))
        return false;
    // Narrowing can push a limit slightly past itself: 0.1 becomes about 0.1000000015 as a float.
    // RunBattle therefore tests the float with the wider slack of 1e-6.
    step = static_cast<float>(seconds);
    return true;
}

std::string CheckAgainstContent(const SimulateOptions& options) {
    Platform::AssetCatalogue assets;
    std::vector<std::string> problems;
    std::string error;
    // When the level list does not load, the level goes unchecked here and RunBattle has to report
    // the failure.
    if (auto list = assets.Load(LEVEL_LIST_REFERENCE, error)) {
        const int count = static_cast<int>(ParseLevelList(*list, LEVEL_LIST_REFERENCE, problems).levels.size());
        // With 30 levels in the list, 30 passes and 31 is refused. The lower bound is left to the
        // option's own check.
        if (options.level > count)
            return fmt::format("--level: {} is outside 1 to {} (the levels of {})", options.level, count,
                               LEVEL_LIST_REFERENCE);
    }
    // Without a preset name there is nothing more to judge, which saves loading the catalogue.
    if (options.playerPreset.empty() && options.botPreset.empty()) return {};
    const auto catalogue = Tessel::Bot::PresetCatalogue::Load(assets, problems);
    std::string names;
    if (catalogue)
        for (const auto& preset : catalogue->All())
            names += fmt::format("{}{}", names.empty() ? "" : ", ", Platform::QuoteText(preset->Name()));
    // The player's preset is judged first, so it is the one named when both are unknown. With no
    // catalogue at all, a given name is refused with "one of none".
    for (const auto& [option, name] : {std::pair{"--player-preset", &options.playerPreset},
                                       std::pair{"--bot-preset", &options.botPreset}}) {
        if (name->empty() || (catalogue && catalogue->Find(*name))) continue;
        return fmt::format("{}: no preset named {} (one of {})", option, Platform::QuoteText(*name),
                           names.empty() ? "none" : names);
    }
    return {};
}

// Failures come back in outcome.error, not as exceptions thrown here. The order of the steps
// matters: preferences and seed before the scene loads, subscriptions before the battle starts,
// results before teardown.
BattleOutcome RunBattle(const SimulateOptions& requested) {
    BattleOutcome outcome;
    // The resolved options are kept in the outcome, so the report shows what was really played.
    // `options` refers into `outcome`, so writing to outcome.played later would change the running
    // battle's settings.
    outcome.played = ResolveOptions(requested);
    const SimulateOptions& options = outcome.played;
    // The command line checks these; callers in code get the same limits (a tiny
    // step overflows the frame counts, thousands of workers fail at shutdown).
    if (!(options.dt >= MIN_STEP_SECONDS * (1 - 1e-6) && options.dt <= MAX_STEP_SECONDS * (1 + 1e-6)) ||
        options.workers < 0 || options.workers > MAX_WORKERS_OPTION || options.frames < 0 ||
        options.frames > MAX_FRAMES_OPTION) {
        // The step test is a negated range, so a NaN step, which fails both comparisons, is
        // refused here as well.
        outcome.error = fmt::format("step {} s, {} workers or {} frames is outside what a battle can run", options.dt,
                                    options.workers, options.frames);
        return outcome;
    }
    // A preferences folder of its own, so the player's store is never touched.
    const ScratchPrefsDir prefs;
    // No engine exists yet, so a plain return is enough. `prefs` is declared ahead of the engine
    // and is therefore destroyed after it, on an early return too.
    if (!prefs.IsReady()) {
        outcome.error = prefs.Error();
        return outcome;
    }
    // A battle given a share of the cores keeps to it, so that battles played side
    // by side never ask for more threads than there are: its loops and its bots'
    // tasks run on at most `workers` threads, this one included.
    std::optional<tbb::global_control> threadCap;
    // The cap lasts as long as this object and applies to the whole process; while several exist,
    // TBB goes by the smallest. With 0 workers no cap is set.
    if (options.workers > 0) threadCap.emplace(tbb::global_control::max_allowed_parallelism, options.workers);
    // Outlives the engine and so the player's bot that points at it.
    std::optional<Tessel::Bot::V3::BotPresetV3> playerPreset;
    // Groups left from an earlier battle in the same process would otherwise leak into this one.
    // Both ways out from here on, `fail` and the normal end, clear them again.
    FighterGroupsSystem::Clear();
    auto engine = std::make_unique<Platform::Engine>();
    // Seeded before a scene exists, so that random draws made while the game boots follow the seed
    // too.
    engine->Service<Platform::Random>().SetSeed(options.seed);
    engine->Service<Platform::JobSystem>().SetWorkerCount(options.workers);
    // Content loads inline while the game boots, so the level goes live at the same
    // frame every time; the bots get the workers once the battle starts.
    engine->Service<Platform::TaskPool>().SetWorkerCount(0);
    Platform::Preferences& store = engine->Service<Platform::Preferences>();
    store.SetDurable(false);  // the scratch folder goes when the battle ends
    // The starting state goes in through the preference keys of the game's own classes. It must be
    // written before LoadScene, because building the level already depends on it.
    store.SetInt(Tessel::Bot::BotInitializator::BOT_LEVEL_KEY, options.botLevel);
    store.SetInt(Tessel::Bot::BotInitializator::WINS_KEY, options.ladderWins);
    store.SetInt(Tessel::Bot::BotInitializator::LOSES_KEY, options.ladderLoses);
    store.SetInt(Tessel::Bot::BotInitializator::FIGHTS_PASSED_KEY, options.fightsPassed);
    // An absolute level of 0 means "same as the level": level 5 with 0 stores 5, with 12 stores
    // 12. The result is at least 1.
    store.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY,
                 std::max(options.absoluteLevel > 0 ? options.absoluteLevel : options.level, 1));
    store.SetInt(GameplayController::CURRENT_STAGE_KEY, options.stage);
    store.SetInt(MetaController::START_POPULATION_KEY, options.playerStartLevel);
    store.SetInt(MetaController::SPAWN_LEVEL_KEY, options.playerSpawnLevel);

    // The way out for errors once the engine exists. It destroys the scene objects while the
    // catalogue, the player's preset and the other locals they may point at are still alive, then
    // returns a copy of the outcome as filled so far.
    auto fail = [&](std::string message) {
        outcome.error = std::move(message);
        engine->DestroyAll();
        FighterGroupsSystem::Clear();
        return outcome;
    };

    // The bots belong to the scene from the start, as in the game, so the balance
    // reads the ladder's lead when the level is built.
    engine->Scenes().Register(MainScene::NAME, [](Platform::Scene& scene) {
        MainScene::Build(scene);
        Platform::BuildScope scope(scene.GetEngine());
        Tessel::Bot::V3::BotV3Rig::Create(scene);
    });
    engine->Scenes().LoadScene(MainScene::NAME);
    const float dt = options.dt;
    // The level becomes live only through ticks. The controller itself may not be there on the
    // first tests, hence the null check ahead of CurrentLevel().
    if (!RunUntil(*engine, dt, BOOT_LIMIT_SECONDS, [&] {
            auto* levels = Find<LevelController>(*engine);
            return levels && levels->CurrentLevel();
        }))
        return fail("no level became live");

    // MainScene has to provide all five types, since the wait above covers only the level
    // controller. The references hold until DestroyAll.
    auto& levels = *Find<LevelController>(*engine);
    auto& levelSystem = *Find<LevelSystem>(*engine);
    auto& controller = *Find<GameplayController>(*engine);
    auto& dispatcher = *Find<EventUIDispatcher>(*engine);
    auto& forces = *Find<ForcesBalance>(*engine);

    Tessel::Bot::BotInitializator* initializator = FindInitializator(*engine);
    if (!initializator) {
        Platform::BuildScope scope(*engine);
        initializator = &Tessel::Bot::V3::BotV3Rig::Create(engine->Scenes().ActiveScene());
    }

    // From the 1-based option to the 0-based list: level 3 is index 2, and a level of 0 or less is
    // treated as the first.
    const int wanted = std::max(options.level, 1) - 1;
    if (wanted >= levelSystem.Count()) return fail(fmt::format("level {} is not in the list", options.level));
    if (levelSystem.RawLevelNum() != wanted) {
        // A new level object may take the old one's address, so wait for the announcement.
        bool changed = false;
        // Subscribed before Load, so an announcement raised inside that call is counted too.
        // `changed` is declared first and so outlives the subscription that writes to it.
        Platform::Subscription onChanged(levels.LevelChanged(), [&changed](LevelInfo&) { changed = true; });
        levelSystem.Load(wanted);
        if (!RunUntil(*engine, dt, BOOT_LIMIT_SECONDS, [&] { return changed && levels.CurrentLevel(); }))
            return fail(fmt::format("level {} did not become live", options.level));
    }
    // The game moves on past a level it cannot build; a simulation of that level must not.
    if (levelSystem.RawLevelNum() != wanted)
        return fail(fmt::format("level {} ({}) could not be built; see the log above", options.level,
                                levelSystem.Levels()[static_cast<std::size_t>(wanted)].LevelObjectReference()));
    LevelInfo& level = *levels.CurrentLevel();
    outcome.level = level.Name();
    outcome.stageCount = static_cast<int>(level.Stages().size());
    // A copy of the pointers, not of the buildings. They are read up to the end state hash, so all
    // of that has to happen before DestroyAll.
    const std::vector<Building*> buildings = level.Buildings();
    initializator->OnLevelLoaded(buildings);

    // Owns the presets that ForcePreset and SetPreset receive as raw pointers, so it must last
    // until the bots are gone.
    std::vector<std::unique_ptr<Tessel::Bot::PresetCatalogue>> keep;
    std::vector<std::string> problems;
    keep.push_back(Tessel::Bot::PresetCatalogue::Load(engine->Service<Platform::AssetCatalogue>(), problems));
    for (const std::string& problem : problems) Platform::Log::Warning(COMPONENT, problem);

    if (!options.botPreset.empty()) {
        const Tessel::Bot::BasePreset* forced = keep.back()->Find(options.botPreset);
        if (!forced) return fail(fmt::format("no preset named \"{}\"", options.botPreset));
        initializator->ForcePreset(forced);
    }

    std::vector<GreedyPlayer> greedy;
    // Greedy players are no scene objects: the engine does not tick them, the battle loop below
    // does.
    if (options.player == SidePlayer::Greedy) greedy.emplace_back(PlayerType::First, buildings);
    Tessel::Bot::V3::BotV3* playerBot = nullptr;
    if (options.player == SidePlayer::Bot) {
        const Tessel::Bot::BasePreset* preset = PlayerPreset(*keep.back(), options.playerPreset);
        if (!preset) return fail(fmt::format("no preset named \"{}\"", options.playerPreset));
        Platform::BuildScope scope(*engine);
        Platform::GameObject& holder = engine->Scenes().ActiveScene().CreateGameObject("PlayerBot");
        playerBot = &Tessel::Bot::V3::BotV3Rig::AddBot(holder, PlayerType::First);
        // The limit that spares the human player would make a bot playing that side spare itself.
        if (const auto* v3 = dynamic_cast<const Tessel::Bot::V3::BotPresetV3*>(preset)) {
            // The change goes into a copy, since the catalogue's preset is const and a computer
            // side may be using the same one. The copy lives in a local declared ahead of the
            // engine, so the pointer set below stays good for the whole battle.
            playerPreset = *v3;
            playerPreset->SetAlivePlayerBuildingsLimit(-1);
            preset = &*playerPreset;
        }
        playerBot->SetPreset(preset);
    }
    if (playerBot) playerBot->SetBuildings(buildings);
    // Added before the battle is started, so that the recorder is in the scene from the first
    // battle frame.
    ReplayRecorder* recorder = nullptr;
    if (!options.record.empty()) {
        Platform::BuildScope scope(*engine);
        recorder = &ReplayRecorder::Add(engine->Scenes().ActiveScene(), REPLAY_FROM_SIMULATE);
        if (playerBot) recorder->SetPlayerBot(playerBot->PresetName());
    }

    // Captures count only while this is set, which keeps ownership changes during boot and start
    // out of the totals.
    bool running = false;
    std::optional<StopType> stopped;
    std::vector<Platform::Subscription> subscriptions;
    subscriptions.emplace_back(Building::BuildingOccupied(), [&](Building&, PlayerType owner) {
        if (running) ++outcome.captures[ToIndex(owner)];
    });
    // Raised from within a tick, so it only notes the stop and the loop ends at its next test. The
    // player's bot was set up here and not by the initializator, so it is stopped here too.
    subscriptions.emplace_back(controller.GameStopped(), [&](StopType type) {
        stopped = type;
        if (playerBot) playerBot->Stop();
    });

    // The ticks until the battle runs are left out of the frames, the duration and the frame
    // times, which start with the loop below.
    dispatcher.Raise("Started");
    if (!RunUntil(*engine, dt, BOOT_LIMIT_SECONDS, [&] { return controller.IsBattleRunning(); }))
        return fail("the battle did not start");
    running = true;
    // The other threads of the share take the bots' tasks; one thread in all runs them inline.
    engine->Service<Platform::TaskPool>().SetWorkerCount(options.workers == 0 ? -1 : options.workers - 1);
    if (playerBot) playerBot->Initialize();
    // Sides without forces on this stage are passed over. When the living bots have different
    // presets, the name of the last one is reported. For a greedy run the bot is stopped first, so
    // that two players do not command the same side.
    for (Tessel::Bot::BaseBot* bot : initializator->Bots()) {
        if (!forces.IsAlive(bot->Owner())) continue;
        outcome.preset = bot->PresetName();
        if (!options.botsGreedy) continue;
        bot->Stop();
        greedy.emplace_back(bot->Owner(), buildings);
    }
    if (options.botsGreedy) outcome.preset = "greedy";
    const std::vector<PlayerType> sides = SidesOf(buildings);

    const double start = engine->GetTime().GameTimePrecise();
    // Without a frame limit the game time bounds the loop: 600 s at 1/60 is about 36,000 frames,
    // at 0.001 about 600,000.
    const int limit = options.frames > 0 ? options.frames : static_cast<int>(std::ceil(MAX_GAME_SECONDS / dt));
    std::vector<double> frameMs;
    // Reserved ahead, so that growing the list does not add to the measured loop time.
    frameMs.reserve(static_cast<std::size_t>(std::min(limit, 1 << 20)));
    const auto loopStart = std::chrono::steady_clock::now();
    // The tick that ends the battle still counts: a stop raised in the third tick gives 3 frames.
    for (int frame = 0; frame < limit && !stopped; ++frame) {
        const auto before = std::chrono::steady_clock::now();
        engine->Tick(dt);
        // The greedy players move after the tick and see its result. The stop is tested for each
        // of them, because a move may itself come after the battle's end.
        for (GreedyPlayer& player : greedy)
            if (!stopped) player.Tick(engine->GetTime().GameTime());
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        ++outcome.frames;
    }
    outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    running = false;
    // Subtracted in double and narrowed only afterwards, so a long boot costs the difference no
    // precision.
    outcome.duration = static_cast<float>(engine->GetTime().GameTimePrecise() - start);
    SetStop(outcome, stopped, &forces);
    // The order decides who is credited. Stopped bots still report their sends, and the greedy
    // players come last so that their counts replace those of the bots they took over from.
    for (const Tessel::Bot::BaseBot* bot : initializator->Bots())
        if (auto* v3 = dynamic_cast<const Tessel::Bot::V3::BotV3*>(bot)) outcome.sends[ToIndex(v3->Owner())] = v3->SendCount();
    if (playerBot) outcome.sends[ToIndex(PlayerType::First)] = playerBot->SendCount();
    for (const GreedyPlayer& player : greedy) outcome.sends[ToIndex(player.Side())] = player.SendCount();
    outcome.sides = SideResults(sides, buildings, forces);
    // Read after the stop, when the battle's result has already moved the ladder; a campaign can
    // feed these values into the next battle's options.
    outcome.ladderAfter = {initializator->BotLevel(), initializator->Wins(), initializator->Loses(),
                           initializator->FightsPassed()};
    outcome.endStateHash = HashEndState(buildings, outcome.frames);
    outcome.frameP50Ms = Platform::Percentile(frameMs, 0.50);
    outcome.frameP99Ms = Platform::Percentile(frameMs, 0.99);
    if (recorder) {
        recorder->Finish();
        // This text stands when there is no replay to save. A failed recording sets only the
        // error: the results stay filled in, but the plain report then shows the error alone and
        // the command exits with 1.
        std::string problem = "the battle was not recorded";
        if (!recorder->LastReplay() || !SaveReplayFile(*recorder->LastReplay(), options.record, problem))
            outcome.error = problem;
    }

    // The handlers go first, so that events raised during teardown no longer reach them. The scene
    // objects follow while the presets they point at still exist, then the engine, and last the
    // static groups.
    subscriptions.clear();
    engine->DestroyAll();
    engine.reset();
    FighterGroupsSystem::Clear();
    return outcome;
}

namespace {
// Sides with a count of 0 are left out. The text starts with a space because the labels in
// FormatOutcome end in a bare colon, giving "captures: First=3".
std::string PerSideText(const std::array<int, PLAYER_TYPE_COUNT>& values) {
    std::string text;
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (values[ToIndex(side)] != 0) text += fmt::format(" {}={}", ToString(side), values[ToIndex(side)]);
    return text.empty() ? " none" : text;
}

// Buildings, then units without decimals: 5 buildings and 120.4 units read "First=5/120". A side
// that was wiped out is still shown.
std::string SidesText(const std::vector<SideResult>& sides) {
    std::string text;
    for (const SideResult& side : sides)
        text += fmt::format(" {}={}/{:.0f}", ToString(side.side), side.buildings, side.forces);
    return text.empty() ? " none" : text;
}

// "auto", "bots", "N" or "S,G" into the two upgrade levels of the player's side.
bool ParseUpgrades(const std::string& text, SimulateOptions& options) {
    if (text == "auto") {
        // 0 marks levels still to be filled in by ResolveOptions, which is why a typed 0 is
        // refused below.
        options.playerStartLevel = options.playerSpawnLevel = 0;
        return true;
    }
    if (text == "bots") {
        options.playerStartLevel = options.playerSpawnLevel = MATCH_BOT_UPGRADES;
        return true;
    }
    std::vector<int> levels;
    const std::size_t comma = text.find(',');
    // Cuts at the first comma. "5" gives one part, and the empty second one is skipped. "3,7,1"
    // leaves "7,1", which fails the digit test.
    for (const std::string& part : {text.substr(0, comma), comma == std::string::npos ? "" : text.substr(comma + 1)}) {
        if (part.empty()) continue;
        // At most three digits, so stoi cannot overflow and signs or spaces are refused.
        if (part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        levels.push_back(std::stoi(part));
    }
    // The empty test comes first, because front() and back() need an element. "3," and ",7" hold a
    // comma but only one level and are refused.
    if (levels.empty() || (comma != std::string::npos && levels.size() != 2) || levels.front() < 1 ||
        levels.back() < 1)
        return false;
    // With a single number front and back are the same element, so "5" sets both levels to 5,
    // while "3,7" sets start 3 and growth 7.
    options.playerStartLevel = levels.front();
    options.playerSpawnLevel = levels.back();
    return true;
}
}  // namespace

// JSON is chosen before the error is looked at, so a failed battle still prints a JSON object
// there.
std::string FormatOutcome(const BattleOutcome& outcome, bool json) {
    if (json) return ToJson(outcome).dump() + "\n";
    if (!outcome.error.empty()) return fmt::format("error: {}\n", outcome.error);
    // The stage is stored from 0 and shown from 1. The speed is game time over wall time: 120 s
    // played in 2 s is 60x, and 0 when no wall time was measured.
    return fmt::format(
        // What was measured comes last, after everything a replay must reproduce.
        "level: {} (stage {})\nwinner: {}\nstop type: {}\nbot preset: {}\nduration: {:.2f} s ({} frames)\n"
        "captures:{}\nsends:{}\nsides (buildings/units):{}\nplayer upgrades: start {}, growth {}\n"
        "end state: {:016x}\nframe time: p50 {:.3f} ms, p99 {:.3f} ms ({:.0f}x real time)\n",
        outcome.level, outcome.played.stage + 1, outcome.winner, outcome.stopType, outcome.preset, outcome.duration,
        outcome.frames, PerSideText(outcome.captures), PerSideText(outcome.sends), SidesText(outcome.sides),
        outcome.played.playerStartLevel, outcome.played.playerSpawnLevel, outcome.endStateHash, outcome.frameP50Ms,
        outcome.frameP99Ms, outcome.wallSeconds > 0 ? outcome.duration / outcome.wallSeconds : 0.0);
}

// CLI11 keeps references to the bound variables and parses after this function has returned, so
// they live in shared pointers that the callback holds by value. `exitCode` is captured by
// reference and must outlive the parsing.
void AddSimulateCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<SimulateOptions>();
    auto step = std::make_shared<std::string>("1/60");
    auto player = std::make_shared<std::string>("bot");
    auto bots = std::make_shared<std::string>("bot");
    auto upgrades = std::make_shared<std::string>("auto");
    auto stage = std::make_shared<int>(1);
    auto json = std::make_shared<bool>(false);
    auto lab = std::make_shared<LabFlags>();
    CLI::App* command = app.add_subcommand("simulate", "run headless battles and print their outcome");
    command->add_option("--level", options->level, "level number (1 = first) of the level list")
        ->check(WholeIn(1, MAX_LEVEL_OPTION));
    // Kept apart from the options because it counts from 1; the callback subtracts the 1.
    command->add_option("--stage", *stage, "stage of the level (1 = first)")->check(WholeIn(1, 99));
    command->add_option("--seed", options->seed, "seed of the random generator")->check(Seed());
    command->add_option("--frames", options->frames, "stop after this many frames (0: until the battle ends)")
        ->check(WholeIn(0, MAX_FRAMES_OPTION));
    command->add_option("--dt", *step, "fixed frame step in seconds, such as 1/60 or 0.02")
        ->check(StepIn(MIN_STEP_SECONDS, MAX_STEP_SECONDS));
    command->add_option("--player", *player, "who plays the player's side")
        ->check(CLI::IsMember({"bot", "idle", "greedy"}));
    command->add_option("--player-preset", options->playerPreset, "bot preset of the player's side (a preset name)")
        ->check(NotEmpty());
    command->add_option("--player-upgrades", *upgrades,
                        "upgrade levels of the player's side: auto (an upgrade every second win), bots (the "
                        "computer sides' level), N, or START,GROWTH");
    command->add_option("--bots", *bots, "who plays the computer sides")->check(CLI::IsMember({"bot", "greedy"}));
    command->add_option("--bot-preset", options->botPreset,
                        "preset of every computer side (a preset name; default: the ladder's)")
        ->check(NotEmpty());
    command->add_option("--bot-level", options->botLevel, "difficulty level of the ladder for the computer sides")
        ->check(WholeIn(0, 99));
    command->add_option("--workers", options->workers, "threads for fighters and bots (0: all cores)")
        ->check(WholeIn(0, MAX_WORKERS_OPTION));
    AddLabOptions(*command, *lab);
    command->add_flag("--json", *json, "print JSON");
    command->add_option("--record", options->record,
                        "write a replay of the battle to this file (tessel replay)");
    command->callback([options, step, player, bots, upgrades, stage, json, lab, &exitCode] {
        // In this mode the command line is only parsed: nothing runs and the exit code stays as it
        // is.
        if (exitCode == CHECK_ONLY) return;
        if (!ParseStep(*step, options->dt)) {  // checked while parsing; kept for callers that skip the check
            std::cerr << fmt::format("tessel simulate: --dt: {} is not a step in seconds (like 1/60)\n",
                                     Platform::QuoteText(*step));
            // 2 stands for options that were refused, 1 for a battle that failed.
            exitCode = 2;
            return;
        }
        // Values only the content can judge: the level list and the preset names.
        if (const std::string refused = CheckAgainstContent(*options); !refused.empty()) {
            std::cerr << "tessel simulate: " << refused << "; see tessel simulate --help" << std::endl;
            exitCode = 2;
            return;
        }
        if (!ParseUpgrades(*upgrades, *options)) {
            std::cerr << fmt::format("simulate: --player-upgrades: \"{}\" is not auto, bots, N or START,GROWTH\n",
                                     *upgrades);
            exitCode = 2;
            return;
        }
        options->stage = *stage - 1;
        // The option's check admits three words, so whatever is neither "greedy" nor "idle" is
        // "bot".
        options->player = *player == "greedy" ? SidePlayer::Greedy : *player == "idle" ? SidePlayer::Idle : SidePlayer::Bot;
        options->botsGreedy = *bots == "greedy";
        // Tested before the lab starts, so a refused combination plays no battle.
        if (IsLabRun(*lab) && !options->record.empty()) {
            std::cerr << "simulate: --record writes one battle; leave out --battles, --levels, --matrix and --campaign\n";
            exitCode = 2;
            return;
        }
        if (IsLabRun(*lab)) {
            // The parsed options go along with the lab's own flags, and the lab decides the exit
            // code.
            exitCode = RunLab(*lab, *options, *json, std::cout, std::cerr);
            return;
        }
        const BattleOutcome outcome = RunBattle(*options);
        std::cout << FormatOutcome(outcome, *json) << std::flush;
        // A lost battle or one cut off by the frame limit still exits with 0; only an error gives
        // 1.
        exitCode = outcome.error.empty() ? 0 : 1;
    });
}

}  // namespace App
