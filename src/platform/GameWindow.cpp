/*
 * Opens an SDL window with a renderer, feeds its events to listeners and paces the frames. Open
 * must succeed before there is anything to draw on, and its failure paths go through Close to undo
 * what was made so far. Each frame, PumpEvents updates the quit and pause state before listeners
 * see the event, and Present shows the drawing. Present relies on the vsync flag found by Open and
 * on the pause state set by the events.
 */
#include "platform/GameWindow.h"

#include <string_view>

#include "platform/Log.h"

namespace Platform {

namespace {
constexpr const char* LOG_NAME = "GameWindow";
// About 16.7 ms, the shortest frame Present allows when the display does not set the pace.
constexpr double FALLBACK_FRAME_SECONDS = 1.0 / 60.0;
}  // namespace

GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(const WindowSettings& settings, std::string& error) {
    // Video may already have been started elsewhere. Only a start made here sets _ownsVideo, so
    // Close does not shut down a subsystem it did not start.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        _ownsVideo = true;
    }
    // Without a display SDL falls back to a window nobody can see, and the game
    // would run until killed. Only a run that asks for such a driver gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    // Asking for "dummy" and getting "dummy" passes; getting "offscreen" with no request, or with
    // a different one, is refused.
    if (invisible && !(requested && std::string_view(requested) == driver)) {
        error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one); the game needs a window. "
                "tessel --screenshot FILE renders without one";
        Close();
        return false;
    }
    // Textures take their scale quality from this hint when they are created, so it is set before
    // the renderer exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touch and mouse are told apart by the input layer, so neither is synthesised from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (!_window) {
        // The SDL error is copied before Close, whose own SDL calls could replace it.
        error = std::string("cannot open the window: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 270, 480);

    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A machine without a usable accelerated driver still gets a picture, drawn by the CPU.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    // The software renderer accepts the vsync flag but copies the frame out at once.
    _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::string_view(info.name) != "software";
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    Log::Info(LOG_NAME, std::string("renderer ") + info.name + (_vsync ? " with vsync" : " without vsync"));
    // Starts the frame timer here, so the first Present does not measure from zero.
    _lastPresent = SDL_GetPerformanceCounter();
    return true;
}

// Can be called at any stage of a failed Open and more than once, since each handle is tested and
// then cleared. The renderer goes before the window it draws to, and the video subsystem goes
// last.
void GameWindow::Close() {
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _renderer = nullptr;
    _window = nullptr;
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _ownsVideo = false;
}

bool GameWindow::PumpEvents() {
    SDL_Event event;
    // The queue is drained even after a quit event, so listeners still get the events behind it.
    // The quit flag is not cleared here, so later calls keep returning false.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) _quit = true;
        HandleLifecycle(event);
        HandleWindowKeys(event);
        _rawEvent.Raise(event);
    }
    return !_quit;
}

void GameWindow::HandleLifecycle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
            break;
        default: break;
    }
}

void GameWindow::HandleWindowKeys(const SDL_Event& event) {
    // Holding the key sends repeats, which would flip the mode back and forth; only the first
    // press counts.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11)
        ToggleFullscreen();
}

bool GameWindow::IsFullscreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool GameWindow::SetFullscreen(bool fullscreen) {
    if (!_window) return false;
    // The desktop variant keeps the display's resolution, and 0 means an ordinary window.
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(LOG_NAME, std::string("cannot change to ") + (fullscreen ? "full screen" : "a window") +
                                   ": " + SDL_GetError());
        return false;
    }
    return true;
}

void GameWindow::SetPaused(bool paused) {
    // Minimising and going to the background can both report the same change; listeners hear of it
    // once.
    if (paused == _paused) return;
    _paused = paused;
    _pauseChanged.Raise(paused);
}

void GameWindow::Submit() {
    if (_renderer) SDL_RenderFlush(_renderer);
}

void GameWindow::Present() {
    if (!_renderer) return;
    SDL_RenderPresent(_renderer);
    // Without vsync (software renderer, dummy driver, minimised window) a busy
    // loop would burn a core; hold the frame to the usual display rate instead.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Measured after SDL_RenderPresent, so time spent waiting for the display counts towards the
    // frame.
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _lastPresent) / frequency;
    // A paused window is held back even with vsync, because presenting may not block while it is
    // hidden. If 10 ms have passed, 6.67 ms remain and the cast cuts the delay to 6 ms.
    if (!_vsync || _paused) {
        if (elapsed < FALLBACK_FRAME_SECONDS)
            SDL_Delay(static_cast<Uint32>((FALLBACK_FRAME_SECONDS - elapsed) * 1000.0));
    }
    // Taken after the delay, so the next frame's time does not include this sleep.
    _lastPresent = SDL_GetPerformanceCounter();
}

glm::ivec2 GameWindow::PixelSize() const {
    // Stays 0 by 0 while there is no renderer, so callers that divide by the size must check it.
    glm::ivec2 size{0, 0};
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &size.x, &size.y);
    return size;
}

}  // namespace Platform
