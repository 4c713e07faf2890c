#pragma once
// One condition of the rate prompt: an event the game reports by id ("game_ended")
// that must have been reported TargetAmount times before the prompt may open.
#include <string>

namespace Tessel::Rate {

struct Constraint {
    std::string Id;
    int TargetAmount = 0;
    bool EnablePrefs = false;  // keep the count across launches
};

}  // namespace Tessel::Rate
