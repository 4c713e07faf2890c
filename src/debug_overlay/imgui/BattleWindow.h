#pragma once
// The battle window: the frame-time plot (work and interval), the fighters alive
// on the move per side, the forces balance over the battle, and the battle's
// clock: pause, a single step and the time scale, all through the engine's time.
#include "debug_overlay/BattleWatch.h"

namespace Platform {
class Engine;
}

namespace Tessel::DebugTool {

class BattleWindow {
public:
    static constexpr float HEIGHT = 330.0f;  // points, at first

    explicit BattleWindow(Platform::Engine& engine) : _engine(&engine), _watch(engine) {}

    bool IsShown() const { return _shown; }
    void SetShown(bool shown) { _shown = shown; }
    void Update() { _watch.Update(); }
    // False once the user closed the window.
    bool Draw();
    BattleWatch& Watch() { return _watch; }

private:
    void DrawClock();
    void DrawFrameTimes();
    void DrawSides();

    Platform::Engine* _engine;
    BattleWatch _watch;
    bool _shown = false;
};

}  // namespace Tessel::DebugTool
