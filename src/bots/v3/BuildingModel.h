#pragma once
// One building as a bot's prediction sees it: a plain value, copied freely.
// Times are seconds relative to the snapshot (the snapshot is time 0).
#include <glm/glm.hpp>

#include "battlefield/PlayerType.h"

namespace Tessel::Bot::V3 {

struct BuildingModel {
    PlayerType Owner = PlayerType::Neutral;
    float SpawnRate = 0;   // units per second
    float AttackRate = 0;  // units a tower kills per second
    float AttackRadius = 0;
    int Id = 0;  // index in the bot's building list and in every state's list
    float CurrentPopulation = 0;
    float SpawnLimit = 0;
    float FighterSpeed = 0;  // world units per second
    glm::vec3 Position{0.0f};
    float LastActionTimestamp = 0;  // last time units left or arrived
    float BurstDelay = 0;           // seconds between two waves
    float BurstWidth = 0;           // width of a wave across the path
};

}  // namespace Tessel::Bot::V3
