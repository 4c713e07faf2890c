#pragma once
// What the win screen asks of the reward box: whether it is full, in which case
// the screen opens the box instead of going back to the menu. The reward box
// binds itself under this interface; without one bound the box counts as not full.
class IFillboxState {
public:
    virtual ~IFillboxState() = default;
    virtual bool IsFull() const = 0;
};
