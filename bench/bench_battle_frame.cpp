// The main thread's frame in a battle with about 10k fighters on the move, with
// seven bots deciding against the same battle with the bots idle. The bots'
// calculations run on the task pool; what the main thread pays is the snapshot,
// the collection of results and the send orders, plus whatever share of the
// fighters' pass it runs itself while the bots hold workers. Reports the frame
// p99 of both and what the bots add to it, and the main thread's own work per
// decision.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "BattleStandIns.h"
#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/ForcesBalance.h"
#include "battlefield/IBattleState.h"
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
#include "platform/Percentile.h"
#include "platform/Random.h"
#include "platform/TaskPool.h"

namespace {

using Platform::Percentile;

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
        Fighter::RegisterPool(_engine.Service<Platform::ObjectPool>(), Fighter::DEFAULT_POOL_KEY,
                              FighterSettings{});
        _movement = &_engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        _forces = &_engine.CreateGameObject("Forces").AddComponent<ForcesBalance>();
        _level = &_engine.CreateGameObject("Level");
        // A ring of buildings, each side holding three neighbours.
        for (int i = 0; i < SIDES * BUILDINGS_PER_SIDE; ++i) {
            Platform::BuildScope scope(_engine);
            auto& object = _engine.CreateGameObject("Building", &_level->GetTransform());
            const float angle = 6.2831853f * static_cast<float>(i) / (SIDES * BUILDINGS_PER_SIDE);
            object.GetTransform().SetPosition(
                glm::vec3(30.0f * std::cos(angle), 30.0f * std::sin(angle), 0.0f));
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
            for (int side = 2; side <= SIDES; ++side)
                _bots.push_back(&BotV3Rig::AddBot(holder, static_cast<PlayerType>(side)));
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
            const std::vector<PathNode>* path = _buildings[static_cast<std::size_t>(from)]->GetPath(
                *_buildings[static_cast<std::size_t>(to)]);
            if (!path || path->size() < 2) continue;
            const float along = _random.Range(0.0f, 1.0f);
            const float lane = _random.Range(0.0f, 1.0f);
            const glm::vec3 start =
                glm::mix(path->front().GetPointByStep(lane), path->back().GetPointByStep(lane), along);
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
    const std::vector<BotV3*>& Bots() const { return _bots; }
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

// CPU time of the calling thread: what the main thread itself spent on a frame,
// without the time it sat preempted by other processes of a shared machine.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One battle's measured frames: wall and main-thread CPU time in milliseconds.
struct Frames {
    std::vector<double> Wall, Cpu;
    int Decisions = 0;
};

Frames Play(bool botsDeciding, bool paced, ResultCollection::Mode collection) {
    Battle battle(botsDeciding, collection);
    for (int i = 0; i < 30; ++i) battle.Engine().Tick(DT);
    Frames frames;
    frames.Wall.reserve(MEASURED_FRAMES);
    frames.Cpu.reserve(MEASURED_FRAMES);
    for (int frame = 0; frame < MEASURED_FRAMES; ++frame) {
        if (battle.NeedsTopUp()) battle.TopUp();  // untimed
        const double cpuStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        battle.Engine().Tick(DT);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames.Cpu.push_back((ThreadSeconds() - cpuStart) * 1e3);
        frames.Wall.push_back(elapsed * 1e3);
        if (paced && elapsed < DT)
            std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(DT) - elapsed));
    }
    frames.Decisions = battle.Decisions();
    return frames;
}

// Per round p99s of both battles and their ratio, reported as medians over the
// rounds with the ratio's quartiles as its spread; and the p99 of all rounds'
// frames pooled, which a single slow round moves less.
struct Rounds {
    std::vector<double> Idle, Deciding, Ratio;
    std::vector<double> IdleFrames, DecidingFrames;
    void Add(const std::vector<double>& idle, const std::vector<double>& deciding) {
        const double idleP99 = Percentile(idle, 0.99), decidingP99 = Percentile(deciding, 0.99);
        Idle.push_back(idleP99);
        Deciding.push_back(decidingP99);
        Ratio.push_back(idleP99 > 0 ? decidingP99 / idleP99 : 0);
        IdleFrames.insert(IdleFrames.end(), idle.begin(), idle.end());
        DecidingFrames.insert(DecidingFrames.end(), deciding.begin(), deciding.end());
    }
    void Report(benchmark::State& state, const std::string& prefix) const {
        const double pooledIdle = Percentile(IdleFrames, 0.99);
        state.counters[prefix + "pooled_added_pct"] =
            pooledIdle > 0 ? (Percentile(DecidingFrames, 0.99) / pooledIdle - 1) * 100 : 0;
        state.counters[prefix + "idle_p99_ms"] = Percentile(Idle, 0.5);
        state.counters[prefix + "bots_p99_ms"] = Percentile(Deciding, 0.5);
        // Added share in percent: the median round's, and the quartiles of the rounds'.
        state.counters[prefix + "added_pct"] = (Percentile(Ratio, 0.5) - 1) * 100;
        state.counters[prefix + "added_pct_q1"] = (Percentile(Ratio, 0.25) - 1) * 100;
        state.counters[prefix + "added_pct_q3"] = (Percentile(Ratio, 0.75) - 1) * 100;
    }
};

