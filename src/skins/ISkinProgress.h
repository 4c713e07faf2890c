#pragma once
// The progress numbers that skin choices depend on. The battle lifecycle
// controller and the level system provide them; the skin code only reads.
class ISkinProgress {
public:
    virtual ~ISkinProgress() = default;
    // 1 + stages ever won.
    virtual int AbsoluteLevelNum() const = 0;
    // The stage being played in the current level, from 0.
    virtual int CurrentStage() const = 0;
    // The level number of the level list, from 0 (0 is the very first level).
    virtual int LevelNum() const = 0;
};
