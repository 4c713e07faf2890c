#pragma once
// What the bots' difficulty ladder sets for the computer sides' balance: how many
// upgrade levels they play above (or below) what the level number gives them.
// The bots implement it; the balance reads it, so the economy follows the ladder
// and not only the level number.
class IBotLadder {
public:
    virtual ~IBotLadder() = default;
    virtual int BotUpgradeLead() const = 0;
};
