/*
 * Rebuilds a recorded battle and drives it one tick at a time. Start boots an engine, checks the
 * level against the recording, adds the bot for the player's side if there was one, and restores
 * the starting state; each later step queues a frame's events, ticks, then handles what happened
 * after that frame. Two cursors run through the recording: _nextEvent for what is to be given, and
 * _expected for the orders Verify compares with those really sent. Buildings are known by their
 * index in the stage, so _buildings must keep the order of the recorded list. Finish closes the
 * tally and fixes the outcome.
 */
#include "app/replay/ReplayPlayer.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "app/ScratchPrefsDir.h"
#include "app/replay/BattleTally.h"
#include "app/replay/ReplayInput.h"
#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/Population.h"
#include "battlefield/Tower.h"
#include "bots/BotInitializator.h"
#include "bots/PresetCatalogue.h"
#include "bots/v3/BotPresetV3.h"
#include "bots/v3/BotV3.h"
#include "bots/v3/BotV3Rig.h"
#include "extensions/PrefsExtensions.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "flow/MainScene.h"
#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Percentile.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TaskPool.h"
#include "progression/MetaController.h"
#include "skins/SkinSystem.h"

namespace App {

namespace {
// Simulated seconds, not wall time: Boot divides them by the recorded step to get a number of
// ticks.
constexpr float BOOT_LIMIT_SECONDS = 10.0f;

// The saved state the battle starts from, as the recording holds it.
void WriteProgress(Platform::Preferences& prefs, const Replay& replay) {
    const ReplayProgress& progress = replay.progress;
    // The recorder stores the raw level number plus one, so one is taken off again: level 5 is
    // saved as 4.
    prefs.SetInt(LevelSystem::SAVED_LEVEL_RAW_NUM_PREFIX, replay.level - 1);
    prefs.SetInt(LevelSystem::SAVED_LEVEL_NUM_PREFIX, replay.level - 1);
    prefs.SetInt(GameplayController::CURRENT_STAGE_KEY, replay.stage);
    prefs.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, progress.absoluteLevel);
    prefs.SetInt(MetaController::START_POPULATION_KEY, progress.startUpgrade);
    prefs.SetInt(MetaController::SPAWN_LEVEL_KEY, progress.spawnUpgrade);
    prefs.SetInt(MetaController::OFFLINE_LEVEL_KEY, progress.offlineUpgrade);
    using Bots = Tessel::Bot::BotInitializator;
    prefs.SetInt(Bots::BOT_LEVEL_KEY, progress.botLevel);
    prefs.SetInt(Bots::FIGHTS_PASSED_KEY, progress.fightsPassed);
    prefs.SetInt(Bots::WINS_KEY, progress.wins);
    prefs.SetInt(Bots::LOSES_KEY, progress.loses);
    // With no recorded skins the key is left as the store has it.
    if (!progress.skins.empty())
        Tessel::Extensions::PrefsExtensions::SetStringArray(
            prefs, Tessel::SkinSystem::SkinSystem::CURRENT_SKIN_PREFS, progress.skins);
}

// Both indices are used unchecked on the recorded buildings, so a caller must have ruled out the
// -1 of IndexOf first.
std::string Describe(const Replay& replay, int frame, bool between, PlayerType side, int source, int target) {
    const auto name = [&](int index) {
        return fmt::format("{} ({})", index, replay.buildings[static_cast<std::size_t>(index)].name);
    };
    return fmt::format("frame {}{}: {} sends from building {} to {}", frame,
                       between ? " (after the frame)" : "", ToString(side), name(source), name(target));
}
}  // namespace

// _step is read from the member because the parameter has been moved from by then; this relies on
// _replay being declared before _step.
ReplayPlayer::ReplayPlayer(Replay replay) : _replay(std::move(replay)), _step(_replay.step) {}

ReplayPlayer::~ReplayPlayer() {
    // Handlers capture this object and the tally was made with the engine, so both go before the
    // engine does.
    _subscriptions.clear();
    _tally.reset();
    if (_engine) {
        _engine->DestroyAll();
        _engine.reset();
    }
    // The fighter groups are static and outlive the engine; Boot clears them too, so a battle does
    // not begin with groups left by an earlier one.
    FighterGroupsSystem::Clear();
}

