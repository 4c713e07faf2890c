#include "app/replay/ReplayRecorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/replay/BattleTally.h"
#include "app/replay/ContentHash.h"
#include "app/replay/ReplayFolder.h"
#include "battlefield/Building.h"
#include "battlefield/Population.h"
#include "battlefield/Tower.h"
#include "bots/BotInitializator.h"
#include "extensions/PrefsExtensions.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "progression/MetaController.h"
#include "progression/UpgradeType.h"
#include "skins/SkinSystem.h"

namespace App {

struct ReplayRecorder::Recording {
    Replay replay;
    std::vector<Building*> buildings;  // the stage's, in the order of the building records
    std::int64_t startFrame = 0;
    float step = 0;
    float timeScale = 1;     // the scale the frames are recorded at
    float scaleAtEnd = 1;    // in force when the last frame ended
    bool takenDown = false;  // the buildings and generators are in the replay
    bool warnedUnknown = false;
    std::unique_ptr<BattleTally> tally;
    std::vector<Platform::Subscription> subscriptions;
};

ReplayRecorder::ReplayRecorder(std::string origin) : _origin(std::move(origin)) { SetTicks(false, false); }

ReplayRecorder::~ReplayRecorder() = default;

ReplayRecorder& ReplayRecorder::Add(Platform::Scene& scene, std::string origin) {
    Platform::Engine& engine = scene.GetEngine();
    auto& recorder = scene.CreateGameObject("ReplayRecorder").AddComponent<ReplayRecorder>(std::move(origin));
    engine.GetContainer().Bind<Tessel::Bot::V3::IDecisionTiming>(recorder);
    engine.GetContainer().Bind<ReplayRecorder>(recorder);
    return recorder;
}

void ReplayRecorder::Inject(Platform::Container& container) {
    _gameplay = container.Resolve<GameplayController>();
    _levels = container.Resolve<LevelController>();
}

void ReplayRecorder::Awake() {
    if (auto* dispatcher = GetEngine().GetContainer().Resolve<EventUIDispatcher>())
        dispatcher->AddHandler("Started", *this, [this] { OnStarted(); });
    _subscriptions.emplace_back(GetEngine().Phase(Platform::FramePhase::EndOfFrame), [this] {
        if (!_startPending) return;
        _startPending = false;
        // The battle controller may have refused the start (a battle was running).
        if (_gameplay && _gameplay->IsStartPending()) BeginRecording();
    });
}

void ReplayRecorder::OnDestroy() {
    Finish();
    _subscriptions.clear();
    Platform::Container& container = GetEngine().GetContainer();
    if (container.Resolve<Tessel::Bot::V3::IDecisionTiming>() == this)
        container.Unbind<Tessel::Bot::V3::IDecisionTiming>();
    if (container.Resolve<ReplayRecorder>() == this) container.Unbind<ReplayRecorder>();
}

void ReplayRecorder::OnStarted() {
    if (_recording) return;
    // Inside a frame the rest of the frame still runs: the start is taken down at its end.
    if (GetEngine().InFrame())
        _startPending = true;
    else
        BeginRecording();
}

std::optional<int> ReplayRecorder::CollectAfterFrames(PlayerType) { return std::nullopt; }

void ReplayRecorder::Collected(PlayerType owner, int frames) {
    if (_recording) _recording->replay.events.push_back(ReplayCollect{Frame(), owner, frames});
}

int ReplayRecorder::Frame() const {
    return _recording ? static_cast<int>(GetEngine().FrameCount() - _recording->startFrame) : 0;
}

int ReplayRecorder::IndexOf(const Building& building) const {
    const auto& buildings = _recording->buildings;
    const auto it = std::find(buildings.begin(), buildings.end(), &building);
    return it == buildings.end() ? -1 : static_cast<int>(it - buildings.begin());
}

void ReplayRecorder::BeginRecording() {
    Platform::Engine& engine = GetEngine();
    LevelInfo* level = _levels ? _levels->CurrentLevel() : nullptr;
    if (!level || !_gameplay) {
        Platform::Log::Warning(ClassName(), "A battle started without a live level; it is not recorded");
        return;
    }
    auto recording = std::make_unique<Recording>();
    Replay& replay = recording->replay;
    Platform::Container& container = engine.GetContainer();
    auto* levelSystem = container.Resolve<LevelSystem>();
    auto* meta = container.Resolve<MetaController>();
    Platform::Preferences& prefs = *[&] {
        auto* bound = container.Resolve<Platform::Preferences>();
        return bound ? bound : &engine.Service<Platform::Preferences>();
    }();

    replay.program = ProgramVersion();
    replay.content = ContentHash(engine.Service<Platform::AssetCatalogue>().Root());
    replay.origin = _origin;
    replay.level = (levelSystem ? levelSystem->RawLevelNum() : 0) + 1;
    replay.levelName = level->Name();
    replay.stage = _gameplay->CurrentStage();
    replay.seed = engine.Service<Platform::Random>().Seed();
    replay.playerBot = _playerBot;
    const Platform::Time& time = engine.GetTime();
    replay.step = time.UnscaledDeltaTime() > 0 ? time.UnscaledDeltaTime() : 1.0f / 60.0f;
    ReplayProgress& progress = replay.progress;
    if (meta) {
        progress.startUpgrade = meta->GetLevel(UpgradeType::Start);
        progress.spawnUpgrade = meta->GetLevel(UpgradeType::Spawn);
        progress.offlineUpgrade = meta->GetLevel(UpgradeType::Offline);
    }
    progress.absoluteLevel = _gameplay->AbsoluteLevelNum();
    progress.skins = Tessel::Extensions::PrefsExtensions::GetStringArray(
        prefs, Tessel::SkinSystem::SkinSystem::CURRENT_SKIN_PREFS);
    using Bots = Tessel::Bot::BotInitializator;
    progress.botLevel = prefs.GetInt(Bots::BOT_LEVEL_KEY, 0);
    progress.fightsPassed = prefs.GetInt(Bots::FIGHTS_PASSED_KEY, 0);
    progress.wins = prefs.GetInt(Bots::WINS_KEY, 0);
    progress.loses = prefs.GetInt(Bots::LOSES_KEY, 0);
    replay.time = time.GetState();
    recording->buildings = level->Buildings();
    recording->startFrame = engine.FrameCount();
    recording->step = replay.step;
    recording->timeScale = recording->scaleAtEnd = replay.time.timeScale;
    // Between frames this handler may have run before the battle controller's, so
    // whether the start was taken is known at the next frame. Objects made just
    // before (a level built by the same call) still start in that frame, so the
    // battlefield is taken down at its end.
    if (engine.InFrame()) TakeDownBattlefield(*recording);

    // The tally listens first, so it has seen a stop by the time the recorder hears of it.
    recording->tally = std::make_unique<BattleTally>(engine, recording->buildings);
    auto& subscriptions = recording->subscriptions;
    subscriptions.emplace_back(_gameplay->GameStopped(), [this](StopType type) { OnGameStopped(type); });
    subscriptions.emplace_back(Building::SendOrdered(),
                               [this](Building& source, Building& target) { OnSendOrdered(source, target); });
    subscriptions.emplace_back(engine.Phase(Platform::FramePhase::Input), [this] { OnFrameStart(); });
    subscriptions.emplace_back(engine.Phase(Platform::FramePhase::EndOfFrame), [this] { OnEndOfFrame(); });
    _recording = std::move(recording);
}

void ReplayRecorder::TakeDownBattlefield(Recording& recording) {
    Platform::Engine& engine = GetEngine();
    Replay& replay = recording.replay;
    replay.snapshotFrame = static_cast<int>(engine.FrameCount() - recording.startFrame);
    replay.world = engine.Service<Platform::Random>().GetState();
    if (auto* meta = engine.GetContainer().Resolve<MetaController>())
        replay.meta = meta->BotSpreadRandom().GetState();
    for (Building* building : recording.buildings) {
        ReplayBuilding record;
        record.name = building->GetGameObject().Name();
        record.owner = building->Owner();
        if (const Population* population = building->GetPopulation()) {
            record.population = population->CurrentPopulation();
            record.limit = population->CurrentCap();
            record.rate = population->PopulationSpeed();
        }
        if (const Tower* tower = building->GetComponent<Tower>()) record.lastShot = tower->LastShotTime();
        replay.buildings.push_back(std::move(record));
    }
    recording.takenDown = true;
}

namespace {
// The time scale this frame's step was made with: the frame's delta time is the
// step times the scale in force when the frame began, which a hook earlier in
// this frame (the pause screen's buttons) may have changed since. `candidates`
// are tried first; else the scale is found from the delta itself.
float ScaleOfFrame(float step, float delta, std::initializer_list<float> candidates) {
    if (step <= 0) return *candidates.begin();
    for (float scale : candidates)
        if (step * scale == delta) return scale;
    float scale = delta / step;
    for (int i = 0; i < 64 && step * scale != delta; ++i)
        scale = std::nextafter(scale, step * scale < delta ? 1e9f : 0.0f);
    return scale;
}
}  // namespace

void ReplayRecorder::OnFrameStart() {
    Recording& recording = *_recording;
    const Platform::Time& time = GetEngine().GetTime();
    // A start refused (taken down between frames before the battle controller
    // answered) or left during the start delay: there is no battle to keep.
    if (!recording.tally->HasStarted() && !_gameplay->IsStartPending() && !_gameplay->IsBattleRunning()) {
        _recording.reset();
        return;
    }
    const float step = time.UnscaledDeltaTime(), delta = time.DeltaTime();
    if (step == recording.step && step * recording.timeScale == delta) return;
    recording.step = step;
    recording.timeScale = ScaleOfFrame(step, delta, {time.TimeScale(), recording.scaleAtEnd});
    recording.replay.events.push_back(ReplayStep{Frame(), recording.step, recording.timeScale});
}

void ReplayRecorder::OnSendOrdered(Building& source, Building& target) {
    Recording& recording = *_recording;
    const int from = IndexOf(source), to = IndexOf(target);
    if (from < 0 || to < 0) {
        if (!recording.warnedUnknown)
            Platform::Log::Warning(ClassName(),
                                   fmt::format("An order from {} to {} outside the stage is not recorded",
                                               source.GetGameObject().Name(), target.GetGameObject().Name()));
        recording.warnedUnknown = true;
        return;
    }
    const int frame = Frame();
    const bool between = !GetEngine().InFrame();
    auto& events = recording.replay.events;
    // The sources of one release (or one decision in one frame) stay one order.
    if (!events.empty())
        if (auto* last = std::get_if<ReplayOrder>(&events.back());
            last && last->frame == frame && last->side == source.Owner() && last->target == to &&
            last->between == between) {
            last->sources.push_back(from);
            return;
        }
    events.push_back(ReplayOrder{frame, source.Owner(), {from}, to, between});
}

void ReplayRecorder::OnGameStopped(StopType type) {
    _recording->replay.events.push_back(ReplayStop{Frame(), type, !GetEngine().InFrame()});
    if (!GetEngine().InFrame()) End();
}

void ReplayRecorder::OnEndOfFrame() {
    if (!_recording->takenDown) TakeDownBattlefield(*_recording);
    _recording->scaleAtEnd = GetEngine().GetTime().TimeScale();
    if (_recording->tally->HasStopped()) End();
}

void ReplayRecorder::Finish() {
    if (_recording) End();
}

void ReplayRecorder::End() {
    if (!_recording->takenDown) TakeDownBattlefield(*_recording);
    std::unique_ptr<Recording> recording = std::move(_recording);
    Replay& replay = recording->replay;
    replay.endFrame = static_cast<int>(GetEngine().FrameCount() - recording->startFrame);
    replay.outcome = recording->tally->Finish();
    if (!_folder.empty()) {
        std::string error;
        std::filesystem::path file;
        if (SaveToReplayFolder(replay, _folder, REPLAYS_KEPT, file, error))
            Platform::Log::Info(ClassName(), fmt::format("The battle's replay is {}", file.string()));
        else
            Platform::Log::Error(ClassName(), error);
    }
    _last = std::move(replay);
    _finished.Raise(*_last);
}

}  // namespace App
