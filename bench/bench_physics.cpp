// OverlapCircle over 100k fighter-sized colliders: time per query on one thread
// and on every core, and the cost of re-bucketing all of them in one frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"

namespace {

constexpr int COUNT = 100000;

struct World {
    Platform::Engine engine;
    std::vector<Platform::CircleCollider2D*> colliders;
    std::vector<glm::vec2> positions;
    World() {
        Platform::Random random(100);
        // About 4 colliders per square unit, like a crowded battlefield.
        float half = 79.0f;
        for (int i = 0; i < COUNT; ++i) {
            Platform::GameObject& object = engine.CreateGameObject("fighter");
            object.SetLayer(8 + i % 4);
            glm::vec2 at{random.Range(-half, half), random.Range(-half, half)};
            object.GetTransform().SetPosition(glm::vec3(at, 0));
            colliders.push_back(&object.AddComponent<Platform::CircleCollider2D>(0.15f));
            positions.push_back(at);
        }
    }
    Platform::Physics2D& Physics() { return engine.Service<Platform::Physics2D>(); }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_OverlapCircle(benchmark::State& state) {
    World& world = TheWorld();
    Platform::Physics2D& physics = world.Physics();
    Platform::JobSystem jobs;
    jobs.SetWorkerCount(static_cast<int>(state.range(0)));
    std::atomic<int> hits{0};
    for (auto _ : state) {
        Platform::Physics2D::QueryPass pass(physics);
        jobs.ParallelFor(COUNT, 1024, [&](size_t begin, size_t end) {
            int local = 0;
            for (size_t i = begin; i < end; ++i) {
                std::uint32_t enemies = 0xFu << 8 & ~(1u << (8 + i % 4));
                local += physics.OverlapCircle(world.positions[i], 0.15f, enemies, world.colliders[i]) != nullptr;
            }
            hits += local;
        });
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
    state.counters["ns_per_query"] = benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["workers"] = jobs.WorkerCount();
    benchmark::DoNotOptimize(hits.load());
}
BENCHMARK(BM_OverlapCircle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetPositionAll(benchmark::State& state) {
    World& world = TheWorld();
    Platform::Physics2D& physics = world.Physics();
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

}  // namespace