// The bots' cost to the main thread's frame p99: every iteration is one round of
// two battles, one with the bots idle and one with seven bots deciding, played one
// after the other in one process (idle first in even rounds, deciding first in odd
// ones), so that a change in the machine's load falls on both alike. Each battle's
// p99 is taken of both its frames' wall time and the main thread's CPU time; the
// CPU figure leaves out the preemption of a shared machine but still counts the
// part of the fighters' pass the main thread runs itself when the bots hold the
// workers.
//
// Args: frames back to back (0) or paced at the display rate (1); results
// collected at the fixed frame of headless runs (0) or in the first frame they are
// ready, as the window does (1). Back to back with the fixed frame is the worst
// case: a result is collected a fixed number of frames after its task starts, so
// the main thread waits for a worker that has had only a few milliseconds. Paced
// is what a player gets: the window presents at 60 Hz and the workers use the rest
// of each frame. The manual time is the deciding battles' frames.
void BM_BattleFrame(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    const ResultCollection::Mode collection =
        state.range(1) != 0 ? ResultCollection::Mode::FirstFrameReady : ResultCollection::Mode::FixedFrame;
    Rounds wall, cpu;
    std::vector<double> idleP50, decidingP50;
    double decisions = 0;
    int round = 0;
    for (auto _ : state) {
        const bool decidingFirst = round++ % 2 != 0;
        Frames first = Play(decidingFirst, paced, collection);
        Frames second = Play(!decidingFirst, paced, collection);
        const Frames& idle = decidingFirst ? second : first;
        const Frames& deciding = decidingFirst ? first : second;
        wall.Add(idle.Wall, deciding.Wall);
        cpu.Add(idle.Cpu, deciding.Cpu);
        idleP50.push_back(Percentile(idle.Wall, 0.5));
        decidingP50.push_back(Percentile(deciding.Wall, 0.5));
        decisions += deciding.Decisions;
        double total = 0;
        for (double ms : deciding.Wall) total += ms;
        state.SetIterationTime(total * 1e-3);
    }
    wall.Report(state, "");
    cpu.Report(state, "cpu_");
    state.counters["idle_p50_ms"] = Percentile(idleP50, 0.5);
    state.counters["bots_p50_ms"] = Percentile(decidingP50, 0.5);
    state.counters["decisions"] = decisions / static_cast<double>(std::max(1, round));
}
BENCHMARK(BM_BattleFrame)
    ->ArgNames({"paced", "ready"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrame)
    ->ArgNames({"paced", "ready"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The main thread's own work for one decision, taken apart: the snapshot and the
// hand-over to a worker (Calculate), and taking up the result and giving the
// orders (Collect, ExecuteDecision). Every iteration lets each of the seven bots
// decide once on a battle that moves on a frame between iterations; the worker's
// time is not counted. Counters are microseconds of main-thread CPU per decision.
void BM_BotMainThreadWork(benchmark::State& state) {
    Battle battle(false, ResultCollection::Mode::FirstFrameReady);
    for (int i = 0; i < 30; ++i) battle.Engine().Tick(DT);
    std::vector<double> first, start, collect, orders;
    auto decideAll = [&](bool timed) {
        for (BotV3* bot : battle.Bots()) {
            auto* logic = bot->GetGameObject().GetComponent<BotCalculationLogicV3>();
            const double t0 = ThreadSeconds();
            BotCalculationLogicV3::Pending pending = logic->Calculate();
            const double t1 = ThreadSeconds();
            const std::int64_t next = battle.Engine().FrameCount() + 1;
            while (!pending.IsCompleted(next)) std::this_thread::yield();
            const double t2 = ThreadSeconds();
            BotCalculationLogicV3::Result result = logic->Collect(pending);
            const double t3 = ThreadSeconds();
            if (result.Ok()) {
                bot->ExecuteDecision(result.Value);
                for (const Decision& more : result.More) bot->ExecuteDecision(more);
            }
            const double t4 = ThreadSeconds();
            if (!timed) {
                first.push_back((t1 - t0) * 1e6);
                continue;
            }
            start.push_back((t1 - t0) * 1e6);
            collect.push_back((t3 - t2) * 1e6);
            orders.push_back((t4 - t3) * 1e6);
        }
    };
    decideAll(false);  // the first decision of a battle also reads the static tables (first_start_us)
    for (auto _ : state) {
        if (battle.NeedsTopUp()) battle.TopUp();
        battle.Engine().Tick(DT);
        const std::size_t from = start.size();
        decideAll(true);
        double total = 0;
        for (std::size_t i = from; i < start.size(); ++i) total += start[i] + collect[i] + orders[i];
        state.SetIterationTime(total * 1e-6);
    }
    state.counters["first_start_us"] = Percentile(first, 0.5);
    state.counters["start_us"] = Percentile(start, 0.5);
    state.counters["start_p99_us"] = Percentile(start, 0.99);
    state.counters["collect_us"] = Percentile(collect, 0.5);
    state.counters["collect_p99_us"] = Percentile(collect, 0.99);
    state.counters["orders_us"] = Percentile(orders, 0.5);
    state.counters["orders_p99_us"] = Percentile(orders, 0.99);
}
BENCHMARK(BM_BotMainThreadWork)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
