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
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/TaskPool.h"
#include "platform/Transform.h"

namespace App {

namespace {

constexpr const char* COMPONENT = "SimulateCommand";
constexpr float BOOT_LIMIT_SECONDS = 10.0f;

template <class T>
T* Find(Platform::Engine& engine) {
    return engine.GetContainer().Resolve<T>();
}

bool RunUntil(Platform::Engine& engine, float dt, float limitSeconds, const std::function<bool()>& done) {
    const int frames = static_cast<int>(std::ceil(limitSeconds / dt));
    for (int i = 0; i < frames && !done(); ++i) engine.Tick(dt);
    return done();
}

Tessel::Bot::BotInitializator* FindInitializator(Platform::Engine& engine) {
    for (Platform::GameObject* root : engine.RootsOf(engine.Scenes().ActiveScene()))
        if (auto* found = root->GetComponent<Tessel::Bot::BotInitializator>()) return found;
    return nullptr;
}

}  // namespace

std::uint64_t HashEndState(const std::vector<Building*>& buildings, int frames) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(static_cast<std::uint64_t>(frames));
    for (const Building* building : buildings) {
        mix(static_cast<std::uint64_t>(ToIndex(building->Owner())));
        mix(static_cast<std::uint64_t>(std::llround(building->CurrentPopulation() * 1000.0)));
    }
    return hash;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::min<double>(share * static_cast<double>(values.size()),
                                                                 static_cast<double>(values.size() - 1)));
    return values[index];
}

namespace {

const Tessel::Bot::BasePreset* PlayerPreset(const Tessel::Bot::PresetCatalogue& catalogue, const std::string& name) {
    if (!name.empty()) return catalogue.Find(name);
    if (!catalogue.Ladder().empty() && !catalogue.Ladder().front().Preset.empty())
        return catalogue.Ladder().front().Preset.front().Preset;
    return catalogue.All().empty() ? nullptr : catalogue.All().front().get();
}

}  // namespace

PlayerType StrongestBot(const ForcesBalance& forces) {
    PlayerType best = PlayerType::Neutral;
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (IsBot(side) && forces.IsAlive(side) &&
            (best == PlayerType::Neutral || forces.GetPlayerFullAmount(side) > forces.GetPlayerFullAmount(best)))
            best = side;
    return best;
}

bool BattleOutcome::SameResult(const BattleOutcome& other) const {
    return level == other.level && winner == other.winner && stopType == other.stopType &&
           preset == other.preset && duration == other.duration && frames == other.frames &&
           captures == other.captures && sends == other.sends && endStateHash == other.endStateHash &&
           error == other.error;
}

bool ParseStep(const std::string& text, float& step) {
    double seconds = 0;
    // The same slack as the option's check, so 0.001 and 1/1000 both pass.
    if (!ParseSeconds(text, seconds) || seconds < MIN_STEP_SECONDS * (1 - 1e-9) ||
        seconds > MAX_STEP_SECONDS * (1 + 1e-9))
        return false;
    step = static_cast<float>(seconds);
    return true;
}

std::string CheckAgainstContent(const SimulateOptions& options) {
    Platform::AssetCatalogue assets;
    std::vector<std::string> problems;
    std::string error;
    if (auto list = assets.Load(LEVEL_LIST_REFERENCE, error)) {
        const int count = static_cast<int>(ParseLevelList(*list, LEVEL_LIST_REFERENCE, problems).levels.size());
        if (options.level > count)
            return fmt::format("--level: {} is outside 1 to {} (the levels of {})", options.level, count,
                               LEVEL_LIST_REFERENCE);
    }
    if (options.playerPreset.empty()) return {};
    const auto catalogue = Tessel::Bot::PresetCatalogue::Load(assets, problems);
    if (catalogue && catalogue->Find(options.playerPreset)) return {};
    std::string names;
    if (catalogue)
        for (const auto& preset : catalogue->All())
            names += fmt::format("{}{}", names.empty() ? "" : ", ", Platform::QuoteText(preset->Name()));
    return fmt::format("--player-preset: no preset named {} (one of {})", Platform::QuoteText(options.playerPreset),
                       names.empty() ? "none" : names);
}

