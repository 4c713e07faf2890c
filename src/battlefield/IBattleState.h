#pragma once
// What the battlefield needs to know of the battle lifecycle: whether a battle or
// the tutorial is running. The gameplay controller implements it; tests fake it.
class IBattleState {
public:
    virtual ~IBattleState() = default;
    virtual bool IsGameStarted() const = 0;
    virtual bool IsTutorial() const = 0;
};
