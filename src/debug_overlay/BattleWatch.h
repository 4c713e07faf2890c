#pragma once
// What the battle window shows and does: per side, the fighters alive on the
// move and the forces balance (units in buildings plus fighters), sampled over
// the battle's game time; and the battle's clock, which it pauses, steps a frame
// at a time and scales through the engine's own time.
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "battlefield/PlayerType.h"

namespace Platform {
class Engine;
}

namespace Tessel::DebugTool {

class BattleWatch {
public:
    static constexpr float SAMPLE_INTERVAL = 0.25f;  // s of game time between samples
    static constexpr std::size_t SAMPLES = 240;      // one minute at that interval
    static constexpr float MIN_TIME_SCALE = 0.1f;
    static constexpr float MAX_TIME_SCALE = 4.0f;

    struct Sample {
        float Time = 0.0f;  // game time since the battle started
        std::array<float, PLAYER_TYPE_COUNT> Fighters{};
        std::array<float, PLAYER_TYPE_COUNT> Forces{};
    };

    explicit BattleWatch(Platform::Engine& engine) : _engine(&engine) {}

    // Call once a frame; samples while a battle runs and starts afresh with each new battle.
    void Update();
    const std::deque<Sample>& Samples() const { return _samples; }
    // The sides that had anything during the sampled time, in side order.
    std::vector<PlayerType> Sides() const;
    bool IsBattleRunning() const;

    // The clock. Pausing sets the time scale to 0 and resuming restores the
    // chosen scale; a step runs one frame of a paused game.
    bool IsPaused() const;
    void SetPaused(bool paused);
    void Step();
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale);
    // Undoes what this watch did to the clock (back to scale 1), unless someone
    // else has set the time scale since, as the pause screen does.
    void ReleaseClock();

    // Fighters alive on the move per side, now.
    static std::array<float, PLAYER_TYPE_COUNT> FightersAlive();

private:
    Platform::Engine* _engine;
    std::deque<Sample> _samples;
    bool _wasRunning = false;
    float _battleStart = 0.0f;
    float _nextSample = 0.0f;
    float _timeScale = 1.0f;
    std::optional<float> _applied;  // the scale this watch last set, while it holds the clock
};

}  // namespace Tessel::DebugTool
