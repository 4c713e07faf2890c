#pragma once
// Marks the building whose start owner is a side rather than neutral: the
// player's start building or one bot's. Placed on or above exactly one building.
#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Building;

class SpawnPoint : public Platform::Component {
public:
    enum class SpawnType { Player = 0, Bot = 1 };

    explicit SpawnPoint(SpawnType type = SpawnType::Player) : _spawnType(type) { SetTicks(false, false); }

    SpawnType Type() const { return _spawnType; }
    // The building that received the owner, or null before SetOwner.
    Building* Selected() const { return _selected.Get(); }

    // Gives the first building of this hierarchy its start owner.
    void SetOwner(PlayerType side);

private:
    SpawnType _spawnType;
    Platform::Ref<Building> _selected;
};