// The order of the calls matters: CheckLevel fills _buildings, which the bot and the restore need,
// and the recorded decisions must be sorted and bound before RestoreStart raises "Started".
bool ReplayPlayer::Start(const Options& options, std::string& error) {
    if (!Boot(options, error) || !CheckLevel(error) || !AddPlayerBot(error)) return false;
    for (const ReplayEvent& event : _replay.events) {
        if (const auto* collect = std::get_if<ReplayCollect>(&event))
            _collects[collect->side].push_back(collect->after);
        // One entry for each source, since Verify hears of one source and target at a time: an
        // order from 2 and 5 to 7 becomes 2 to 7, then 5 to 7.
        if (const auto* order = std::get_if<ReplayOrder>(&event))
            for (int source : order->sources)
                _expected.push_back({order->frame, order->between, order->side, source, order->target});
    }
    _engine->GetContainer().Bind<Tessel::Bot::V3::IDecisionTiming>(*this);
    RestoreStart();
    return true;
}

bool ReplayPlayer::Boot(const Options& options, std::string& error) {
    _prefs = std::make_unique<ScratchPrefsDir>();
    FighterGroupsSystem::Clear();
    _engine = std::make_unique<Platform::Engine>();
    _engine->Service<Platform::Random>().SetSeed(_replay.seed);
    _workers = options.workers;
    _engine->Service<Platform::JobSystem>().SetWorkerCount(options.workers);
    // Content loads inline, so the level is live after the same frames every time.
    _engine->Service<Platform::TaskPool>().SetWorkerCount(0);
    Platform::Preferences& store = _engine->Service<Platform::Preferences>();
    store.SetDurable(false);  // as in simulate: the scratch folder goes when the playback ends
    WriteProgress(store, _replay);
    if (options.prepare) options.prepare(*_engine);

    // `decorate` is copied into the builder, which is stored with the scenes, while `options`
    // belongs to the caller.
    _engine->Scenes().Register(MainScene::NAME, [this, decorate = options.decorate](Platform::Scene& scene) {
        MainScene::Build(scene);
        {
            Platform::BuildScope build(scene.GetEngine());
            Tessel::Bot::V3::BotV3Rig::Create(scene);
            _input = &scene.CreateGameObject("ReplayInput").AddComponent<ReplayInput>();
        }
        if (decorate) decorate(scene);
    });
    _engine->Scenes().LoadScene(MainScene::NAME);
    auto levels = [this] { return _engine->GetContainer().Resolve<LevelController>(); };
    // A step of 0.25 seconds allows 40 ticks. The loop below stops earlier, as soon as a level is
    // live, and also copes with a controller that is not bound yet.
    const int limit = static_cast<int>(std::ceil(BOOT_LIMIT_SECONDS / _replay.step));
    for (int i = 0; i < limit && !(levels() && levels()->CurrentLevel()); ++i) _engine->Tick(_replay.step);
    if (!levels() || !levels()->CurrentLevel()) {
        error = "no level became live";
        return false;
    }
    return true;
}

