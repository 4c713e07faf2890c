#pragma once
// Turns a level record into a level object: a root with LevelInfo, its
// "LevelHolder", one object per stage and, in each, the building objects with
// their population, spawner, path holder, balance and (for towers) gun. Spawn
// points wrap their building and come first in the stage, in the authored order,
// so bot sides are handed out in that order. Nothing is owned or made current
// here: LevelInfo::Init does that.
#include <string>

#include "flow/LevelContent.h"

namespace Platform {
class Engine;
class Transform;
}  // namespace Platform

class LevelInfo;

class LevelBuilder {
public:
    // Physics layer of building hit areas (fighters use FighterSettings::layer).
    static constexpr int BUILDING_LAYER = 9;
    static constexpr float BUILDING_HIT_RADIUS = 0.5f;  // per unit of scale

    // Builds inside a build scope, so the objects are injected and woken when it returns.
    static LevelInfo& Build(Platform::Engine& engine, const LevelRecord& level, Platform::Transform* parent = nullptr);

    static std::string BuildingObjectName(const std::string& id) { return "Building_" + id; }
};
