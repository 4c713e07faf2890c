#include "app/GameApp.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <memory>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameWindow.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace App {

namespace {
constexpr const char* LOG_NAME = "GameApp";
constexpr const char* TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& file) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Platform::Log::Error(LOG_NAME, std::string("screenshot ") + file + ": " + SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0 &&
              IMG_SavePNG(surface, file.c_str()) == 0;
    if (!ok) Platform::Log::Error(LOG_NAME, std::string("screenshot ") + file + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

// What the window shows until the battle scene is built: the name of the game
// on the field colour.
class TitleCard {
public:
    explicit TitleCard(SDL_Renderer* renderer) : _renderer(renderer) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Platform::Log::Error(LOG_NAME, std::string("text: ") + TTF_GetError());
            return;
        }
        _font = TTF_OpenFont(TITLE_FONT, 64);
        if (!_font) Platform::Log::Error(LOG_NAME, std::string(TITLE_FONT) + ": " + TTF_GetError());
    }
    ~TitleCard() {
        if (_texture) SDL_DestroyTexture(_texture);
        if (_font) TTF_CloseFont(_font);
    }

    void Draw() {
        SDL_SetRenderDrawColor(_renderer, 0x1d, 0x27, 0x3a, 0xff);
        SDL_RenderClear(_renderer);
        if (!_font) return;
        if (!_texture) {
            SDL_Surface* text = TTF_RenderUTF8_Blended(_font, "Tessel", SDL_Color{0xf2, 0xf4, 0xf8, 0xff});
            if (!text) return;
            _texture = SDL_CreateTextureFromSurface(_renderer, text);
            _size = {text->w, text->h};
            SDL_FreeSurface(text);
        }
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(_renderer, &width, &height);
        SDL_Rect target{(width - _size.x) / 2, height / 3 - _size.y / 2, _size.x, _size.y};
        SDL_RenderCopy(_renderer, _texture, nullptr, &target);
    }

private:
    SDL_Renderer* _renderer;
    TTF_Font* _font = nullptr;
    SDL_Texture* _texture = nullptr;
    SDL_Point _size{0, 0};
};
}  // namespace

int RunGame(const GameOptions& options) {
    Platform::GameWindow window;
    Platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.hidden = options.hidden || !options.screenshot.empty();
    std::string error;
    if (!window.Open(settings, error)) {
        Platform::Log::Error(LOG_NAME, error);
        return 1;
    }

    Platform::SteadyClock clock;
    auto engine = std::make_unique<Platform::Engine>(clock);
    if (options.seeded) engine->Service<Platform::Random>().SetSeed(options.seed);
    [[maybe_unused]] auto pause = window.PauseChanged().Subscribe([&](bool paused) { engine->SetApplicationPaused(paused); });

    TitleCard title(window.Renderer());
    double last = clock.Seconds();
    int frame = 0;
    while (window.PumpEvents()) {
        const double now = clock.Seconds();
        // Screenshots step a fixed 1/60 s so the same flags give the same image.
        const float step = options.screenshot.empty() ? static_cast<float>(now - last) : 1.0f / 60.0f;
        last = now;
        engine->Tick(step);
        title.Draw();
        ++frame;
        if (options.frames > 0 && frame >= options.frames) break;
        window.Present();
    }

    int code = 0;
    if (!options.screenshot.empty() && !SaveScreenshot(window.Renderer(), options.screenshot)) code = 1;
    engine->SetApplicationPaused(true);  // lets every component store what it must before closing
    engine->DestroyAll();
    engine.reset();
    return code;
}

}  // namespace App
