// Paths per second on a 256x256 grid with 30 % walls.
#include <benchmark/benchmark.h>

#include <vector>

#include "battlefield/pathfinding/AStarPathfinder.h"
#include "battlefield/pathfinding/Field.h"
#include "battlefield/pathfinding/SquaredGrid.h"
#include "platform/Engine.h"
#include "platform/Random.h"

using namespace Tessel::Pathfinding;

// Builds the grid, its walls and 64 start and goal pairs before the timed loop, so an iteration
// costs one FindPath call plus a little bookkeeping. The constant seed makes runs of the same
// build search the same grid with the same pairs.
static void BM_AStar256(benchmark::State& state) {
    constexpr int SIDE = 256;
    Platform::Engine engine;
    Platform::GameObject& object = engine.CreateGameObject("grid");
    object.AddComponent<Tessel::Field::Field>().SetCount({SIDE, SIDE, 1});
    SquaredGrid& grid = object.AddComponent<SquaredGrid>();
    grid.ResetModel();
    Platform::Random random(30);
    for (int x = 0; x < SIDE; ++x)
        for (int y = 0; y < SIDE; ++y) grid.SetWalkable(x, y, random.Value() >= 0.3f);
    std::vector<std::pair<Node, Node>> queries;
    for (int i = 0; i < 64; ++i) {
        Node a{true, random.Range(0, SIDE), random.Range(0, SIDE)};
        Node b{true, random.Range(0, SIDE), random.Range(0, SIDE)};
        // Both ends are opened after the walls are drawn, as about three in ten would otherwise
        // land on one. Walls around an end can still leave a pair without a path.
        grid.SetWalkable(a.FieldX, a.FieldY, true);
        grid.SetWalkable(b.FieldX, b.FieldY, true);
        queries.emplace_back(a, b);
    }
    AStarPathfinder finder(grid);
    size_t next = 0, found = 0;
    for (auto _ : state) {
        // Wraps around the pairs: iteration 64 repeats pair 0.
        const auto& [from, to] = queries[next++ % queries.size()];
        Path path = finder.FindPath(from, to);
        found += path.IsEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(path);
    }
    state.SetItemsProcessed(state.iterations());
    // Share of searches that gave a non-empty path, from 0 to 1: 48 of 64 gives 0.75.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AStar256)->Unit(benchmark::kMillisecond);
