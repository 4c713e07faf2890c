#pragma once
// The player's overall progress as the balance reads it: 1 + the number of stages
// ever won. The battle lifecycle controller implements it; tests fake it.
class IPlayerProgress {
public:
    virtual ~IPlayerProgress() = default;
    virtual int AbsoluteLevelNum() const = 0;
};
