#pragma once
// The replay viewer's controls: play and pause, one frame on, the speeds 1x, 2x
// and 4x, restart, by key or by the buttons of the bar at the bottom; above them
// the battle's progress and, at the end, whether the end state matched the
// recording. They live outside the replayed engine (which stands still while
// paused), so they take raw clicks and keys and draw straight into the renderer.
#include <SDL2/SDL_keycode.h>

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/FixedStep.h"

namespace Platform {
class Renderer;
}

namespace App {

class ReplayControls {
public:
    enum class Action { TogglePause, Step, Speed1, Speed2, Speed4, Restart, Quit };

    // What the bar shows.
    struct Status {
        std::string title;  // "Level 5 · stage 1"
        int frame = 0;
        int endFrame = 0;
        float step = 1.0f / 60.0f;
        bool finished = false;
        bool matches = false;
        std::string outcome;  // "Win for First after 36.3 s"
        std::string detail;   // the first difference, a warning
    };

    explicit ReplayControls(float step);

    int Speed() const { return _speed; }
    bool IsPaused() const { return _paused; }
    void SetSpeed(int speed);
    void SetPaused(bool paused);

    void Apply(Action action);
    // As above, once the recording has played out: play starts it again.
    void Apply(Action action, bool finished);
    // Frames to play in this display frame after `realSeconds` of real time; a step
    // asked for while paused is one frame. Nothing after Quit.
    int FramesDue(double realSeconds);
    bool QuitRequested() const { return _quit; }
    bool TakeRestart();

    static std::optional<Action> ActionForKey(SDL_Keycode key);
    // The button under a point of the drawable (pixels, origin top-left).
    std::optional<Action> ActionAt(glm::vec2 point, glm::ivec2 viewport) const;

    void Draw(Platform::Renderer& renderer, glm::ivec2 viewport, const Status& status) const;
    // The drawable pixels the controls cover at the top and at the bottom.
    static glm::vec2 CoveredEdges(glm::ivec2 viewport);

private:
    struct Button {
        Action action;
        glm::vec2 center;
        glm::vec2 size;
    };
    std::vector<Button> Layout(glm::ivec2 viewport) const;
    void DrawButton(Platform::Renderer& renderer, const Button& button, float scale, bool finished) const;

    Platform::FixedStep _clock;
    int _speed = 1;
    bool _paused = false;
    int _stepsAsked = 0;
    bool _restart = false;
    bool _quit = false;
};

}  // namespace App
