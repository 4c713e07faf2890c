#pragma once
// Turns real frame times into a whole number of engine frames of one fixed step,
// keeping the remainder for the next frame, so a battle plays the same at any
// display rate. A long stall (a debugger, a dragged window) is cut instead of
// being caught up in a burst.
namespace Platform {

class FixedStep {
public:
    // `maxCatchUpSeconds`: the most real time one call turns into frames.
    explicit FixedStep(float step, double maxCatchUpSeconds = 0.1);

    float Step() const { return _step; }
    // The frames due after `realSeconds` more of real time, played at `speed`
    // times real time.
    int Advance(double realSeconds, double speed = 1.0);
    // Forgets the remainder (after a pause, so the game does not jump).
    void Reset() { _accumulated = 0; }

private:
    float _step;
    double _maxCatchUp;
    double _accumulated = 0;
};

}  // namespace Platform
