// One battlefield frame with N live fighters of four sides walking between sixteen
// buildings: contact tests, the movement pass, the arrival pass and the forces
// recount. Reports nanoseconds per fighter per frame and heap allocations per warm
// frame; a second benchmark times the parallel movement pass alone by worker count.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "BattleStandIns.h"

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/ForcesBalance.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"

// Every allocation through operator new is counted, so a warm frame can show it makes none.
// The replacements pair malloc with free themselves; once inlined, the compiler
// mistakes that for a mismatched new/free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> g_allocations{0};

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int SIDES = 4;
constexpr int BUILDINGS_PER_SIDE = 4;
// Fighters per unit of corridor length, the same at every N so the cost per fighter
// is compared at equal crowding.
constexpr float DENSITY = 2.0f;
// Share of fighters sent into another side's quarter (where they meet enemies).
constexpr float CROSSING = 0.05f;

std::vector<PathNode> Corridor(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = glm::normalize(to - from);
    const glm::vec3 left(-d.y, d.x, 0.0f);
    const glm::vec3 p1 = from + d, p2 = to - d;
    return {PathNode{from, from, {}}, PathNode{p1 + left, p1 - left, {}}, PathNode{p2 + left, p2 - left, {}},
            PathNode{to, to, {}}};
}

class Battlefield {
public:
    Battlefield(int fighters, int workers) : _target(fighters), _random(1234) {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        _engine.Service<Platform::JobSystem>().SetWorkerCount(workers);
        _engine.GetContainer().Bind<IBattleState>(_running);
        _engine.GetContainer().Bind<IPopulationBalance>(_balance);
        Fighter::RegisterPool(_engine.Service<Platform::ObjectPool>(), Fighter::DEFAULT_POOL_KEY, FighterSettings{});
        _movement = &_engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        _forces = &_engine.CreateGameObject("Forces").AddComponent<ForcesBalance>();
        _level = &_engine.CreateGameObject("Level");

        // Each side holds a quarter of the map with four buildings on a square of edge D.
        const float edge = static_cast<float>(fighters) / (DENSITY * 55.0f);
        const float quarter = edge + 10.0f;
        const glm::vec2 corners[SIDES] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        const glm::vec2 square[BUILDINGS_PER_SIDE] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
        for (int side = 0; side < SIDES; ++side)
            for (int b = 0; b < BUILDINGS_PER_SIDE; ++b) {
                Platform::BuildScope scope(_engine);
                auto& object = _engine.CreateGameObject("Building", &_level->GetTransform());
                object.GetTransform().SetPosition(glm::vec3(corners[side] * quarter + square[b] * edge, 0.0f));
                object.AddComponent<Population>();
                object.AddComponent<Spawner>();
                _buildings.push_back(&object.AddComponent<Building>(static_cast<PlayerType>(side + 1)));
            }
        _engine.Tick(0.0f);
        _forces->OnLevelChanged(_buildings);
        for (Building* from : _buildings) {
            for (Building* to : _buildings)
                _paths.push_back(from == to ? std::vector<PathNode>{}
                                            : Corridor(from->GetTransform().Position(), to->GetTransform().Position()));
        }
        TopUp();
        _engine.Service<Platform::ObjectPool>().Prewarm(Fighter::DEFAULT_POOL_KEY, fighters / 10);
    }

    ~Battlefield() { FighterGroupsSystem::Clear(); }

