// Frames of the game window with 10,000 fighters of four sides on screen, walking
// between sixteen buildings: the engine's frame (contact tests, movement,
// arrivals) with the fighters' draw list, its submission to the window's renderer
// and the driver's work on it, then the present.
//
// The frame's work is everything before the frame could wait for the display:
// the tick, the draw list turned into the renderer's queue (EndFrame), the queue
// handed to the driver (SDL_RenderFlush) and the driver's rasterising (glFinish).
// Under Xvfb the driver is Mesa's llvmpipe, which rasterises on the CPU, so the
// last two are CPU time the frame pays; on a graphics card the last is the card's.
// Reported: work at p50/p99/max and its parts (tick and flush at p50/p99, draw
// and raster at p50), the work without the rasterising (what the game's thread
// pays on a card), the present, the interval from present to present at p99/max,
// how many intervals were longer than two display periods (1/60 s each), and
// the fighters that died per frame.
//
// Needs a display: run it under xvfb-run (xvfb-run -s "-screen 0 1080x1920x24"
// build/release/bench/bench_window_frame); without one it reports an error.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "BattleStandIns.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/FighterSkinSetter.h"
#include "battlefield/FighterView.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/GameWindow.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Percentile.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/SdlRenderer.h"

namespace {

using Platform::Percentile;

using Clock = std::chrono::steady_clock;

constexpr float DT = 1.0f / 60.0f;
constexpr double DISPLAY_PERIOD_MS = 1000.0 / 60.0;
constexpr int SIDES = 4;
constexpr int BUILDINGS_PER_SIDE = 4;
constexpr int WARM_FRAMES = 60;
// The camera's half height in world units: the default battle framing.
constexpr float VIEW_HALF_HEIGHT = 9.5f;

const glm::vec4 SIDE_COLORS[SIDES] = {Platform::ColorFromRgb(0x0072B2), Platform::ColorFromRgb(0xD55E00),
                                      Platform::ColorFromRgb(0x009E73), Platform::ColorFromRgb(0xCC79A7)};

// A battle under the camera: buildings on a grid that fills the portrait view, each
// side owning a column; fighters walk straight between buildings, mostly their own
// side's, so contacts happen where the columns meet.
class WindowBattle {
public:
    WindowBattle(Platform::GameWindow& window, int fighters, Platform::SdlRenderer::BatchCover cover)
        : _target(fighters), _random(99) {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        FighterGroupsSystem::Clear();
        _engine.Service<Platform::JobSystem>().SetWorkerCount(0);
        _engine.GetContainer().Bind<IBattleState>(_running);
        _engine.GetContainer().Bind<IPopulationBalance>(_balance);
        auto& rendererService = _engine.Service<Platform::RendererService>();
        auto backend = std::make_unique<Platform::SdlRenderer>(window.Renderer());
        backend->SetBatchCover(cover);
        rendererService.SetBackend(std::move(backend));
        _renderer = &rendererService.Get();
        Platform::GameObject& cameraObject = _engine.CreateGameObject("MainCamera");
        cameraObject.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
        Platform::Camera& camera = cameraObject.AddComponent<Platform::Camera>();
        camera.SetOrthographicSize(VIEW_HALF_HEIGHT);
        _renderer->SetCamera(&camera);

        Fighter::RegisterPool(_engine.Service<Platform::ObjectPool>(), Fighter::DEFAULT_POOL_KEY,
                              FighterSettings{});
        _movement = &_engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        _engine.CreateGameObject("FighterView").AddComponent<FighterView>();
        // The skin catalogue is not loaded here; each side gets its colour directly.
        _colour.Reset(Fighter::FighterCreated(), [](Fighter& fighter) {
            if (auto* skin = fighter.GetComponent<FighterSkinSetter>(); skin && skin->Renderer())
                skin->Renderer()->SetColor(SIDE_COLORS[(static_cast<int>(fighter.Owner()) - 1) % SIDES]);
        });
        _level = &_engine.CreateGameObject("Level");
        const float halfWidth = VIEW_HALF_HEIGHT * 540.0f / 960.0f - 0.6f;
        for (int side = 0; side < SIDES; ++side)
            for (int b = 0; b < BUILDINGS_PER_SIDE; ++b) {
                Platform::BuildScope scope(_engine);
                auto& object = _engine.CreateGameObject("Building", &_level->GetTransform());
                const float x = -halfWidth + 2.0f * halfWidth * static_cast<float>(side) / (SIDES - 1);
                const float y = (VIEW_HALF_HEIGHT - 1.0f) *
                                (2.0f * static_cast<float>(b) / (BUILDINGS_PER_SIDE - 1) - 1.0f);
                object.GetTransform().SetPosition({x, y, 0.0f});
                object.AddComponent<Population>();
                object.AddComponent<Spawner>();
                _buildings.push_back(&object.AddComponent<Building>(static_cast<PlayerType>(side + 1)));
            }
        _engine.Tick(0.0f);
        _engine.Service<Platform::ObjectPool>().Prewarm(Fighter::DEFAULT_POOL_KEY, fighters / 10);
        TopUp();
    }
    ~WindowBattle() {
        _colour.Release();
        _engine.DestroyAll();
        FighterGroupsSystem::Clear();
    }

