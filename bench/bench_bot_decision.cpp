// One bot decision on a crowded stage: 30 buildings of eight sides and neutrals,
// 200 groups on the move. Times the whole decision as the bot makes it (snapshot
// of the live buildings, candidates, prediction of every candidate, scoring,
// choice) and reports the median and p99 of one decision and the candidates
// evaluated per second. Group collisions, the costly part of the prediction, are
// timed on and off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/IBattleState.h"
#include "BattleStandIns.h"
#include "battlefield/IPopulationBalance.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "bots/v3/BotScoring.h"
#include "bots/v3/CommandsGenerator.h"
#include "bots/v3/WorldSnapshot.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Percentile.h"
#include "platform/Random.h"
#include "platform/TaskPool.h"

namespace {

using Platform::Percentile;

using namespace Tessel::Bot::V3;

constexpr int SIDES = 8;  // First to Eighth, up to three buildings each; the rest neutral

class Stage {
public:
    Stage(int buildings, int groups) : _random(99) {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        _engine.GetContainer().Bind<IBattleState>(_running);
        _engine.GetContainer().Bind<IPopulationBalance>(_balance);
        for (int i = 0; i < buildings; ++i) {
            Platform::BuildScope scope(_engine);
            auto& object = _engine.CreateGameObject("Building");
            // A 5 x 6 grid over a 10 x 16 field.
            object.GetTransform().SetPosition(
                glm::vec3(-4.0f + 2.0f * (i % 5), -7.5f + 3.0f * (i / 5), 0.0f));
            object.AddComponent<Population>();
            object.AddComponent<Spawner>();
            object.AddComponent<PathHolder>();
            const PlayerType owner =
                i < SIDES * 3 ? static_cast<PlayerType>(1 + i % SIDES) : PlayerType::Neutral;
            _buildings.push_back(&object.AddComponent<Building>(owner));
        }
        for (Building* building : _buildings) building->GetPathHolder()->GeneratePathCache(_buildings);
        _engine.Tick(0.0f);
        for (std::size_t i = 0; i < _buildings.size(); ++i)
            _buildings[i]->GetPopulation()->SetCurrentPopulation(_random.Range(10, 50));
        _world = StaticWorld::Build(_buildings);
        MakeGroups(groups);
    }
    ~Stage() { FighterGroupsSystem::Clear(); }

    // The live snapshot plus the moving groups (as the snapshot would give them).
    State Snapshot() const {
        State live = WorldSnapshot::GenerateStartState(_buildings, _engine.GetTime().GameTime());
        std::vector<GroupModel> groups = _groups;
        return State(live.CopyBuildings(), std::move(groups), 0);
    }
    const std::vector<Building*>& Buildings() const { return _buildings; }

private:
    void MakeGroups(int count) {
        const int buildings = static_cast<int>(_buildings.size());
        while (static_cast<int>(_groups.size()) < count) {
            const int from = _random.Range(0, buildings), to = _random.Range(0, buildings);
            if (from == to) continue;
            GroupModel group;
            group.Owner = _buildings[static_cast<std::size_t>(from)]->Owner();
            group.Speed = 3;
            group.Amount = static_cast<float>(_random.Range(5, 31));
            group.Path = _world->GetPath(from, to);
            group.Source = from;
            group.Target = to;
            group.Init(-1, 0, 0.25f, 0.5f);
            group.AccumPath(_random.Range(0.0f, group.MaxLen()));
            _groups.push_back(std::move(group));
        }
    }

    Platform::Engine _engine;
    BenchStandIns::FixedBalance _balance{25.0f, 1.0f, 60.0f};
    BenchStandIns::RunningBattle _running;
    Platform::Random _random;
    std::vector<Building*> _buildings;
    std::shared_ptr<const StaticWorld> _world;
    std::vector<GroupModel> _groups;
};

// Args: buildings and moving groups (30 and 200: crowded; 17 and 12: a late
// level's field); group collisions (0 off, 1 on); candidates played on the calling
// thread (0) or spread over every core of a task pool (1), as a bot does. The snapshot is
// taken on the calling thread and the rest runs as one task of the pool, which is
// how a bot's decision runs; the path and growth tables are read once, as a bot
// reads them once a battle.
void BM_BotDecision(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    BotPresetV3 preset("Bench");
    preset.SetIsConsiderGroupToGroupIntersection(state.range(2) != 0);
    Platform::TaskPool pool;
    pool.SetWorkerCount(state.range(3) != 0 ? -1 : 0);
    const ParallelLoop loop = [&pool](std::size_t count, const LoopBody& body) {
        pool.ParallelFor(count, 0, [&body](std::size_t begin, std::size_t end) { body(begin, end); });
    };
    const std::shared_ptr<const StaticWorld> world = StaticWorld::Build(stage.Buildings());
    Platform::Random random(5);
    std::vector<double> milliseconds;
    double candidates = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const State snapshot = stage.Snapshot();
        const BotScoring scoring(BotPrediction(PlayerType::Second, preset, world));
        Platform::TaskHandle<std::vector<BotScoring::ScoredCommand>> task =
            pool.Run<std::vector<BotScoring::ScoredCommand>>([&] {
                const std::vector<Command> commands =
                    CommandsGenerator::GeneratePossibleCommands(snapshot, PlayerType::Second, {}, preset);
                return scoring.ScoreAll(snapshot, commands, loop);
            });
        std::vector<BotScoring::ScoredCommand> scores = task.Get();
        BotScoring::SortByScore(scores);
        benchmark::DoNotOptimize(
            BotScoring::PickRank(static_cast<int>(scores.size()), preset.CommandInDecisionOrder(), random));
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        milliseconds.push_back(elapsed * 1e3);
        candidates += static_cast<double>(scores.size());
    }
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["candidates"] = candidates / static_cast<double>(state.iterations());
    state.counters["candidates_per_s"] = benchmark::Counter(candidates, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotDecision)
    ->ArgNames({"buildings", "groups", "collisions", "parallel"})
    ->Args({30, 200, 0, 0})
    ->Args({30, 200, 0, 1})
    ->Args({30, 200, 1, 0})
    ->Args({30, 200, 1, 1})
    ->Args({17, 12, 1, 0})
    ->Args({17, 12, 1, 1})
    ->MinTime(2.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
