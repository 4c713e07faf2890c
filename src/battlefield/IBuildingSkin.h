#pragma once
// The skin part of a building: shows the side's look, faded when out of play.
// The building's skin setter implements it on the building's own object.
#include "battlefield/PlayerType.h"

class IBuildingSkin {
public:
    virtual ~IBuildingSkin() = default;
    virtual void SelectSkin(PlayerType owner, bool isInactive) = 0;
};