BattleOutcome RunBattle(const SimulateOptions& options) {
    BattleOutcome outcome;
    // The command line checks these; callers in code get the same limits (a tiny
    // step overflows the frame counts, thousands of workers fail at shutdown).
    if (!(options.dt >= MIN_STEP_SECONDS * (1 - 1e-6) && options.dt <= MAX_STEP_SECONDS * (1 + 1e-6)) ||
        options.workers < 0 || options.workers > MAX_WORKERS_OPTION || options.frames < 0 ||
        options.frames > MAX_FRAMES_OPTION) {
        outcome.error = fmt::format("step {} s, {} workers or {} frames is outside what a battle can run", options.dt,
                                    options.workers, options.frames);
        return outcome;
    }
    // A preferences folder of its own, so the player's store is never touched.
    const ScratchPrefsDir prefs;
    if (!prefs.IsReady()) {
        outcome.error = prefs.Error();
        return outcome;
    }
    // Outlives the engine and so the player's bot that points at it.
    std::optional<Tessel::Bot::V3::BotPresetV3> playerPreset;
    FighterGroupsSystem::Clear();
    auto engine = std::make_unique<Platform::Engine>();
    engine->Service<Platform::Random>().SetSeed(options.seed);
    engine->Service<Platform::JobSystem>().SetWorkerCount(options.workers);
    // Content loads inline while the game boots, so the level goes live at the same
    // frame every time; the bots get the workers once the battle starts.
    engine->Service<Platform::TaskPool>().SetWorkerCount(0);
    Platform::Preferences& store = engine->Service<Platform::Preferences>();
    store.SetInt(Tessel::Bot::BotInitializator::BOT_LEVEL_KEY, options.botLevel);
    store.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, std::max(options.level, 1));

    auto fail = [&](std::string message) {
        outcome.error = std::move(message);
        engine->DestroyAll();
        FighterGroupsSystem::Clear();
        return outcome;
    };

    MainScene::Register(engine->Scenes());
    engine->Scenes().LoadScene(MainScene::NAME);
    const float dt = options.dt;
    if (!RunUntil(*engine, dt, BOOT_LIMIT_SECONDS, [&] {
            auto* levels = Find<LevelController>(*engine);
            return levels && levels->CurrentLevel();
        }))
        return fail("no level became live");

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

    const int wanted = std::max(options.level, 1) - 1;
    if (wanted >= levelSystem.Count()) return fail(fmt::format("level {} is not in the list", options.level));
    if (levelSystem.RawLevelNum() != wanted) {
        // A new level object may take the old one's address, so wait for the announcement.
        bool changed = false;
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
    const std::vector<Building*> buildings = level.Buildings();
    initializator->OnLevelLoaded(buildings);

    std::vector<std::unique_ptr<Tessel::Bot::PresetCatalogue>> keep;
    std::vector<std::string> problems;
    keep.push_back(Tessel::Bot::PresetCatalogue::Load(engine->Service<Platform::AssetCatalogue>(), problems));
    for (const std::string& problem : problems) Platform::Log::Warning(COMPONENT, problem);

    Tessel::Bot::V3::BotV3* playerBot = nullptr;
    if (options.playerIsBot) {
        const Tessel::Bot::BasePreset* preset = PlayerPreset(*keep.back(), options.playerPreset);
        if (!preset) return fail(fmt::format("no preset named \"{}\"", options.playerPreset));
        Platform::BuildScope scope(*engine);
        Platform::GameObject& holder = engine->Scenes().ActiveScene().CreateGameObject("PlayerBot");
        playerBot = &Tessel::Bot::V3::BotV3Rig::AddBot(holder, PlayerType::First);
        // The limit that spares the human player would make a bot playing that side spare itself.
        if (const auto* v3 = dynamic_cast<const Tessel::Bot::V3::BotPresetV3*>(preset)) {
            playerPreset = *v3;
            playerPreset->SetAlivePlayerBuildingsLimit(-1);
            preset = &*playerPreset;
        }
        playerBot->SetPreset(preset);
    }
    if (playerBot) playerBot->SetBuildings(buildings);
    ReplayRecorder* recorder = nullptr;
    if (!options.record.empty()) {
        Platform::BuildScope scope(*engine);
        recorder = &ReplayRecorder::Add(engine->Scenes().ActiveScene(), REPLAY_FROM_SIMULATE);
        if (playerBot) recorder->SetPlayerBot(playerBot->PresetName());
    }

    bool running = false;
    std::optional<StopType> stopped;
    std::vector<Platform::Subscription> subscriptions;
    subscriptions.emplace_back(Building::BuildingOccupied(), [&](Building&, PlayerType owner) {
        if (running) ++outcome.captures[ToIndex(owner)];
    });
    subscriptions.emplace_back(controller.GameStopped(), [&](StopType type) {
        stopped = type;
        if (playerBot) playerBot->Stop();
    });

    dispatcher.Raise("Started");
    if (!RunUntil(*engine, dt, BOOT_LIMIT_SECONDS, [&] { return controller.IsBattleRunning(); }))
        return fail("the battle did not start");
    running = true;
    engine->Service<Platform::TaskPool>().SetWorkerCount(options.workers == 0 ? -1 : options.workers);
    if (playerBot) playerBot->Initialize();
    for (const Tessel::Bot::BaseBot* bot : initializator->Bots())
        if (forces.IsAlive(bot->Owner())) outcome.preset = bot->PresetName();

    const double start = engine->GetTime().GameTimePrecise();
    const int limit = options.frames > 0 ? options.frames : static_cast<int>(std::ceil(MAX_GAME_SECONDS / dt));
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(std::min(limit, 1 << 20)));
    for (int frame = 0; frame < limit && !stopped; ++frame) {
        const auto before = std::chrono::steady_clock::now();
        engine->Tick(dt);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        ++outcome.frames;
    }
    running = false;
    outcome.duration = static_cast<float>(engine->GetTime().GameTimePrecise() - start);
    if (stopped == StopType::Win) {
        outcome.stopType = "Win";
        outcome.winner = "First";
    } else if (stopped == StopType::Lose) {
        outcome.stopType = "Lose";
        const PlayerType best = StrongestBot(forces);
        outcome.winner = best == PlayerType::Neutral ? "none" : std::string(ToString(best));
    } else if (stopped) {
        outcome.stopType = "Break";
    }
    for (const Tessel::Bot::BaseBot* bot : initializator->Bots())
        if (auto* v3 = dynamic_cast<const Tessel::Bot::V3::BotV3*>(bot)) outcome.sends[ToIndex(v3->Owner())] = v3->SendCount();
    if (playerBot) outcome.sends[ToIndex(PlayerType::First)] = playerBot->SendCount();
    outcome.endStateHash = HashEndState(buildings, outcome.frames);
    outcome.frameP50Ms = Percentile(frameMs, 0.50);
    outcome.frameP99Ms = Percentile(frameMs, 0.99);
    if (recorder) {
        recorder->Finish();
        std::string problem = "the battle was not recorded";
        if (!recorder->LastReplay() || !SaveReplayFile(*recorder->LastReplay(), options.record, problem))
            outcome.error = problem;
    }

    subscriptions.clear();
    engine->DestroyAll();
    engine.reset();
    FighterGroupsSystem::Clear();
    return outcome;
}

