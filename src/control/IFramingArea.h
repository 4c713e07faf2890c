#pragma once
// The part of the screen that the interface leaves clear for the battle, in
// viewport pixels (origin top-left, y down): inside the safe area, below the HUD
// and above the banner. The battle camera keeps every building of the stage in
// it; the interface implements it, so the camera needs no screen of its own.
#include "platform/ScreenRect.h"

class IFramingArea {
public:
    virtual ~IFramingArea() = default;
    virtual Platform::ScreenRect BattleArea() const = 0;
};
