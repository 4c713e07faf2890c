/*
 * Gives a side to the first building found in this hierarchy; with none, the selection is emptied
 * and an error is logged.
 */
#include "flow/SpawnPoint.h"

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "platform/Log.h"

void SpawnPoint::SetOwner(PlayerType side) {
    const auto buildings = GetComponentsInChildren<Building>(true);
    _selected.Reset(buildings.empty() ? nullptr : buildings.front());
    if (!_selected) {
        Platform::Log::Error(ClassName(), fmt::format("{} has no building to own", GetGameObject().Name()));
        return;
    }
    _selected->SetStartOwner(side);
}
