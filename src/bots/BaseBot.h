#pragma once
// The face every computer opponent shows to its initialiser: buildings in, a
// preset in, start, stop.
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"
#include "platform/Component.h"

class Building;

namespace Tessel::Bot {

class BasePreset;

class BaseBot : public Platform::Component {
public:
    // The preset's name, or "Unknown" without one.
    virtual std::string PresetName() const = 0;
    // The preset outlives the battle (the initialiser owns it); a bot may keep the pointer.
    virtual void SetPreset(const BasePreset* preset) = 0;
    // Starts (or restarts) deciding.
    virtual void Initialize() = 0;
    // The buildings of the current stage; a bot's model ids index this list.
    virtual void SetBuildings(const std::vector<Building*>& objBuildings) = 0;
    virtual void Stop() = 0;
    virtual PlayerType Owner() const = 0;
};

}  // namespace Tessel::Bot
