/*
 * Gives the Building components found below this object the same scale on all three axes.
 */
#include "battlefield/BuildingPackScaleSetter.h"

#include "battlefield/Building.h"
#include "platform/Transform.h"

void BuildingPackScaleSetter::SetScale() {
    for (Building* building : GetComponentsInChildren<Building>(true))
        building->GetTransform().SetLocalScale(glm::vec3(_scale));
}
