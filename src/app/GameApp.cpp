#include "app/GameApp.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/GameComposition.h"
#include "app/ScratchPrefsDir.h"
#include "battlefield/Building.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "bots/v3/ResultCollection.h"
#include "debug_overlay/DebugOverlayHook.h"
#include "extensions/DateTime.h"
#include "extensions/PrefsExtensions.h"
#include "flow/BootScene.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "flow/MainScene.h"
#include "flow/Stage.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/FixedStep.h"
#include "platform/GameObject.h"
#include "platform/GameWindow.h"
#include "platform/HeadlessRenderer.h"
#include "platform/JobSystem.h"
#include "platform/Keyboard.h"
#include "platform/Log.h"
#include "platform/PerformanceMonitor.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SdlAudio.h"
#include "platform/SdlRenderer.h"
#include "platform/TaskPool.h"
#include "platform/Touch.h"
#include "platform/WallClock.h"
#include "progression/Fillbox.h"
#include "progression/OfflineEarning.h"
#include "services/ads/Advertisement.h"
#include "services/ads/PrivacyConsent.h"
#include "services/rate/RateUs.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/RecieveFillboxButton.h"
#include "ui/UIMenuBarLayout.h"
#include "ui/UIPause.h"

namespace App {

namespace {
constexpr const char* LOG_NAME = "GameApp";
constexpr float SCREENSHOT_STEP = 1.0f / 60.0f;
constexpr float WINDOW_STEP = 1.0f / 60.0f;  // the engine's frame step in the window
// Screenshots of more frames than this play a scripted battle; fewer show the menu.
constexpr int SCREENSHOT_MENU_FRAMES = 60;
constexpr float SCRIPT_SEND_INTERVAL = 1.5f;  // seconds between the scripted player's orders
constexpr int SCRIPT_LEAST_SEND = 8;          // units a building keeps gathering before it sends
constexpr int SCREENSHOT_OPEN_FRAMES = 30;    // an opened screen has finished its show animation by the shot

// "MainScene" with the world, the input, the bots and the interface.
void RegisterScenes(Platform::SceneManager& scenes) {
    BootScene::Register(scenes);
    GameComposition::Register(scenes);
}

// Presses play as a player would, once a level is live: the screen flow then
// runs the countdown, which starts the battle.
bool PressPlay(Platform::Engine& engine) {
    auto* levels = engine.GetContainer().Resolve<LevelController>();
    auto* dispatcher = engine.GetContainer().Resolve<EventUIDispatcher>();
    if (!levels || !levels->CurrentLevel() || !dispatcher) return false;
    dispatcher->Raise(GameComposition::PLAY_EVENT);
    return true;
}

std::size_t FightersOf(Platform::Engine& engine) {
    auto* movement = engine.GetContainer().Resolve<FighterMovementSystem>();
    return movement ? movement->Count() : 0;
}

bool BattleRunning(Platform::Engine& engine) {
    auto* gameplay = engine.GetContainer().Resolve<GameplayController>();
    return gameplay && gameplay->IsGameStarted();
}

// Frame times in milliseconds; printed as percentiles when the game closes.
class FrameStats {
public:
    void Add(double workMs, double presentMs, double frameMs, std::size_t fighters) {
        _fighters = std::max(_fighters, fighters);
        _work.push_back(workMs);
        _present.push_back(presentMs);
        _frame.push_back(frameMs);
    }
    void Print(std::FILE* out) {
        if (_work.empty()) {
            std::fprintf(out, "frame stats: no frames measured\n");
            return;
        }
        const auto longFrames = std::count_if(_frame.begin(), _frame.end(),
                                              [](double ms) { return ms > 2.0 * DISPLAY_PERIOD_MS; });
        std::fprintf(out,
                     "frame stats over %zu frames: work p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
                     "present p50 %.2f ms, p99 %.2f ms; "
                     "frame interval p50 %.2f ms, p99 %.2f ms, max %.2f ms, %zu longer than %.1f ms; "
                     "at most %zu fighters\n",
                     _work.size(), Percentile(_work, 0.5), Percentile(_work, 0.99), Percentile(_work, 1.0),
                     Percentile(_present, 0.5), Percentile(_present, 0.99), Percentile(_frame, 0.5),
                     Percentile(_frame, 0.99), Percentile(_frame, 1.0), static_cast<std::size_t>(longFrames),
                     2.0 * DISPLAY_PERIOD_MS, _fighters);
    }

private:
    static constexpr double DISPLAY_PERIOD_MS = 1000.0 / 60.0;
    static double Percentile(std::vector<double> values, double share) {
        std::sort(values.begin(), values.end());
        const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
        return values[std::min(index, values.size() - 1)];
    }
    std::vector<double> _work, _present, _frame;
    std::size_t _fighters = 0;
};

// Opens the screen `--open` names, once it can be; true when it is open.
bool TryOpenScreen(Platform::Engine& engine, const std::string& screen) {
    if (screen == "menu") return true;  // where the game starts
    Platform::Container& container = engine.GetContainer();
    if (screen == "pause") {
        auto* pause = container.Resolve<UIPause>();
        if (pause) pause->Open();
        return pause && pause->IsPaused();
    }
    if (screen == "advert") {
        auto* ads = container.Resolve<Tessel::Advertisement::Advertisement>();
        if (!ads || !ads->IsRewardedAvailable()) return false;
        ads->ShowRewardedVideo(nullptr, nullptr, nullptr, "open_flag");
        return true;
    }
    if (screen == "rate") {
        auto* rate = container.Resolve<Tessel::Rate::RateUs>();
        if (rate) rate->Request("open_flag");
        return rate && rate->IsOpen();
    }
    auto* dispatcher = container.Resolve<EventUIDispatcher>();
    if (!dispatcher) return false;
    // The finish screens of a battle that ends as soon as it began.
    if (screen == "win" || screen == "lose") {
        if (!BattleRunning(engine)) return false;
        dispatcher->Raise(screen == "win" ? "Win" : "Lose");
        return true;
    }
    // The menu's screens open from the menu, as their buttons do, once a level is live.
    auto* levels = container.Resolve<LevelController>();
    if (!levels || !levels->CurrentLevel()) return false;
    if (screen == "store") dispatcher->Raise(UIMenuBarLayout::OPEN_STORE_EVENT);
    if (screen == "settings" || screen == "privacy") dispatcher->Raise(UIMenuBarLayout::OPEN_SETTINGS_EVENT);
    if (screen == "privacy")
        if (auto* privacy = UIPrivacyView::Instance()) privacy->OnOpenViewClicked();
    if (screen == "fillbox") dispatcher->Raise(RecieveFillboxButton::OPEN_EVENT);
    return true;
}

// A screenshot of one of the menu's screens starts no battle.
bool IsMenuScreen(const std::string& screen) {
    for (const char* name : {"menu", "store", "settings", "privacy", "fillbox", "offline"})
        if (screen == name) return true;
    return false;
}

// Starts at the level the command line names by writing the saved position
// before the level system and the battle controller read it.
void ApplyStartLevel(Platform::Engine& engine, int level) {
    if (level <= 0) return;
    auto& prefs = engine.Service<Platform::Preferences>();
    prefs.SetInt(LevelSystem::SAVED_LEVEL_RAW_NUM_PREFIX, level - 1);
    prefs.SetInt(LevelSystem::SAVED_LEVEL_NUM_PREFIX, level - 1);
    // As far along as a player who got there: the first-level interface is for level 1 only.
    prefs.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, level);
}

// The human side of a screenshot battle: every interval, each of the player's
// buildings with enough units sends them to the nearest building it does not own.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(Platform::Engine& engine) : _engine(engine) {}

