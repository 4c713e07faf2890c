/*
 * Gathers the sprites once in Awake and paints them in Start or on request, so a sprite added to
 * the hierarchy later is not recoloured.
 */
#include "flow/EnviromentColorSetter.h"

#include "battlefield/BuildingVisualState.h"
#include "flow/EnviromentConfig.h"
#include "platform/Container.h"

void EnviromentColorSetter::Inject(Platform::Container& container) {
    // A config passed to the constructor wins over the container's.
    if (!_enviromentConfig) _enviromentConfig = container.Resolve<EnviromentConfig>();
}

void EnviromentColorSetter::Awake() { _spriteRenderers = GetComponentsInChildren<BattlefieldSprite>(true); }

void EnviromentColorSetter::Start() { UpdateColor(); }

void EnviromentColorSetter::UpdateColor() {
    if (!_enviromentConfig) return;
    for (BattlefieldSprite* sprite : _spriteRenderers) sprite->SetColor(_enviromentConfig->CurrentColor());
}
