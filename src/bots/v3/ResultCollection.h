#pragma once
// When a bot takes up the result of its background calculation. Headless runs
// (simulate, screenshots, tests) collect it a fixed number of frames after it
// started, waiting for a worker that is late, so that a seed replays exactly
// whatever the machine. The window takes it in the first frame after it is ready
// and never waits, so a slow decision never stalls a frame. An engine service:
// the window sets it before the game starts.
namespace Tessel::Bot::V3 {

class ResultCollection {
public:
    enum class Mode {
        FixedFrame,       // deterministic: collected at start + the logic's frame count
        FirstFrameReady,  // responsive: collected as soon as the worker is done
    };

    Mode Get() const { return _mode; }
    void Set(Mode mode) { _mode = mode; }

private:
    Mode _mode = Mode::FixedFrame;
};

}  // namespace Tessel::Bot::V3
