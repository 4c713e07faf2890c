#pragma once
// The haptics a building asks for when the player's fighters hit it.
class IVibration {
public:
    virtual ~IVibration() = default;
    // A short pulse, dropped when the previous one was too recent.
    virtual void VibratePeekTimeout() = 0;
};
