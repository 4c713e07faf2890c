#pragma once
// Game time as components read it. Game time advances by the frame step times the
// time scale; unscaled time by the frame step alone; real time comes from the clock.
#include <cstdint>

namespace Platform {

class Clock;

class Time {
public:
    explicit Time(const Clock& clock) : _clock(&clock) {}

    // Seconds of game time since the engine started (scaled).
    float GameTime() const { return static_cast<float>(_time); }
    double GameTimePrecise() const { return _time; }
    float DeltaTime() const { return _deltaTime; }
    float UnscaledTime() const { return static_cast<float>(_unscaledTime); }
    double UnscaledTimePrecise() const { return _unscaledTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // While the time scale is 0 (paused), the next frame runs at scale 1, so a
    // paused game can be advanced one frame at a time. Ignored otherwise.
    void RequestStep() { _stepRequested = true; }
    bool IsStepRequested() const { return _stepRequested; }
    // Game time since the current level scene was loaded.
    float TimeSinceLevelLoad() const { return static_cast<float>(_time - _levelLoadTime); }
    void MarkLevelLoaded() { _levelLoadTime = _time; }
    double RealtimeSinceStartup() const;
    std::int64_t FrameCount() const { return _frameCount; }

    // A frame step longer than this is cut, so a stall does not teleport fighters.
    static constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;

    // Called by the engine once per frame with the real frame step.
    void BeginFrame(float unscaledStep);

    // The clock's readings, exactly (doubles, not the floats handed to components).
    // A replay restores them between two frames so that time compares and rounds
    // as it did when the battle was recorded.
    struct State {
        double gameTime = 0;
        double unscaledTime = 0;
        double levelLoadTime = 0;
        float timeScale = 1;
        std::int64_t frameCount = 0;
    };
    State GetState() const { return {_time, _unscaledTime, _levelLoadTime, _timeScale, _frameCount}; }
    void Restore(const State& state);

private:
    const Clock* _clock;
    double _time = 0;
    double _unscaledTime = 0;
    double _levelLoadTime = 0;
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    float _timeScale = 1;
    bool _stepRequested = false;
    std::int64_t _frameCount = 0;
};

}  // namespace Platform