    // Brings the live count back to N with lines of fighters, five lanes wide, spread
    // along the way from a building to another.
    void TopUp() {
        auto& pool = _engine.Service<Platform::ObjectPool>();
        const int count = static_cast<int>(_buildings.size());
        while (static_cast<int>(_movement->Count()) < _target) {
            const int from = _random.Range(0, count);
            int to = _random.Value() < 0.2f ? _random.Range(0, count)
                                            : from / BUILDINGS_PER_SIDE * BUILDINGS_PER_SIDE +
                                                  _random.Range(0, BUILDINGS_PER_SIDE);
            if (to == from) to = (from + 1) % count;
            const glm::vec3 a = _buildings[static_cast<std::size_t>(from)]->GetTransform().Position();
            const glm::vec3 b = _buildings[static_cast<std::size_t>(to)]->GetTransform().Position();
            const glm::vec3 along = glm::normalize(b - a), across(-along.y, along.x, 0.0f);
            const int order = std::min(100, _target - static_cast<int>(_movement->Count()));
            const float start = _random.Range(0.0f, 1.0f);
            for (int i = 0; i < order; ++i) {
                const float lane = Spawner::LaneStep(i % Spawner::UNITS_PER_WAVE) - 0.5f;
                const float t =
                    std::max(0.0f, start - 0.04f * static_cast<float>(i / Spawner::UNITS_PER_WAVE));
                const glm::vec3 at = glm::mix(a, b, t) + across * lane;
                _route.assign({PathNode{at, at, {}}, PathNode{b + across * lane, b + across * lane, {}},
                               PathNode{b, b, {}}});
                auto& object = pool.Spawn(Fighter::DEFAULT_POOL_KEY, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                          &_level->GetTransform());
                object.GetComponent<Fighter>()->Init(_buildings[static_cast<std::size_t>(from)]->Owner(),
                                                     *_buildings[static_cast<std::size_t>(to)], 0.5f, _route,
                                                     1, Fighter::NORMAL_SPEED);
            }
        }
    }
    bool NeedsTopUp() const { return static_cast<int>(_movement->Count()) < _target * 95 / 100; }

    // Milliseconds of a frame's parts.
    struct FrameParts {
        double tick = 0;    // the engine's frame: the fighter pass and the draw list
        double draw = 0;    // the draw list into the renderer's queue (EndFrame)
        double flush = 0;   // the queue handed to the driver
        double raster = 0;  // the driver done with the frame
        double Work() const { return tick + draw + flush + raster; }
    };
    // One frame as the game's window loop runs it, up to the present.
    FrameParts Frame(Platform::GameWindow& window) {
        _renderer->SetViewportSize(window.PixelSize());
        _renderer->BeginFrame();
        const auto start = Clock::now();
        _engine.Tick(DT);
        const auto ticked = Clock::now();
        _renderer->EndFrame();
        const auto drawn = Clock::now();
        window.Submit();
        const auto flushed = Clock::now();
        if (_finish) _finish();
        const auto finished = Clock::now();
        return {Ms(ticked - start), Ms(drawn - ticked), Ms(flushed - drawn), Ms(finished - flushed)};
    }
    int Fighters() const { return static_cast<int>(_movement->Count()); }

private:
    static double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