bool ReplayPlayer::CheckLevel(std::string& error) {
    Platform::Container& container = _engine->GetContainer();
    auto* levelSystem = container.Resolve<LevelSystem>();
    // Compares with the number WriteProgress saved; another number here means the level system did
    // not keep it.
    if (levelSystem && levelSystem->RawLevelNum() != _replay.level - 1) {
        error =
            fmt::format("level {} is not in the level list ({} levels)", _replay.level, levelSystem->Count());
        return false;
    }
    LevelInfo& level = *container.Resolve<LevelController>()->CurrentLevel();
    if (level.Name() != _replay.levelName)
        _warnings.push_back(fmt::format("level {} is now \"{}\", the recording has \"{}\"", _replay.level,
                                        level.Name(), _replay.levelName));
    _buildings = level.Buildings();
    // A different count is fatal where a different name is only a warning: orders and building
    // records refer to buildings by index, and the later code uses those indices without checking
    // them.
    if (_buildings.size() != _replay.buildings.size()) {
        error = fmt::format("stage {} of level {} has {} buildings, the recording {}: it cannot be played",
                            _replay.stage, _replay.level, _buildings.size(), _replay.buildings.size());
        return false;
    }
    for (std::size_t i = 0; i < _buildings.size(); ++i)
        if (_buildings[i]->GetGameObject().Name() != _replay.buildings[i].name) {
            _warnings.push_back(fmt::format("building {} is now \"{}\", the recording has \"{}\"", i,
                                            _buildings[i]->GetGameObject().Name(),
                                            _replay.buildings[i].name));
            // Only the first differing name is reported, as one inserted building would shift the
            // names of all that follow.
            break;
        }
    return true;
}

// An empty preset name means a person played that side; the orders are then given from the
// recording by QueueFrame and RunBetween instead.
bool ReplayPlayer::AddPlayerBot(std::string& error) {
    if (_replay.playerBot.empty()) return true;
    std::vector<std::string> problems;
    auto catalogue =
        Tessel::Bot::PresetCatalogue::Load(_engine->Service<Platform::AssetCatalogue>(), problems);
    // A preset that exists but is of another kind gives null here as well, and ends in the same
    // error.
    const auto* preset =
        catalogue ? dynamic_cast<const Tessel::Bot::V3::BotPresetV3*>(catalogue->Find(_replay.playerBot))
                  : nullptr;
    if (!preset) {
        error = fmt::format("the player's side was played by the bot preset \"{}\", which no longer exists",
                            _replay.playerBot);
        return false;
    }
    // As simulate plays that side: a bot there must not spare the player's last buildings.
    _playerPreset = std::make_unique<Tessel::Bot::V3::BotPresetV3>(*preset);
    // The limit is changed on a copy, so the catalogue's preset stays as loaded. The copy is a
    // member because the bot is handed a plain pointer to it, while the catalogue is local to this
    // method.
    _playerPreset->SetAlivePlayerBuildingsLimit(-1);
    {
        Platform::BuildScope scope(*_engine);
        Platform::GameObject& holder = _engine->Scenes().ActiveScene().CreateGameObject("PlayerBot");
        _playerBot = &Tessel::Bot::V3::BotV3Rig::AddBot(holder, PlayerType::First);
        _playerBot->SetPreset(_playerPreset.get());
    }
    // Awake now, so the bot's logic takes the buildings.
    _playerBot->SetBuildings(_buildings);
    return true;
}

void ReplayPlayer::RestoreStart() {
    Platform::Engine& engine = *_engine;
    // The clock comes first, so that the start of the battle and whatever follows it count time
    // and frames from the recorded values.
    engine.GetTime().Restore(_replay.time);
    auto* gameplay = engine.GetContainer().Resolve<GameplayController>();
    // Subscribed before "Started" is raised, or the start could be missed. The handler only sets a
    // flag; PlayFrame initializes the bot once the tick is over.
    _subscriptions.emplace_back(gameplay->GameStarted(),
                                [this] { _initializePlayerBot = _playerBot != nullptr; });
    _subscriptions.emplace_back(gameplay->GameStopped(), [this](StopType) {
        if (_playerBot) _playerBot->Stop();
    });
    engine.GetContainer().Resolve<EventUIDispatcher>()->Raise("Started");
    // As in simulate: `_workers` threads in all, this one included (one runs the bots inline).
    engine.Service<Platform::TaskPool>().SetWorkerCount(_workers == 0 ? -1 : _workers - 1);
    // Frame 0 is the start itself: this handles events recorded before the first tick and moves
    // _nextEvent past them.
    RunBetween(0);
    // A battle started between frames had its battlefield taken down at the end of its first
    // frame, so that frame is played before the snapshot is put back. A start inside a frame has
    // snapshotFrame 0 and needs no tick.
    if (_replay.snapshotFrame > 0) PlayFrame();
    RestoreBattlefield();
}

