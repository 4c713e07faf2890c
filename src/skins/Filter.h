#pragma once
// Which skins a list asks for.
#include <string>
#include <vector>

namespace Tessel::SkinSystem {

enum class Availability { NoMatter = 0, Available = 1, NotAvailable = 2 };

struct Filter {
    Tessel::SkinSystem::Availability Availability = Availability::NoMatter;
    std::vector<std::string> Groups;  // empty: any group; otherwise every one must be carried
    bool FilterByLevel = false;       // only skins the player's progress has unlocked
};

}  // namespace Tessel::SkinSystem
