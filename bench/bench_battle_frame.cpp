// The main thread's frame in a battle with about 10k fighters on the move, with
// seven bots deciding against the same battle with the bots idle. The bots'
// calculations run on the task pool; what the main thread pays is the snapshot,
// the collection of results and the send orders. Reports frame p50/p99.
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/ForcesBalance.h"
#include "battlefield/IBattleState.h"
#include "BattleStandIns.h"
#include "battlefield/IPopulationBalance.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "bots/v3/BotPresetV3.h"
#include "bots/v3/BotV3.h"
#include "bots/v3/BotV3Rig.h"
#include "bots/v3/ResultCollection.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"
#include "platform/TaskPool.h"

namespace {

using namespace Tessel::Bot::V3;

constexpr float DT = 1.0f / 60.0f;
constexpr int SIDES = 8;
constexpr int BUILDINGS_PER_SIDE = 3;
constexpr int FIGHTERS = 10000;
constexpr int MEASURED_FRAMES = 600;

class Battle {
public:
    Battle(bool botsDeciding, ResultCollection::Mode collection) : _random(4321) {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        _engine.Service<ResultCollection>().Set(collection);
        FighterGroupsSystem::Clear();
        _engine.Service<Platform::JobSystem>().SetWorkerCount(0);
        _engine.Service<Platform::TaskPool>().SetWorkerCount(-1);
        _engine.Service<Platform::Random>().SetSeed(11);
        _engine.GetContainer().Bind<IBattleState>(_running);
        _engine.GetContainer().Bind<IPopulationBalance>(_balance);
        Fighter::RegisterPool(_engine.Service<Platform::ObjectPool>(), Fighter::DEFAULT_POOL_KEY, FighterSettings{});
        _movement = &_engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        _forces = &_engine.CreateGameObject("Forces").AddComponent<ForcesBalance>();
        _level = &_engine.CreateGameObject("Level");
        // A ring of buildings, each side holding three neighbours.
        for (int i = 0; i < SIDES * BUILDINGS_PER_SIDE; ++i) {
            Platform::BuildScope scope(_engine);
            auto& object = _engine.CreateGameObject("Building", &_level->GetTransform());
            const float angle = 6.2831853f * static_cast<float>(i) / (SIDES * BUILDINGS_PER_SIDE);
            object.GetTransform().SetPosition(glm::vec3(30.0f * std::cos(angle), 30.0f * std::sin(angle), 0.0f));
            object.AddComponent<Population>();
            object.AddComponent<Spawner>();
            object.AddComponent<PathHolder>();
            _buildings.push_back(
                &object.AddComponent<Building>(static_cast<PlayerType>(1 + i / BUILDINGS_PER_SIDE)));
        }
        for (Building* building : _buildings) building->GetPathHolder()->GeneratePathCache(_buildings);
        _engine.Tick(0.0f);
        _forces->OnLevelChanged(_buildings);

        auto& holder = _engine.CreateGameObject("Bots");
        {
            Platform::BuildScope scope(_engine);
            for (int side = 2; side <= SIDES; ++side) _bots.push_back(&BotV3Rig::AddBot(holder, static_cast<PlayerType>(side)));
        }
        for (BotV3* bot : _bots) {
            bot->SetPreset(&_preset);
            bot->SetBuildings(_buildings);
            bot->SetStartCalculationDelay(0.0f);
        }
        _preset.SetWaitTimeBetweenDecisions(0.5f);
        _engine.Service<Platform::ObjectPool>().Prewarm(Fighter::DEFAULT_POOL_KEY, FIGHTERS);
        TopUp();
        if (botsDeciding)
            for (BotV3* bot : _bots) bot->Initialize();
    }
    ~Battle() {
        _engine.Service<Platform::TaskPool>().WaitAll();
        _engine.DestroyAll();
        FighterGroupsSystem::Clear();
    }

