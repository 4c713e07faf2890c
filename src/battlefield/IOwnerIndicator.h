#pragma once
// The owner mark among a building's children; hidden when the building leaves play.
class IOwnerIndicator {
public:
    virtual ~IOwnerIndicator() = default;
    virtual void SetInactive() = 0;
};
