#pragma once
// What the level controller tells the reward box: how many fills complete it
// (one per stage of the level just built).
class IFillboxTarget {
public:
    virtual ~IFillboxTarget() = default;
    virtual void OverrideFillTimesTarget(int fillTimes) = 0;
};
