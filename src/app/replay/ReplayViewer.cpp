#include "app/replay/ReplayViewer.h"

#include <fmt/format.h>

#include <memory>

#include "app/GameScene.h"
#include "app/replay/ReplayCommand.h"
#include "app/replay/ReplayControls.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayPlayer.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameWindow.h"
#include "platform/HeadlessRenderer.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/SdlAudio.h"
#include "platform/SdlRenderer.h"
#include "platform/Transform.h"

namespace App {

namespace {

constexpr const char* COMPONENT = "ReplayViewer";

std::string OutcomeText(const BattleOutcome& outcome) {
    const std::string after = fmt::format("after {:.1f} s", outcome.duration);
    if (outcome.stopType == "Win") return "Won " + after;
    if (outcome.stopType == "Lose") return fmt::format("Lost to {} {}", outcome.winner, after);
    if (outcome.stopType == "Break") return "Left the battle " + after;
    return "Stopped " + after;
}

ReplayControls::Status StatusOf(const ReplayPlayer& player, const std::string& note) {
    const Replay& replay = player.Recording();
    ReplayControls::Status status;
    status.title = fmt::format("Level {} \u00B7 stage {}", replay.level, replay.stage + 1);
    status.frame = player.Frame();
    status.endFrame = replay.endFrame;
    status.step = replay.step;
    status.finished = player.IsFinished();
    if (status.finished) {
        status.matches = player.Matches();
        status.outcome = OutcomeText(player.Outcome());
    }
    status.detail = !player.FirstDifference().empty() ? player.FirstDifference() : note;
    return status;
}

int ExitOf(const ReplayPlayer& player) {
    if (!player.IsFinished()) return REPLAY_MATCHES;
    return player.Matches() ? REPLAY_MATCHES : REPLAY_DIFFERS;
}

std::unique_ptr<ReplayPlayer> StartPlayer(const Replay& replay, const ReplayOptions& options,
                                          const std::function<void(Platform::Engine&)>& prepare) {
    auto player = std::make_unique<ReplayPlayer>(replay);
    ReplayPlayer::Options playback;
    playback.workers = options.workers;
    playback.prepare = prepare;
    playback.decorate = [](Platform::Scene& scene) { GameScene::Install(scene); };
    std::string error;
    if (!player->Start(playback, error)) {
        Platform::Log::Error(COMPONENT, error);
        return nullptr;
    }
    return player;
}

// Frames the battle in the band between the caption and the bar while the frame
// is drawn, and gives the camera back as its controller left it.
class BandFraming {
public:
    BandFraming(Platform::Renderer& renderer, glm::ivec2 viewport) : _camera(renderer.GetCamera()) {
        if (!_camera) return;
        const glm::vec2 edges = ReplayControls::CoveredEdges(viewport);
        const float height = static_cast<float>(viewport.y);
        const float band = height - edges.x - edges.y;
        if (band <= 0) return;
        _size = _camera->OrthographicSize();
        _position = _camera->GetTransform().LocalPosition();
        const float size = _size * height / band;
        // The band's middle lies above the screen's: the camera looks that much lower.
        const float raise = (edges.y - edges.x) * 0.5f * (2.0f * size / height);
        _camera->SetOrthographicSize(size);
        _camera->GetTransform().SetLocalPosition(_position - glm::vec3(0.0f, raise, 0.0f));
    }
    ~BandFraming() {
        if (!_camera || _size <= 0) return;
        _camera->SetOrthographicSize(_size);
        _camera->GetTransform().SetLocalPosition(_position);
    }
    BandFraming(const BandFraming&) = delete;
    BandFraming& operator=(const BandFraming&) = delete;

private:
    Platform::Camera* _camera;
    float _size = 0;
    glm::vec3 _position{0.0f};
};

int Screenshot(const Replay& replay, const ReplayOptions& options, const std::string& note) {
    Platform::HeadlessRenderer* renderer = nullptr;
    auto player = StartPlayer(replay, options, [&](Platform::Engine& engine) {
        auto headless =
            std::make_unique<Platform::HeadlessRenderer>(glm::ivec2(options.width, options.height));
        renderer = headless.get();
        engine.Service<Platform::RendererService>().SetBackend(std::move(headless));
    });
    if (!player) return REPLAY_UNUSABLE;
    ReplayControls controls(replay.step);
    controls.SetSpeed(options.speed);
    controls.SetPaused(options.paused);
    for (int frame = 0; frame < options.frames && !player->IsFinished(); ++frame) {
        renderer->BeginFrame();
        player->Step();
    }
    renderer->BeginFrame();
    player->GetEngine().Phase(Platform::FramePhase::Render).Raise();
    controls.Draw(*renderer, renderer->ViewportSize(), StatusOf(*player, note));
    BandFraming framing(*renderer, renderer->ViewportSize());
    renderer->EndFrame();
    std::string error;
    if (!renderer->SaveScreenshot(options.screenshot, error)) {
        Platform::Log::Error(COMPONENT, error);
        return REPLAY_UNUSABLE;
    }
    return ExitOf(*player);
}

// A click or tap in drawable pixels, or nothing.
std::optional<glm::vec2> PressOf(const SDL_Event& event, glm::vec2 drawable) {
    if (event.type == SDL_FINGERDOWN) return glm::vec2(event.tfinger.x, event.tfinger.y) * drawable;
    if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT ||
        event.button.which == SDL_TOUCH_MOUSEID)
        return std::nullopt;
    glm::vec2 scale{1.0f};
    if (SDL_Window* window = SDL_GetWindowFromID(event.button.windowID)) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (width > 0 && height > 0)
            scale = drawable / glm::vec2(static_cast<float>(width), static_cast<float>(height));
    }
    return glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * scale;
}

}  // namespace

