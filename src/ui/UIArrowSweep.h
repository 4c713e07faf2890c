#pragma once
// The arrow of the offline-earning game as one clip that can be played forward and
// backward: its normalised time runs from 0 to 1 over the duration, times the
// speed factor ("Mult", 1 forward, -1 backward), and stops at either end. The arrow
// image moves along its track with it. It runs in unscaled time.
#include "platform/Component.h"

class UIArrowSweep : public Platform::Component {
public:
    // `fromX` and `toX` are the arrow's local x at the clip's start and end.
    UIArrowSweep(float duration, float fromX, float toX, Platform::GameObject* arrow)
        : _duration(duration > 0 ? duration : 1.0f), _fromX(fromX), _toX(toX), _arrow(arrow) {}

    void Play();
    void SetMult(float mult) { _mult = mult; }
    float Mult() const { return _mult; }
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    bool IsPaused() const { return _paused; }
    float NormalizedTime() const { return _time; }
    void SetNormalizedTime(float time);

protected:
    void Update() override;

private:
    void Place();

    float _duration;
    float _fromX;
    float _toX;
    Platform::GameObject* _arrow;
    float _time = 0.0f;
    float _mult = 1.0f;
    bool _paused = true;
};
