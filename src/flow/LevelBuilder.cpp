/*
 * Creates the objects of one level from its parsed record, from the root down: level, stages,
 * buildings, and the gun of each tower. Build opens one build scope around all of it, so
 * components can be given their references to each other before they wake. BuildStage makes the
 * spawn wrappers before the buildings, because a building with a spawn point is created inside its
 * wrapper. Values are taken as they stand, so limits have to be applied when the record is read.
 */
#include "flow/LevelBuilder.h"

#include <unordered_map>

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "battlefield/BuildingArt.h"
#include "battlefield/BuildingPackScaleSetter.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "battlefield/Tower.h"
#include "flow/BuildingBalance.h"
#include "flow/LevelInfo.h"
#include "flow/LevelScenery.h"
#include "flow/SpawnPoint.h"
#include "flow/Stage.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"

namespace {

// Tower takes its child transforms through the constructor, so the children are made first.
// GunVisual and GunPoint hang under Gun and follow its transform; Radius and Shot are children of
// the building and do not.
void AddTower(Platform::GameObject& object, const BuildingRecord& record) {
    Tower::Parts parts;
    Platform::GameObject& gun = object.CreateChild("Gun");
    parts.gunHolder = &gun.GetTransform();
    parts.gunTriangleVisual = &gun.CreateChild("GunVisual").GetTransform();
    parts.gunPoint = &gun.CreateChild("GunPoint").GetTransform();
    Platform::GameObject& range = object.CreateChild("Radius");
    range.AddComponent<BattlefieldSprite>();
    parts.towerRadius = &range.GetTransform();
    object.CreateChild("Shot").AddComponent<BattlefieldLine>();
    // The second argument is a bit mask, not a layer number: only the bit of the default fighter
    // layer is set, as layer 3 would give 8.
    Tower& tower = object.AddComponent<Tower>(parts, 1u << FighterSettings{}.layer);
    // World units: the tower shoots this far and its ring is drawn this wide, however large the building.
    tower.SetRadius(record.radius);
    tower.SetFireRate(record.fireRate);
}

// The highlights and the balance must exist before Building can be given them. The building starts
// Neutral even under a spawn point, since sides are not assigned during the build.
Building& AddBuilding(Platform::GameObject& object, const BuildingRecord& record, float scale) {
    object.SetLayer(LevelBuilder::BUILDING_LAYER);
    object.GetTransform().SetLocalPosition(glm::vec3(record.position, 0.0f));
    object.GetTransform().SetLocalScale(glm::vec3(scale));
    auto& selection = object.CreateChild("Selection").AddComponent<BattlefieldSprite>();
    auto& aim = object.CreateChild("Aim").AddComponent<BattlefieldSprite>();
    // The count shows and hides with the building's drawn parts.
    auto& count = BuildingArt::VisualOf(object).CreateChild("Count").AddComponent<BattlefieldLabel>();
    // The radius is in local units and grows with the scale set above: a scale of 1.5 gives 0.75
    // world units.
    object.AddComponent<Platform::CircleCollider2D>(LevelBuilder::BUILDING_HIT_RADIUS);
    object.AddComponent<Population>(&count);
    object.AddComponent<Spawner>();
    object.AddComponent<PathHolder>();
    auto& balance =
        object.AddComponent<BuildingBalance>(BuildingBalance::Settings{record.level, record.startPopulation, record.cap});
    Building& building = object.AddComponent<Building>(PlayerType::Neutral);
    building.SetHighlights(&selection, &aim);
    building.SetServices(&balance, nullptr);
    if (record.kind == BuildingKind::Tower) AddTower(object, record);
    BuildingArt::Dress(object, record.kind == BuildingKind::Tower, record.level);
    return building;
}

void BuildStage(Platform::GameObject& holder, const LevelRecord& level, LevelInfo& info, int index) {
    const StageRecord& record = level.stages[static_cast<size_t>(index)];
    Platform::GameObject& object = holder.CreateChild(fmt::format("Stage_{}", index + 1));
    object.GetTransform().SetLocalPosition(glm::vec3(record.origin, 0.0f));
    Stage& stage = object.AddComponent<Stage>();
    stage.SetCameraSettings(record.camera);
    LevelScenery::Build(object, level.field, level.id, index, &info.Enviroment());

    std::unordered_map<std::string, const SpawnRecord*> spawnOf;
    for (const SpawnRecord& spawn : record.spawns) spawnOf[spawn.building] = &spawn;
    std::unordered_map<std::string, Platform::GameObject*> spawnObjects;
    // A loop of its own, so that the wrappers follow the spawn list and not the building list.
    // With buildings a, b, c and spawns c, a, the wrappers of c and a come first, then b directly
    // under the stage.
    for (const SpawnRecord& spawn : record.spawns) {
        Platform::GameObject& point = object.CreateChild(
            fmt::format("Spawn_{}_{}", spawn.type == SpawnPoint::SpawnType::Player ? "Player" : "Bot", spawn.building));
        point.AddComponent<SpawnPoint>(spawn.type);
        spawnObjects[spawn.building] = &point;
    }
    for (const BuildingRecord& building : record.buildings) {
        auto wrapper = spawnObjects.find(building.id);
        Platform::GameObject& parent = wrapper != spawnObjects.end() ? *wrapper->second : object;
        // The stage's buildingScale wins over the building's own: 1.2 on the stage and 0.8 on the
        // building gives 1.2.
        Building& made = AddBuilding(parent.CreateChild(LevelBuilder::BuildingObjectName(building.id)),
                                     building, record.buildingScale.value_or(building.scale));
        if (building.id == record.tutorialBuilding) stage.SetOverrideTutorialBuilding(&made);
    }
    // Before the buildings wake, so each takes the pack's size as its own.
    if (record.buildingScale) object.AddComponent<BuildingPackScaleSetter>(*record.buildingScale).SetScale();
}

}  // namespace

LevelInfo& LevelBuilder::Build(Platform::Engine& engine, const LevelRecord& level, Platform::Transform* parent) {
    // Declared before anything is created and closed on return, after the last stage is attached.
    // Without it a component could wake before the setters below have run.
    Platform::BuildScope scope(engine);
    Platform::GameObject& root = engine.CreateGameObject(level.id, parent);
    LevelInfo& info = root.AddComponent<LevelInfo>(level.id);
    info.SetCameraSettings(level.camera);
    info.Enviroment().SetColor(level.environmentColor);
    Platform::GameObject& holder = root.CreateChild(LevelInfo::LEVEL_HOLDER_NAME);
    for (size_t i = 0; i < level.stages.size(); ++i) BuildStage(holder, level, info, static_cast<int>(i));
    return info;
}
