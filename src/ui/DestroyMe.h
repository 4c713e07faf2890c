#pragma once
// Destroys its object a fixed time after it first becomes active (effects, popups).
#include "platform/Component.h"
#include "platform/Routine.h"

class DestroyMe : public Platform::Component {
public:
    explicit DestroyMe(float liveTime = 1.0f) : _liveTime(liveTime) { SetTicks(false, false); }

protected:
    void Awake() override;

private:
    Platform::Routine LiveThenDestroy();

    float _liveTime;
};