// As it stood at the end of the snapshot's frame; the playback's own draws and
// start values before it are overwritten.
void ReplayPlayer::RestoreBattlefield() {
    Platform::Engine& engine = *_engine;
    for (std::size_t i = 0; i < _buildings.size(); ++i) {
        Building& building = *_buildings[i];
        const ReplayBuilding& recorded = _replay.buildings[i];
        // The owner is changed before the numbers are set, so whatever the change does to the
        // population is overwritten by the recorded values.
        if (building.Owner() != recorded.owner) building.ChangeOwner(recorded.owner);
        if (Population* population = building.GetPopulation()) {
            population->SetPopulationLimit(recorded.limit);
            population->SetPopulationRate(recorded.rate);
            population->SetCurrentPopulation(recorded.population);
        }
        // Without a recorded shot the tower keeps the time it has.
        if (Tower* tower = building.GetComponent<Tower>(); tower && recorded.lastShot)
            tower->SetLastShotTime(*recorded.lastShot);
    }
    // Set after the buildings, so random draws made while restoring them leave no trace in either
    // generator.
    engine.Service<Platform::Random>().SetState(_replay.world);
    if (auto* meta = engine.GetContainer().Resolve<MetaController>())
        meta->BotSpreadRandom().SetState(_replay.meta);
    _tally = std::make_unique<BattleTally>(engine, _buildings);
    _subscriptions.emplace_back(Building::SendOrdered(),
                                [this](Building& source, Building& target) { Verify(source, target); });
}

// The position in _buildings equals the position in the recording, as CheckLevel made sure the
// counts agree; -1 for a building that is not of this stage.
int ReplayPlayer::IndexOf(const Building& building) const {
    for (std::size_t i = 0; i < _buildings.size(); ++i)
        if (_buildings[i] == &building) return static_cast<int>(i);
    return -1;
}

// Called for every send, by a bot or a person. Orders must come in exactly the recorded sequence:
// a match takes the front entry off, and the first mismatch is kept while later ones are ignored,
// since they would mostly follow from it.
void ReplayPlayer::Verify(Building& source, Building& target) {
    if (!_difference.empty() || IsFinished()) return;
    const bool between = !_engine->InFrame();
    // Inside a frame the frame count has moved on already; between frames it is the last frame's.
    const int frame = static_cast<int>(_engine->FrameCount() - _replay.time.frameCount);
    const int from = IndexOf(source), to = IndexOf(target);
    if (from < 0 || to < 0) return;  // outside the stage, as the recorder skips them
    const PlayerType side = source.Owner();
    if (!_expected.empty()) {
        const ExpectedOrder& next = _expected.front();
        if (next.frame == frame && next.between == between && next.side == side && next.source == from &&
            next.target == to) {
            _expected.pop_front();
            return;
        }
        _difference =
            fmt::format("{}; the recording has {}", Describe(_replay, frame, between, side, from, to),
                        Describe(_replay, next.frame, next.between, next.side, next.source, next.target));
        return;
    }
    _difference = Describe(_replay, frame, between, side, from, to) + "; the recording has no more orders";
}

// Each call uses up one recorded number for that side, so calls must come in the recorded order.
// With none left the answer is nullopt, which is also what the recorder gives.
std::optional<int> ReplayPlayer::CollectAfterFrames(PlayerType owner) {
    auto it = _collects.find(owner);
    if (it == _collects.end() || it->second.empty()) return std::nullopt;
    const int frames = it->second.front();
    it->second.pop_front();
    return frames;
}