    // Fighters of every side walking the long chords across the ring, placed along them.
    void TopUp() {
        auto& pool = _engine.Service<Platform::ObjectPool>();
        const int count = static_cast<int>(_buildings.size());
        while (static_cast<int>(_movement->Count()) < FIGHTERS) {
            const int from = _random.Range(0, count);
            const int to = (from + count / 2 + _random.Range(-2, 3)) % count;
            const std::vector<PathNode>* path = _buildings[static_cast<std::size_t>(from)]->GetPath(*_buildings[static_cast<std::size_t>(to)]);
            if (!path || path->size() < 2) continue;
            const float along = _random.Range(0.0f, 1.0f);
            const float lane = _random.Range(0.0f, 1.0f);
            const glm::vec3 start = glm::mix(path->front().GetPointByStep(lane), path->back().GetPointByStep(lane), along);
            _route.assign({PathNode{start, start, {}}, path->back()});
            auto& object = pool.Spawn(Fighter::DEFAULT_POOL_KEY, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                      &_level->GetTransform());
            object.GetComponent<Fighter>()->Init(_buildings[static_cast<std::size_t>(from)]->Owner(),
                                                 *_buildings[static_cast<std::size_t>(to)], lane, _route, 1,
                                                 Fighter::NORMAL_SPEED);
        }
    }
    bool NeedsTopUp() const { return static_cast<int>(_movement->Count()) < FIGHTERS * 95 / 100; }
    Platform::Engine& Engine() { return _engine; }
    int Fighters() const { return static_cast<int>(_movement->Count()); }
    int Decisions() const {
        int total = 0;
        for (const BotV3* bot : _bots) total += bot->DecisionCount();
        return total;
    }

private:
    Platform::Engine _engine;
    BenchStandIns::FixedBalance _balance{30.0f, 1.0f, 80.0f};
    BenchStandIns::RunningBattle _running;
    BotPresetV3 _preset{"Bench"};
    Platform::Random _random;
    FighterMovementSystem* _movement = nullptr;
    ForcesBalance* _forces = nullptr;
    Platform::GameObject* _level = nullptr;
    std::vector<Building*> _buildings;
    std::vector<BotV3*> _bots;
    std::vector<PathNode> _route;
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// Args: bots deciding (1) or idle (0); frames back to back (0) or paced at the
// display rate (1); results collected at the fixed frame of headless runs (0) or
// in the first frame they are ready, as the window does (1). Back to back with the
// fixed frame is the worst case: a bot's result is collected a fixed number of
// frames after its task starts, so the main thread waits for a worker that has had
// only a few milliseconds. Paced is what a player gets: the window presents at
// 60 Hz and the workers use the rest of each frame.
// One iteration is MEASURED_FRAMES frames.
void BM_BattleFrame(benchmark::State& state) {
    Battle battle(state.range(0) != 0, state.range(2) != 0 ? ResultCollection::Mode::FirstFrameReady
                                                           : ResultCollection::Mode::FixedFrame);
    const bool paced = state.range(1) != 0;
    for (int i = 0; i < 30; ++i) battle.Engine().Tick(DT);
    std::vector<double> milliseconds;
    double fighters = 0;
    for (auto _ : state) {
        double total = 0;
        for (int frame = 0; frame < MEASURED_FRAMES; ++frame) {
            if (battle.NeedsTopUp()) battle.TopUp();  // untimed
            fighters += battle.Fighters();
            const auto start = std::chrono::steady_clock::now();
            battle.Engine().Tick(DT);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            milliseconds.push_back(elapsed * 1e3);
            total += elapsed;
            if (paced && elapsed < DT)
                std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(DT) - elapsed));
        }
        state.SetIterationTime(total);
    }
    state.counters["frame_p50_ms"] = Percentile(milliseconds, 0.5);
    state.counters["frame_p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["fighters"] = fighters / static_cast<double>(milliseconds.size());
    state.counters["decisions"] = battle.Decisions();
}
BENCHMARK(BM_BattleFrame)
    ->ArgNames({"bots", "paced", "ready"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