int RunReplayViewer(const Replay& replay, const ReplayOptions& options,
                    const std::vector<std::string>& warnings) {
    const std::string note = warnings.empty() ? "" : warnings.front();
    if (!options.screenshot.empty()) return Screenshot(replay, options, note);

    Platform::GameWindow window;
    Platform::WindowSettings settings;
    settings.title = "Tessel replay";
    settings.width = options.width;
    settings.height = options.height;
    std::string error;
    if (!window.Open(settings, error)) {
        Platform::Log::Error(COMPONENT, error);
        return REPLAY_UNUSABLE;
    }
    auto prepare = [&window](Platform::Engine& engine) {
        engine.Service<Platform::RendererService>().SetBackend(
            std::make_unique<Platform::SdlRenderer>(window.Renderer()));
        engine.Service<Platform::AudioService>().SetBackend(Platform::SdlAudio::Create());
    };
    std::unique_ptr<ReplayPlayer> player = StartPlayer(replay, options, prepare);
    if (!player) return REPLAY_UNUSABLE;

    ReplayControls controls(replay.step);
    controls.SetSpeed(options.speed);
    controls.SetPaused(options.paused);
    [[maybe_unused]] auto input = window.RawEvent().Subscribe([&](const SDL_Event& event) {
        const bool finished = player && player->IsFinished();
        if (event.type == SDL_KEYDOWN && !event.key.repeat)
            if (auto action = ReplayControls::ActionForKey(event.key.keysym.sym))
                controls.Apply(*action, finished);
        if (auto press = PressOf(event, glm::vec2(window.PixelSize())))
            if (auto action = controls.ActionAt(*press, window.PixelSize()))
                controls.Apply(*action, finished);
    });

    Platform::SteadyClock clock;
    double last = clock.Seconds();
    while (window.PumpEvents() && !controls.QuitRequested()) {
        if (controls.TakeRestart()) {
            player.reset();  // one battle at a time: the fighter registry is shared
            player = StartPlayer(replay, options, prepare);
            if (!player) return REPLAY_UNUSABLE;
        }
        const double now = clock.Seconds();
        const int frames = player->IsFinished() ? 0 : controls.FramesDue(now - last);
        last = now;
        Platform::Renderer& renderer = player->GetEngine().Service<Platform::RendererService>().Get();
        renderer.SetViewportSize(window.PixelSize());
        renderer.BeginFrame();
        if (frames == 0)
            player->GetEngine().Phase(Platform::FramePhase::Render).Raise();  // the same frame again
        for (int i = 0; i < frames && !player->IsFinished(); ++i) {
            if (i > 0) renderer.BeginFrame();  // only the last frame's drawing is shown
            player->Step();
        }
        controls.Draw(renderer, window.PixelSize(), StatusOf(*player, note));
        {
            BandFraming framing(renderer, window.PixelSize());
            renderer.EndFrame();
        }
        window.Present();
    }
    const int code = ExitOf(*player);
    player.reset();
    return code;
}

}  // namespace App