// Prepares what must be in place before the tick. It reads ahead from _nextEvent without moving
// it, because RunBetween has to pass over the same events afterwards.
void ReplayPlayer::QueueFrame(int frame) {
    std::vector<ReplayInput::Send> sends;
    bool leave = false;
    const bool person = _replay.playerBot.empty();
    for (std::size_t i = _nextEvent; i < _replay.events.size() && FrameOf(_replay.events[i]) == frame; ++i) {
        const ReplayEvent& event = _replay.events[i];
        if (const auto* step = std::get_if<ReplayStep>(&event)) {
            // Both are set before the tick, since the frame's delta time is the step times the
            // scale in force when the frame begins.
            _step = step->step;
            _engine->GetTime().SetTimeScale(step->timeScale);
        } else if (const auto* order = std::get_if<ReplayOrder>(&event);
                   order && !order->between && person && order->side == PlayerType::First) {
            // Only a person's orders are given; a bot makes its own again, and giving them here
            // too would send twice.
            for (int source : order->sources)
                sends.push_back({_buildings[static_cast<std::size_t>(source)],
                                 _buildings[static_cast<std::size_t>(order->target)]});
        } else if (const auto* stop = std::get_if<ReplayStop>(&event);
                   stop && !stop->between && stop->type == StopType::Break) {
            // Only a Break is caused from outside; stops of another type are left to the battle
            // itself.
            leave = true;
        }
    }
    _input->Queue(std::move(sends), leave);
}

void ReplayPlayer::RunBetween(int frame) {
    const bool person = _replay.playerBot.empty();
    // Passes over everything up to `frame`, including in-frame events QueueFrame has already dealt
    // with. With events at frames 3, 3 and 5, a call with 3 leaves _nextEvent at the one for 5.
    for (; _nextEvent < _replay.events.size() && FrameOf(_replay.events[_nextEvent]) <= frame; ++_nextEvent) {
        const ReplayEvent& event = _replay.events[_nextEvent];
        if (const auto* order = std::get_if<ReplayOrder>(&event);
            order && order->between && person && order->side == PlayerType::First) {
            for (int source : order->sources)
                _buildings[static_cast<std::size_t>(source)]->SendTo(
                    *_buildings[static_cast<std::size_t>(order->target)]);
        } else if (const auto* stop = std::get_if<ReplayStop>(&event);
                   stop && stop->between && stop->type == StopType::Break) {
            _engine->GetContainer().Resolve<EventUIDispatcher>()->Raise("Break");
        }
    }
}

void ReplayPlayer::PlayFrame() {
    const int frame = _frame + 1;
    QueueFrame(frame);
    // Only the tick is timed; queueing and the orders given between frames stay out of the
    // percentiles.
    const auto before = std::chrono::steady_clock::now();
    _engine->Tick(_step);
    _frameMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    // Moves on only after the tick, so during a tick Frame() still gives the frame before.
    _frame = frame;
    RunBetween(frame);
    if (_initializePlayerBot) {
        // As simulate does it: once the frame the battle started in is over.
        _initializePlayerBot = false;
        _playerBot->Initialize();
    }
}

void ReplayPlayer::Step() {
    if (IsFinished()) return;
    PlayFrame();
    // The recorded end frame also bounds a playback that has drifted and whose battle would go on
    // longer.
    if (_tally->IsFinished() || _frame >= _replay.endFrame) Finish();
}

void ReplayPlayer::PlayToEnd() {
    while (!IsFinished()) Step();
}

// Runs once, as Step does nothing after _outcome is set. The engine is kept until the destructor,
// so the final scene can still be reached through GetEngine.
void ReplayPlayer::Finish() {
    _outcome = _tally->Finish();
    _outcome->frameP50Ms = Platform::Percentile(_frameMs, 0.50);
    _outcome->frameP99Ms = Platform::Percentile(_frameMs, 0.99);
    // Orders still expected at the end count as a difference too, unless an earlier one has been
    // noted.
    if (_difference.empty() && !_expected.empty()) {
        const ExpectedOrder& next = _expected.front();
        _difference = "the battle ended before " +
                      Describe(_replay, next.frame, next.between, next.side, next.source, next.target);
    }
    _subscriptions.clear();
    if (_playerBot) _playerBot->Stop();
}

// False until finished. The number of frames must agree as well as the hash; warnings and
// FirstDifference do not enter into it.
bool ReplayPlayer::Matches() const {
    return _outcome && _outcome->endStateHash == _replay.outcome.endStateHash &&
           _outcome->frames == _replay.outcome.frames;
}

}  // namespace App