    // The driver's glFinish (the window's renderer makes its context current).
    using FinishFunction = void (*)();
    FinishFunction _finish = reinterpret_cast<FinishFunction>(SDL_GL_GetProcAddress("glFinish"));
    int _target;
    Platform::Engine _engine;
    BenchStandIns::FixedBalance _balance;
    BenchStandIns::RunningBattle _running;
    Platform::Random _random;
    Platform::Renderer* _renderer = nullptr;
    FighterMovementSystem* _movement = nullptr;
    Platform::GameObject* _level = nullptr;
    std::vector<Building*> _buildings;
    std::vector<PathNode> _route;
    Platform::Subscription _colour;
};

// Args: fighters, what the sprite batches cover of each fighter (SdlRenderer::BatchCover:
// 0 a triangle, the game's way; 1 the drawn rectangle; 2 the whole quad, as before).
void BM_WindowFrame(benchmark::State& state) {
    Platform::GameWindow window;
    std::string error;
    const char* driver = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen" ||
        !window.Open(Platform::WindowSettings{"Tessel bench", 540, 960, false}, error)) {
        state.SkipWithError(("needs a display (run under xvfb-run): " + error).c_str());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window.Renderer(), &info);
    state.SetLabel(std::string("renderer ") + info.name);
    {
        WindowBattle battle(window, static_cast<int>(state.range(0)),
                            static_cast<Platform::SdlRenderer::BatchCover>(state.range(1)));
        for (int i = 0; i < WARM_FRAMES; ++i) {
            window.PumpEvents();
            battle.Frame(window);
            window.Present();
        }
        std::vector<double> work, cardWork, tick, draw, flush, raster, present, interval;
        double live = 0;
        long long deaths = 0;
        Platform::Subscription countDeaths(Fighter::FighterDied(), [&deaths](Fighter&) { ++deaths; });
        Clock::time_point lastPresent = Clock::now();
        for (auto _ : state) {
            window.PumpEvents();
            if (battle.NeedsTopUp()) battle.TopUp();  // untimed
            live += battle.Fighters();
            const WindowBattle::FrameParts parts = battle.Frame(window);
            const auto ready = Clock::now();
            window.Present();
            const auto presented = Clock::now();
            work.push_back(parts.Work());
            cardWork.push_back(parts.Work() - parts.raster);
            tick.push_back(parts.tick);
            draw.push_back(parts.draw);
            flush.push_back(parts.flush);
            raster.push_back(parts.raster);
            present.push_back(std::chrono::duration<double, std::milli>(presented - ready).count());
            interval.push_back(std::chrono::duration<double, std::milli>(presented - lastPresent).count());
            lastPresent = presented;
            state.SetIterationTime(parts.Work() / 1000.0);
        }
        const double frames = static_cast<double>(work.size());
        state.counters["work_p50_ms"] = Percentile(work, 0.5);
        state.counters["work_p99_ms"] = Percentile(work, 0.99);
        state.counters["work_max_ms"] = Percentile(work, 1.0);
        state.counters["tick_p50_ms"] = Percentile(tick, 0.5);
        state.counters["tick_p99_ms"] = Percentile(tick, 0.99);
        state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
        state.counters["flush_p50_ms"] = Percentile(flush, 0.5);
        state.counters["flush_p99_ms"] = Percentile(flush, 0.99);
        state.counters["raster_p50_ms"] = Percentile(raster, 0.5);
        state.counters["card_work_p50_ms"] = Percentile(cardWork, 0.5);
        state.counters["card_work_p99_ms"] = Percentile(cardWork, 0.99);
        state.counters["present_p50_ms"] = Percentile(present, 0.5);
        state.counters["present_p99_ms"] = Percentile(present, 0.99);
        state.counters["interval_p99_ms"] = Percentile(interval, 0.99);
        state.counters["interval_max_ms"] = Percentile(interval, 1.0);
        state.counters["long_intervals"] = static_cast<double>(std::count_if(
            interval.begin(), interval.end(), [](double ms) { return ms > 2.0 * DISPLAY_PERIOD_MS; }));
        state.counters["live_fighters"] = live / frames;
        state.counters["deaths_per_frame"] = static_cast<double>(deaths) / frames;
    }
    window.Close();
}
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"fighters", "cover"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
