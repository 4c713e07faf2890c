/*
 * Sets up a stage's buildings by its role in the level; Init must run before StartGame, which only
 * walks the list Init collected.
 */
#include "flow/Stage.h"

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "flow/SpawnPoint.h"
#include "platform/Log.h"

bool Stage::IsKnown(InitType type) {
    return type == InitType::Captured || type == InitType::Current || type == InitType::Await;
}

void Stage::ReportOutOfRange(InitType type) const {
    // Errors never cross subsystems as exceptions; the caller's level stays as it was.
    Platform::Log::Error(ClassName(), fmt::format("Argument out of range: type ({})", static_cast<int>(type)));
}

void Stage::Init(InitType type) {
    if (!IsKnown(type)) {
        ReportOutOfRange(type);
        return;
    }
    _buildings = GetComponentsInChildren<Building>(true);
    _spawns = GetComponentsInChildren<SpawnPoint>(true);
    // A current stage starts neutral too, so a spawn point's owner has to be set after Init or it
    // is overwritten.
    const PlayerType owner = type == InitType::Captured ? PlayerType::First : PlayerType::Neutral;
    for (Building* building : _buildings) building->SetStartOwner(owner);
}

void Stage::StartGame(InitType type) {
    if (!IsKnown(type)) {
        ReportOutOfRange(type);
        return;
    }
    // Only the current stage is left as it is; the buildings of captured and waiting ones are set
    // inactive.
    if (type == InitType::Current) return;
    for (Building* building : _buildings) building->SetInactive();
}
