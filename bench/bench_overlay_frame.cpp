// What the developer overlay costs a battle frame of the shipped game (level 19,
// eight sides): without the overlay, with it installed but closed, and open with
// its bar, bot window and battle window. Frames are recorded headless as the
// screenshot loop does (tick, then the draw list; no rasterising). Reports frame
// p50/p99; compare the three in one run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameComposition.h"
#include "battlefield/FighterGroupsSystem.h"
#include "debug_overlay/DebugOverlayHook.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/Percentile.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TaskPool.h"

namespace {

using Platform::Percentile;

constexpr float DT = 1.0f / 60.0f;
// At 1/60 s a step this is ten seconds of battle, and the p99 taken over it leaves about six
// slower frames above it.
constexpr int MEASURED_FRAMES = 600;

// A whole game running on its own preferences directory. The directory is passed through an
// environment variable, which the whole process shares, so only one Game may exist at a time.
class Game {
public:
    explicit Game(int overlay) {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        // mkdtemp overwrites the X's in the buffer it is given, hence the mutable string. The
        // variable is set before the engine exists, so no service can start with the earlier
        // value.
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _prefsDir = pattern;
        setenv("TESSEL_PREFS_DIR", _prefsDir.c_str(), 1);
        _engine = std::make_unique<Platform::Engine>();
        _engine->Service<Platform::JobSystem>().SetWorkerCount(1);
        _engine->Service<Platform::TaskPool>().SetWorkerCount(0);
        // A fixed seed gives the three overlay settings the same random sequence to start from, so
        // their frame times can be compared.
        _engine->Service<Platform::Random>().SetSeed(1);
        auto& prefs = _engine->Service<Platform::Preferences>();
        prefs.SetInt("saved_level_raw", 18);
        prefs.SetInt("saved_level_num", 18);
        prefs.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, 19);
        GameComposition::Register(_engine->Scenes());
        // 0 skips the installation, 1 passes false for the open flag and 2 passes true.
        if (overlay > 0) Tessel::DebugTool::InstallOverlay(*_engine, nullptr, {overlay == 2});
        _engine->Scenes().LoadScene(MainScene::NAME);
        // Half a second of frames lets the loaded scene start up before the play event is raised.
        for (int i = 0; i < 30; ++i) Frame();
        _engine->GetContainer().Resolve<EventUIDispatcher>()->Raise(GameComposition::PLAY_EVENT);
        for (int i = 0; i < 60 * 6; ++i) Frame();  // countdown and the first sends
    }
    // The objects go while their engine still exists, then the engine, then the fighter groups,
    // which are static and would carry over into the next Game. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~Game() {
        _engine->DestroyAll();
        _engine.reset();
        FighterGroupsSystem::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(_prefsDir, ignored);
        unsetenv("TESSEL_PREFS_DIR");
    }
    void Frame() {
        Platform::Renderer& renderer = _engine->Service<Platform::RendererService>().Get();
        renderer.BeginFrame();
        _engine->Tick(DT);
        renderer.EndFrame();
    }
    bool BattleRunning() {
        auto* gameplay = _engine->GetContainer().Resolve<GameplayController>();
        return gameplay && gameplay->IsBattleRunning();
    }

private:
    std::string _prefsDir;
    std::unique_ptr<Platform::Engine> _engine;
};

// Arg: 0 no overlay, 1 installed and closed, 2 open.
void BM_OverlayFrame(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    std::vector<double> milliseconds;
    for (auto _ : state) {
        double total = 0;
        for (int frame = 0; frame < MEASURED_FRAMES; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            game.Frame();
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            milliseconds.push_back(elapsed * 1e3);
            total += elapsed;
        }
        // The single iteration reports the sum of all its frames: 600 frames of 2 ms show as 1200
        // ms. The percentiles come from the separate samples.
        state.SetIterationTime(total);
    }
    state.counters["frame_p50_ms"] = Percentile(milliseconds, 0.5);
    state.counters["frame_p99_ms"] = Percentile(milliseconds, 0.99);
    // Read after the last frame: 0 warns that the timings may include frames without a battle.
    state.counters["battle_running"] = game.BattleRunning() ? 1 : 0;
}
BENCHMARK(BM_OverlayFrame)
    ->ArgName("overlay")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