    // Brings the live count back to N with send orders of up to 200 fighters: waves
    // of five lanes, 0.75 apart along the corridor, the oldest wave nearest the
    // target, as a spawner releases them. Orders start at random points of their
    // corridors, so the field is covered evenly.
    void TopUp() {
        auto& pool = _engine.Service<Platform::ObjectPool>();
        const int count = static_cast<int>(_buildings.size());
        while (static_cast<int>(_movement->Count()) < _target) {
            const int side = _random.Range(0, SIDES);
            const int from = side * BUILDINGS_PER_SIDE + _random.Range(0, BUILDINGS_PER_SIDE);
            int to = _random.Value() < CROSSING ? _random.Range(0, count)
                                                : side * BUILDINGS_PER_SIDE + _random.Range(0, BUILDINGS_PER_SIDE);
            if (to == from) to = side * BUILDINGS_PER_SIDE + (from + 1) % BUILDINGS_PER_SIDE;
            const std::vector<PathNode>& path = _paths[static_cast<std::size_t>(from * count + to)];
            const float length = glm::distance(path[1].GetPointByStep(0.5f), path[2].GetPointByStep(0.5f));
            const int order = std::min(200, _target - static_cast<int>(_movement->Count()));
            float along = _random.Range(0.0f, 1.0f);
            for (int i = 0; i < order && along > 0.0f; ++i) {
                const float step = Spawner::LaneStep(i % Spawner::UNITS_PER_WAVE);
                if (i % Spawner::UNITS_PER_WAVE == 0) along -= 0.75f / length;
                const glm::vec3 start =
                    glm::mix(path[1].GetPointByStep(step), path[2].GetPointByStep(step), std::max(along, 0.0f));
                _route.assign({PathNode{start, start, {}}, path[2], path[3]});
                auto& object = pool.Spawn(Fighter::DEFAULT_POOL_KEY, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                          &_level->GetTransform());
                object.GetComponent<Fighter>()->Init(static_cast<PlayerType>(side + 1),
                                                     *_buildings[static_cast<std::size_t>(to)], step, _route, 1,
                                                     Fighter::NORMAL_SPEED);
            }
        }
    }
    bool NeedsTopUp() const { return static_cast<int>(_movement->Count()) < _target * 95 / 100; }

    Platform::Engine& Engine() { return _engine; }
    FighterMovementSystem& Movement() { return *_movement; }

private:
    int _target;
    Platform::Engine _engine;
    BenchStandIns::FixedBalance _balance;
    BenchStandIns::RunningBattle _running;
    Platform::Random _random;
    FighterMovementSystem* _movement = nullptr;
    ForcesBalance* _forces = nullptr;
    Platform::GameObject* _level = nullptr;
    std::vector<Building*> _buildings;
    std::vector<std::vector<PathNode>> _paths;
    std::vector<PathNode> _route;
};

using Clock = std::chrono::steady_clock;

// Args: fighters, workers (0 = all cores).
void BM_FighterFrame(benchmark::State& state) {
    const int fighters = static_cast<int>(state.range(0));
    Battlefield field(fighters, static_cast<int>(state.range(1)));
    for (int i = 0; i < 10; ++i) field.Engine().Tick(DT);  // warm: buffers and pools at size
    field.TopUp();
    for (int i = 0; i < 3; ++i) field.Engine().Tick(DT);

    long long allocations = 0;
    long long deaths = 0;
    Platform::Subscription countDeaths(Fighter::FighterDied(), [&deaths](Fighter&) { ++deaths; });
    double nanoseconds = 0;
    double live = 0;
    for (auto _ : state) {
        if (field.NeedsTopUp()) field.TopUp();  // untimed and uncounted
        live += static_cast<double>(field.Movement().Count());
        const long long before = g_allocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        field.Engine().Tick(DT);
        const auto end = Clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        const double elapsed = std::chrono::duration<double>(end - start).count();
        nanoseconds += elapsed * 1e9;
        state.SetIterationTime(elapsed);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_fighter"] = nanoseconds / live;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["live_fighters"] = live / frames;
    state.counters["deaths_per_frame"] = static_cast<double>(deaths) / frames;
}
BENCHMARK(BM_FighterFrame)
    ->ArgNames({"fighters", "workers"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The parallel movement pass alone: compare workers 1 and 0 (all cores).
void BM_MovementPass(benchmark::State& state) {
    const int fighters = static_cast<int>(state.range(0));
    Battlefield field(fighters, static_cast<int>(state.range(1)));
    field.Engine().Tick(DT);
    // Speed 0 keeps every fighter in place, so each iteration does the same work.
    for (auto _ : state) field.Movement().MovePass(0.0f);
    state.counters["ns_per_fighter"] = benchmark::Counter(
        static_cast<double>(field.Movement().Count()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovementPass)
    ->ArgNames({"fighters", "workers"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