std::vector<BattleOutcome> RunSeries(const SimulateOptions& options, int count) {
    int levels = 1;
    {
        std::vector<std::string> problems;
        Platform::AssetCatalogue assets;
        if (auto catalogue = Tessel::Bot::PresetCatalogue::Load(assets, problems))
            levels = std::max<int>(1, static_cast<int>(catalogue->Ladder().size()));
    }
    std::vector<BattleOutcome> outcomes;
    for (int i = 0; i < count; ++i) {
        SimulateOptions battle = options;
        battle.seed = options.seed + static_cast<std::uint64_t>(i);
        battle.botLevel = i % levels;
        outcomes.push_back(RunBattle(battle));
    }
    return outcomes;
}

namespace {
nlohmann::json PerSide(const std::array<int, PLAYER_TYPE_COUNT>& values) {
    nlohmann::json sides = nlohmann::json::object();
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (values[ToIndex(side)] != 0) sides[std::string(ToString(side))] = values[ToIndex(side)];
    return sides;
}

std::string PerSideText(const std::array<int, PLAYER_TYPE_COUNT>& values) {
    std::string text;
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (values[ToIndex(side)] != 0) text += fmt::format(" {}={}", ToString(side), values[ToIndex(side)]);
    return text.empty() ? " none" : text;
}
}  // namespace

std::string FormatOutcome(const BattleOutcome& outcome, bool json) {
    if (json) {
        nlohmann::json record{{"level", outcome.level},
                              {"winner", outcome.winner},
                              {"stop_type", outcome.stopType},
                              {"preset", outcome.preset},
                              {"duration", outcome.duration},
                              {"frames", outcome.frames},
                              {"captures", PerSide(outcome.captures)},
                              {"sends", PerSide(outcome.sends)},
                              {"end_state_hash", fmt::format("{:016x}", outcome.endStateHash)},
                              {"frame_ms_p50", outcome.frameP50Ms},
                              {"frame_ms_p99", outcome.frameP99Ms}};
        if (!outcome.error.empty()) record["error"] = outcome.error;
        return record.dump() + "\n";
    }
    if (!outcome.error.empty()) return fmt::format("error: {}\n", outcome.error);
    return fmt::format(
        "level: {}\nwinner: {}\nstop type: {}\nbot preset: {}\nduration: {:.2f} s ({} frames)\ncaptures:{}\n"
        "sends:{}\nend state: {:016x}\nframe time: p50 {:.3f} ms, p99 {:.3f} ms\n",
        outcome.level, outcome.winner, outcome.stopType, outcome.preset, outcome.duration, outcome.frames,
        PerSideText(outcome.captures), PerSideText(outcome.sends), outcome.endStateHash, outcome.frameP50Ms,
        outcome.frameP99Ms);
}