    void Tick(float now) {
        if (now < _nextSend) return;
        _nextSend = now + SCRIPT_SEND_INTERVAL;
        auto* levels = _engine.GetContainer().Resolve<LevelController>();
        LevelInfo* level = levels ? levels->CurrentLevel() : nullptr;
        if (!level) return;
        const std::vector<Building*> buildings = level->Buildings();
        for (Building* source : buildings) {
            if (!source->IsFirstPlayer() || source->IsInactive() || source->CurrentPopulation() < SCRIPT_LEAST_SEND)
                continue;
            Building* target = Nearest(*source, buildings);
            if (target && source->GetPath(*target)) source->SendTo(*target);
        }
    }

private:
    static Building* Nearest(const Building& source, const std::vector<Building*>& buildings) {
        Building* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (Building* building : buildings) {
            if (building->IsFirstPlayer() || building->IsInactive()) continue;
            const float distance = source.GetDistance(*building);
            if (distance < best) {
                best = distance;
                nearest = building;
            }
        }
        return nearest;
    }

    Platform::Engine& _engine;
    float _nextSend = 0.0f;
};

// Sets up the scratch save of a screenshot so that the screen `name` opens by
// itself at the start: a full reward box, or a last launch three hours ago.
// True when it does.
bool PrepareScreen(Platform::Engine& engine, const Platform::WallClock& clock, const std::string& name) {
    auto& prefs = engine.Service<Platform::Preferences>();
    if (name == "fillbox") prefs.SetFloat(Fillbox::FILLBOX_PREFS, 1.0f);
    if (name == "offline")
        Tessel::Extensions::PrefsExtensions::SetDateTime(
            prefs, OfflineEarning::LAST_LAUNCH_KEY,
            Tessel::Extensions::DateTime::FromSystemTime(clock.Now() - std::chrono::hours(3)));
    return name == "fillbox" || name == "offline";
}

