#pragma once
// When a bot's background calculations are taken up, as seen from outside the
// bots. Bound in the container, it hears the frame count from start to collection
// of every calculation and may dictate it: a recorder notes them, a replay hands
// them back, so a battle whose decisions were collected as their workers finished
// plays again with the same decisions at the same frames.
#include <optional>

#include "battlefield/PlayerType.h"

namespace Tessel::Bot::V3 {

class IDecisionTiming {
public:
    virtual ~IDecisionTiming() = default;
    // Asked when `owner` starts a calculation: the frames after this one at which it
    // is collected (waiting for the worker if it is late), or nothing for the logic's rule.
    virtual std::optional<int> CollectAfterFrames(PlayerType owner) = 0;
    // Told when `owner` collects a calculation started `frames` frames before.
    virtual void Collected(PlayerType owner, int frames) = 0;
};

}  // namespace Tessel::Bot::V3
