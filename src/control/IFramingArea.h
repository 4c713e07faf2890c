#pragma once
// The parts of the screen that the interface leaves clear for the level, in
// viewport pixels (origin top-left, y down), inside the safe area: in a battle
// below the HUD and above the banner, around battles between the menu's top and
// bottom pieces. The camera frames into them; the interface implements them, so
// the camera needs no screen of its own.
#include "platform/ScreenRect.h"

class IFramingArea {
public:
    virtual ~IFramingArea() = default;
    virtual Platform::ScreenRect BattleArea() const = 0;
    virtual Platform::ScreenRect AroundBattleArea() const = 0;
};
