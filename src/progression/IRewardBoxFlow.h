#pragma once
// What the reward box needs of the battle flow and of the screens, without
// knowing the battle controller or the screen flow: a notice of every won battle
// and a way to raise a named UI event. The flow layer implements it.
#include <string>

#include "platform/Event.h"

class IRewardBoxFlow {
public:
    virtual ~IRewardBoxFlow() = default;
    // Raised after every battle the player won.
    virtual Platform::Event<>& StageWon() = 0;
    // Hands a named UI event ("OpenFillbox") to the screen flow.
    virtual void RaiseUIEvent(const std::string& eventString) = 0;
};