void CloseEngine(std::unique_ptr<Platform::Engine>& engine) {
    engine->SetApplicationPaused(true);  // lets every component store what it must before closing
    engine->DestroyAll();
    engine.reset();
    FighterGroupsSystem::Clear();
}

int RunScreenshot(const GameOptions& options) {
    // A preferences folder of its own, so screenshots neither read nor change the
    // player's saved game and always start from the same state.
    const ScratchPrefsDir prefsDir;
    if (!prefsDir.IsReady()) {
        Platform::Log::Error(LOG_NAME, prefsDir.Error());
        return 1;
    }
    auto engine = std::make_unique<Platform::Engine>();
    // One thread and inline tasks: the same flags give the same image.
    engine->Service<Platform::JobSystem>().SetWorkerCount(1);
    engine->Service<Platform::TaskPool>().SetWorkerCount(0);
    engine->Service<Platform::Random>().SetSeed(options.seeded ? options.seed : 1);
    auto headless = std::make_unique<Platform::HeadlessRenderer>(glm::ivec2(options.width, options.height));
    Platform::HeadlessRenderer& renderer = *headless;
    engine->Service<Platform::RendererService>().SetBackend(std::move(headless));
    ApplyStartLevel(*engine, options.level);
    // A fixed calendar, so time away reads the same in every run.
    Platform::ManualWallClock wallClock;
    engine->GetContainer().Bind<Platform::WallClock>(wallClock);
    const bool opensItself = PrepareScreen(*engine, wallClock, options.open);
    // As a player past the first start: the consent screen would cover every shot.
    Tessel::Advertisement::PrivacyConsent::SetAccepted(engine->Service<Platform::Preferences>(), true);
    RegisterScenes(engine->Scenes());
    Tessel::DebugTool::InstallOverlay(*engine, nullptr, {options.overlay});
    engine->Scenes().LoadScene(MainScene::NAME);
    Platform::SteadyClock clock;

    const bool battle = !IsMenuScreen(options.open) && options.frames > SCREENSHOT_MENU_FRAMES;
    bool playPressed = false;
    bool opened = options.open.empty() || opensItself;
    ScriptedPlayer player(*engine);
    for (int frame = 0; frame < options.frames; ++frame) {
        const double start = clock.Seconds();
        renderer.BeginFrame();
        engine->Tick(SCREENSHOT_STEP);
        renderer.EndFrame();
        engine->Service<Platform::PerformanceMonitor>().AddFrame(
            {static_cast<float>((clock.Seconds() - start) * 1000.0), SCREENSHOT_STEP * 1000.0f});
        if (battle && !playPressed && frame >= SCREENSHOT_MENU_FRAMES / 2) playPressed = PressPlay(*engine);
        // A battle's finish screens open as soon as the battle runs, so they have settled by the shot.
        const bool finish = options.open == "win" || options.open == "lose";
        if (!opened && (finish || frame >= options.frames - SCREENSHOT_OPEN_FRAMES))
            opened = TryOpenScreen(*engine, options.open);
        if (BattleRunning(*engine)) player.Tick(engine->GetTime().GameTime());
    }
    if (!opened) Platform::Log::Warning(LOG_NAME, "The screen \"" + options.open + "\" could not be opened in time");

    int code = 0;
    std::string error;
    if (!renderer.SaveScreenshot(options.screenshot, error)) {
        Platform::Log::Error(LOG_NAME, error);
        code = 1;
    }
    CloseEngine(engine);
    return code;
}