std::string FormatSeries(const std::vector<BattleOutcome>& outcomes, bool json) {
    std::map<std::string, int> sideWins;
    struct PresetRecord {
        int battles = 0;
        int botWins = 0;
    };
    std::map<std::string, PresetRecord> presets;
    int failed = 0;
    for (const BattleOutcome& outcome : outcomes) {
        if (!outcome.error.empty()) {
            ++failed;
            continue;
        }
        ++sideWins[outcome.winner];
        PresetRecord& record = presets[outcome.preset];
        ++record.battles;
        record.botWins += outcome.stopType == "Lose" ? 1 : 0;
    }
    const double total = std::max<double>(1, static_cast<double>(outcomes.size() - failed));
    if (json) {
        nlohmann::json sides = nlohmann::json::object(), byPreset = nlohmann::json::object();
        for (const auto& [side, wins] : sideWins) sides[side] = wins / total;
        for (const auto& [name, record] : presets)
            byPreset[name] = {{"battles", record.battles}, {"bot_win_rate", double(record.botWins) / record.battles}};
        return nlohmann::json{{"battles", outcomes.size()}, {"failed", failed}, {"win_rate_per_side", sides},
                              {"per_preset", byPreset}}
                   .dump() +
               "\n";
    }
    std::string text = fmt::format("battles: {} ({} failed)\nwin rate per side:\n", outcomes.size(), failed);
    for (const auto& [side, wins] : sideWins) text += fmt::format("  {}: {:.0f}%\n", side, 100.0 * wins / total);
    text += "computer sides win rate per preset:\n";
    for (const auto& [name, record] : presets)
        text += fmt::format("  {}: {:.0f}% of {} battles\n", name, 100.0 * record.botWins / record.battles,
                            record.battles);
    return text;
}

void AddSimulateCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<SimulateOptions>();
    auto step = std::make_shared<std::string>("1/60");
    auto player = std::make_shared<std::string>("bot");
    auto json = std::make_shared<bool>(false);
    auto battles = std::make_shared<int>(1);
    CLI::App* command = app.add_subcommand("simulate", "run headless battles and print their outcome");
    command->add_option("--level", options->level, "level number (1 = first) of the level list")
        ->check(WholeIn(1, MAX_LEVEL_OPTION));
    command->add_option("--seed", options->seed, "seed of the random generator")->check(Seed());
    command->add_option("--frames", options->frames, "stop after this many frames (0: until the battle ends)")
        ->check(WholeIn(0, MAX_FRAMES_OPTION));
    command->add_option("--dt", *step, "fixed frame step in seconds, such as 1/60 or 0.02")
        ->check(StepIn(MIN_STEP_SECONDS, MAX_STEP_SECONDS));
    command->add_option("--player", *player, "who plays the player's side")->check(CLI::IsMember({"bot", "idle"}));
    command->add_option("--player-preset", options->playerPreset, "bot preset of the player's side (a preset name)")
        ->check(NotEmpty());
    command->add_option("--workers", options->workers, "threads for fighters and bots (0: all cores)")
        ->check(WholeIn(0, MAX_WORKERS_OPTION));
    command->add_option("--battles", *battles, "run this many seeds and print win rates")
        ->check(WholeIn(1, MAX_BATTLES_OPTION));
    command->add_flag("--json", *json, "print JSON");
    command->add_option("--record", options->record,
                        "write a replay of the battle to this file (tessel replay)");
    command->callback([options, step, player, json, battles, &exitCode] {
        if (exitCode == CHECK_ONLY) return;
        if (!ParseStep(*step, options->dt)) {  // checked while parsing; kept for callers that skip the check
            std::cerr << fmt::format("tessel simulate: --dt: {} is not a step in seconds (like 1/60)\n",
                                     Platform::QuoteText(*step));
            exitCode = 2;
            return;
        }
        // Values only the content can judge: the level list and the preset names.
        if (const std::string refused = CheckAgainstContent(*options); !refused.empty()) {
            std::cerr << "tessel simulate: " << refused << "; see tessel simulate --help" << std::endl;
            exitCode = 2;
            return;
        }
        options->playerIsBot = *player == "bot";
        if (*battles > 1 && !options->record.empty()) {
            std::cerr << "simulate: --record writes one battle; leave out --battles\n";
            exitCode = 2;
            return;
        }
        if (*battles > 1) {
            const std::vector<BattleOutcome> outcomes = RunSeries(*options, *battles);
            std::cout << FormatSeries(outcomes, *json) << std::flush;
            exitCode = std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.error.empty(); }) ? 0 : 1;
            return;
        }
        const BattleOutcome outcome = RunBattle(*options);
        std::cout << FormatOutcome(outcome, *json) << std::flush;
        exitCode = outcome.error.empty() ? 0 : 1;
    });
}

}  // namespace App
