#pragma once
// The program's one window: a resizable, high-DPI aware portrait window with a
// vsynced renderer. It pumps SDL events once a frame, turns the app lifecycle
// (minimise, background, focus) into pause and resume, switches between a window
// and the full screen on F11, and hands every event on to whoever listens (touch
// input, the keyboard, the debug overlay).
#include <SDL2/SDL.h>

#include <string>

#include <glm/vec2.hpp>

#include "platform/Event.h"

namespace Platform {

struct WindowSettings {
    std::string title = "Tessel";
    int width = 540;
    int height = 960;
    bool hidden = false;  // screenshots and tests need no visible window
};

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and its renderer; false with `error` filled when SDL cannot.
    bool Open(const WindowSettings& settings, std::string& error);
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    // Handles every pending event; false once the user asked to quit.
    bool PumpEvents();
    bool QuitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }

    // Hands the frame's drawing to the driver without showing it, so that the
    // work of a frame can be told from the wait for the display.
    void Submit();
    // Waits for the display (vsync) or, when the renderer cannot sync, sleeps
    // to keep the frame rate near 60.
    void Present();

    // Fills the display at its own resolution, or goes back to the window it was.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Renderer() const { return _renderer; }
    // Drawable size in pixels (larger than the window size on high-DPI screens).
    glm::ivec2 PixelSize() const;
    bool HasVsync() const { return _vsync; }

    Event<const SDL_Event&>& RawEvent() { return _rawEvent; }
    // Raised with true when the app goes to the background or is minimised, false on return.
    Event<bool>& PauseChanged() { return _pauseChanged; }
    bool IsPaused() const { return _paused; }

private:
    void HandleLifecycle(const SDL_Event& event);
    void HandleWindowKeys(const SDL_Event& event);
    void SetPaused(bool paused);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _ownsVideo = false;
    bool _vsync = false;
    bool _quit = false;
    bool _paused = false;
    Uint64 _lastPresent = 0;
    Event<const SDL_Event&> _rawEvent;
    Event<bool> _pauseChanged;
};

}  // namespace Platform
