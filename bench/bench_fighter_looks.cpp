// What the fighters' looks cost: drawing N fighters facing their way (FighterView
// recording into the draw list), one combat death with and without its effect
// (pool round trip and burst), and a frame of sparks at the particle budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "battlefield/BattleParticles.h"
#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterDeathEffect.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/FighterView.h"
#include "battlefield/Population.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"
#include "platform/Renderer.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

// Fighters on a square field, each walking to a random far point, so their
// headings differ; the view and the particles are in the scene.
class Field {
public:
    explicit Field(bool withEffect) : _random(77) {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        _engine.Service<Platform::JobSystem>().SetWorkerCount(1);
        auto& pool = _engine.Service<Platform::ObjectPool>();
        FighterSettings settings;
        if (withEffect) {
            settings.deathEffectKey = FighterDeathEffect::POOL_KEY;
            FighterDeathEffect::RegisterPool(pool, FighterDeathEffect::POOL_KEY, {});
        }
        Fighter::RegisterPool(pool, Fighter::DEFAULT_POOL_KEY, settings);
        _engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        _view = &_engine.CreateGameObject("View").AddComponent<FighterView>();
        _particles = &_engine.CreateGameObject("Particles").AddComponent<BattleParticles>();
        Renderer().SetCamera(&_engine.CreateGameObject("Camera").AddComponent<Platform::Camera>());
        Platform::BuildScope scope(_engine);
        Platform::GameObject& target = _engine.CreateGameObject("Target");
        target.AddComponent<Population>();
        _target = &target.AddComponent<Building>(PlayerType::Second);
    }
    ~Field() { FighterGroupsSystem::Clear(); }

    Fighter& Spawn(PlayerType owner) {
        const glm::vec3 at(_random.Range(-50.0f, 50.0f), _random.Range(-50.0f, 50.0f), 0.0f);
        const glm::vec3 far(_random.Range(-500.0f, 500.0f), _random.Range(-500.0f, 500.0f), 0.0f);
        auto& object = _engine.Service<Platform::ObjectPool>().Spawn(Fighter::DEFAULT_POOL_KEY, at,
                                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        Fighter& fighter = *object.GetComponent<Fighter>();
        _path.assign({PathNode{far, far, {}}});
        fighter.Init(owner, *_target, 0.5f, _path, 1, Fighter::NORMAL_SPEED);
        return fighter;
    }

    Platform::Engine& Engine() { return _engine; }
    FighterView& View() { return *_view; }
    BattleParticles& Particles() { return *_particles; }
    // The engine's own (headless) renderer, which the Render phase draws into.
    Platform::Renderer& Renderer() { return _engine.Service<Platform::RendererService>().Get(); }

private:
    Platform::Engine _engine;
    Platform::Random _random;
    FighterView* _view = nullptr;
    BattleParticles* _particles = nullptr;
    Building* _target = nullptr;
    std::vector<PathNode> _path;
};

void BM_FighterViewDraw(benchmark::State& state) {
    Field field(false);
    for (int i = 0; i < state.range(0); ++i) field.Spawn(PlayerType::First);
    field.Engine().Run(5, DT);  // turned towards their waypoints
    for (auto _ : state) {
        field.Renderer().BeginFrame();
        field.View().Draw(field.Renderer());
        benchmark::DoNotOptimize(field.Renderer().DrawList().data());
    }
    state.counters["ns_per_fighter"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FighterViewDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with the caches cold, as in the game window, where the rasteriser
// runs between two frames' drawing: a large buffer is written before every
// (timed) draw, so the fighters' objects come from memory.
void BM_FighterViewDrawCold(benchmark::State& state) {
    Field field(false);
    for (int i = 0; i < state.range(0); ++i) field.Spawn(PlayerType::First);
    field.Engine().Run(5, DT);
    std::vector<unsigned char> flush(64u << 20);
    unsigned char round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(flush.begin(), flush.end(), ++round);
        benchmark::DoNotOptimize(flush.data());
        field.Renderer().BeginFrame();
        state.ResumeTiming();
        field.View().Draw(field.Renderer());
        benchmark::DoNotOptimize(field.Renderer().DrawList().data());
    }
    state.counters["ns_per_fighter"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FighterViewDrawCold)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Arg: 1 with the effect, 0 without. Each iteration starts a fighter's life and ends
// it in combat, so the difference between the two is what the effect adds per death.
void BM_CombatDeath(benchmark::State& state) {
    Field field(state.range(0) != 0);
    for (auto _ : state) {
        field.Spawn(PlayerType::Second).Die(false, true);
        if (field.Particles().Count() > BattleParticles::MAX_PARTICLES / 2) field.Particles().Clear();
    }
}
BENCHMARK(BM_CombatDeath)->ArgName("effect")->Arg(0)->Arg(1);

// A frame of sparks at the budget: move them and record their draws.
void BM_SparksFrame(benchmark::State& state) {
    Field field(true);
    Platform::ParticleBurst burst;
    burst.count = 8;
    burst.lifetime = 1e6f;  // they stay for the whole run
    while (field.Particles().Count() < BattleParticles::MAX_PARTICLES) field.Particles().Emit(burst);
    for (auto _ : state) {
        field.Renderer().BeginFrame();
        field.Engine().Tick(DT);
        benchmark::DoNotOptimize(field.Renderer().DrawList().data());
    }
}
BENCHMARK(BM_SparksFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
