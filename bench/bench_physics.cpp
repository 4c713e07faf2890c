// OverlapCircle over 100k fighter-sized colliders: time per query on one thread
// and on every core, in a wide field and in a crowded one, plus the cost of moving
// every collider and of folding those moves into the grid.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"

namespace {

constexpr int COUNT = 100000;
constexpr float RADIUS = 0.15f;

struct World {
    Platform::Engine engine;
    std::vector<Platform::CircleCollider2D*> colliders;
    std::vector<glm::vec2> positions;
    World(glm::vec2 half, std::uint64_t seed) {
        Platform::Random random(seed);
        for (int i = 0; i < COUNT; ++i) {
            Platform::GameObject& object = engine.CreateGameObject("fighter");
            object.SetLayer(8 + i % 4);
            glm::vec2 at{random.Range(-half.x, half.x), random.Range(-half.y, half.y)};
            object.GetTransform().SetPosition(glm::vec3(at, 0));
            colliders.push_back(&object.AddComponent<Platform::CircleCollider2D>(RADIUS));
            positions.push_back(at);
        }
    }
    Platform::Physics2D& Physics() { return engine.Service<Platform::Physics2D>(); }
};

// About 4 colliders per square unit.
World& Wide() {
    static World world({79.0f, 79.0f}, 100);
    return world;
}

// A 10 x 16 battlefield packed with 100k fighters: 625 per square unit.
World& Crowded() {
    static World world({5.0f, 8.0f}, 101);
    return world;
}

void Queries(benchmark::State& state, World& world, float cellSize, int workers) {
    Platform::Physics2D& physics = world.Physics();
    physics.SetCellSize(cellSize);
    Platform::JobSystem jobs;
    jobs.SetWorkerCount(workers);
    std::atomic<int> hits{0};
    for (auto _ : state) {
        Platform::Physics2D::QueryPass pass(physics);
        jobs.ParallelFor(COUNT, 1024, [&](size_t begin, size_t end) {
            int local = 0;
            for (size_t i = begin; i < end; ++i) {
                std::uint32_t enemies = 0xFu << 8 & ~(1u << (8 + i % 4));
                local += physics.OverlapCircle(world.positions[i], RADIUS, enemies, world.colliders[i]) != nullptr;
            }
            hits += local;
        });
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
    state.counters["ns_per_query"] = benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["workers"] = jobs.WorkerCount();
    state.counters["hit_rate"] = static_cast<double>(hits.load()) / (static_cast<double>(state.iterations()) * COUNT);
}

// Arg: workers (0 = all cores).
void BM_OverlapCircle(benchmark::State& state) { Queries(state, Wide(), 1.0f, static_cast<int>(state.range(0))); }
BENCHMARK(BM_OverlapCircle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: workers, cell size in hundredths of a unit.
void BM_OverlapCircleCrowded(benchmark::State& state) {
    Queries(state, Crowded(), static_cast<float>(state.range(1)) / 100.0f, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_OverlapCircleCrowded)
    ->Args({1, 15})
    ->Args({1, 30})
    ->Args({1, 60})
    ->Args({1, 100})
    ->Args({0, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SetPositionAll(benchmark::State& state) {
    World& world = Wide();
    Platform::Physics2D& physics = world.Physics();
    physics.SetCellSize(1.0f);
    float shift = 0.0f;
    for (auto _ : state) {
        shift = shift > 0.0f ? -0.05f : 0.05f;
        for (int i = 0; i < COUNT; ++i) {
            world.positions[i].x += shift;
            physics.SetPosition(*world.colliders[i], world.positions[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_SetPositionAll)->Unit(benchmark::kMillisecond);

// One crowded frame's worth of movement (a fighter walks ~0.02 units a frame),
// then the sync that folds the cell crossings into the grid.
void BM_MoveAndSyncCrowded(benchmark::State& state) {
    World& world = Crowded();
    Platform::Physics2D& physics = world.Physics();
    physics.SetCellSize(0.3f);
    float shift = 0.0f;
    for (auto _ : state) {
        shift = shift > 0.0f ? -0.02f : 0.02f;
        for (int i = 0; i < COUNT; ++i) {
            world.positions[i].y += shift;
            physics.SetPosition(*world.colliders[i], world.positions[i]);
        }
        physics.SyncTransforms();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_MoveAndSyncCrowded)->Unit(benchmark::kMillisecond);

}  // namespace