int RunWindow(const GameOptions& options) {
    // A debugging start level plays on a copy of the save, so the player's progress stays as it was.
    std::optional<ScratchPrefsDir> scratch;
    if (options.level > 0 && !options.writeSave) {
        scratch.emplace(Platform::Preferences::DefaultDirectory());
        if (!scratch->IsReady()) {
            Platform::Log::Error(LOG_NAME, scratch->Error());
            return 1;
        }
        Platform::Log::Info(LOG_NAME, fmt::format("--level {} plays on a copy of the save (--write-save plays on the "
                                                  "save itself)",
                                                  options.level));
    }
    Platform::GameWindow window;
    Platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.hidden = options.hidden;
    std::string error;
    if (!window.Open(settings, error)) {
        Platform::Log::Error(LOG_NAME, error);
        return 1;
    }

    Platform::SteadyClock clock;
    auto engine = std::make_unique<Platform::Engine>(clock);
    if (options.seeded) engine->Service<Platform::Random>().SetSeed(options.seed);
    // A bot's decision is taken up as soon as it is ready, never waited for.
    engine->Service<Tessel::Bot::V3::ResultCollection>().Set(Tessel::Bot::V3::ResultCollection::Mode::FirstFrameReady);
    auto& rendererService = engine->Service<Platform::RendererService>();
    rendererService.SetBackend(std::make_unique<Platform::SdlRenderer>(window.Renderer()));
    engine->Service<Platform::AudioService>().SetBackend(Platform::SdlAudio::Create());
    auto& touch = engine->Service<Platform::Touch>();
    auto& keyboard = engine->Service<Platform::Keyboard>();
    [[maybe_unused]] auto input = window.RawEvent().Subscribe([&](const SDL_Event& event) {
        touch.HandleEvent(event, glm::vec2(window.PixelSize()));
        keyboard.HandleEvent(event);
    });
    [[maybe_unused]] auto pause =
        window.PauseChanged().Subscribe([&](bool paused) { engine->SetApplicationPaused(paused); });
    ApplyStartLevel(*engine, options.level);
    RegisterScenes(engine->Scenes());
    Tessel::DebugTool::InstallOverlay(*engine, &window, {options.overlay});
    engine->Scenes().LoadScene(BootScene::NAME);

    double last = clock.Seconds();
    int frame = 0;
    bool playPressed = false;
    bool opened = options.open.empty();
    ScriptedPlayer player(*engine);
    FrameStats stats;
    // The battle steps by a fixed step whatever the display does, drawn once a
    // display frame, so a seed, the orders and the bots' collection frames replay it.
    Platform::FixedStep fixedStep(WINDOW_STEP);
    while (window.PumpEvents()) {
        const double now = clock.Seconds();
        const double interval = now - last;
        const int steps = fixedStep.Advance(interval);
        last = now;
        Platform::Renderer& renderer = rendererService.Get();
        renderer.SetViewportSize(window.PixelSize());
        renderer.BeginFrame();
        if (steps == 0) engine->Phase(Platform::FramePhase::Render).Raise();  // the last frame drawn again
        for (int i = 0; i < steps; ++i) {
            if (i > 0) renderer.BeginFrame();  // only the last step's drawing is shown
            engine->Tick(WINDOW_STEP);
            if (options.autoplay) {
                if (!playPressed) playPressed = PressPlay(*engine);
                if (BattleRunning(*engine)) player.Tick(engine->GetTime().GameTime());
            }
            if (!opened) opened = TryOpenScreen(*engine, options.open);
            ++frame;
        }
        renderer.EndFrame();
        window.Submit();
        // Work is what the game spends on a frame, its drawing handed to the driver
        // included; the present finishes it and waits for the display.
        const double submitted = clock.Seconds();
        const double workMs = (submitted - now) * 1000.0;
        engine->Service<Platform::PerformanceMonitor>().AddFrame(
            {static_cast<float>(workMs), static_cast<float>(interval * 1000.0)});
        window.Present();
        const double presentMs = (clock.Seconds() - submitted) * 1000.0;
        // Loading frames say nothing about the game's pace.
        if (options.frameStats && BattleRunning(*engine) && steps > 0)
            stats.Add(workMs, presentMs, interval * 1000.0, FightersOf(*engine));
        if (options.frames > 0 && frame >= options.frames) break;
    }
    if (window.QuitRequested()) LeaveBattleOnClose(*engine);
    CloseEngine(engine);
    if (options.frameStats) stats.Print(stdout);
    return 0;
}

}  // namespace

bool LeaveBattleOnClose(Platform::Engine& engine) {
    auto* pause = engine.GetContainer().Resolve<UIPause>();
    return pause && pause->LeaveBattle();
}

int RunGame(const GameOptions& options) {
    return options.screenshot.empty() ? RunWindow(options) : RunScreenshot(options);
}

}  // namespace App
