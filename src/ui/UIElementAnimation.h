#pragma once
// An appearance animation that screens run and stop on their buttons.
#include "platform/Component.h"

class UIElementAnimation : public Platform::Component {
public:
    UIElementAnimation() { SetTicks(false, false); }
    virtual void Run() = 0;
    virtual void Stop() = 0;
};
