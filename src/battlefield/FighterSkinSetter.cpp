/*
 * Looks up a side's colour and sprite through the skin manager and puts them on the fighter's
 * renderer, skipping whichever of the two the side lacks.
 */
#include "battlefield/FighterSkinSetter.h"

#include "battlefield/BuildingVisualState.h"
#include "platform/Container.h"
#include "skins/SkinManager.h"

void FighterSkinSetter::Inject(Platform::Container& container) {
    // A manager given to the constructor or by an earlier call takes precedence over the
    // container's.
    if (!_skinManager) _skinManager = container.Resolve<SkinManager>();
}

void FighterSkinSetter::SetSkin(PlayerType owner) {
    if (!_skinManager || !_renderer) return;
    const SkinManager::SkinSetting skins = _skinManager->GetSkinByPlayer(owner);
    if (skins.Color) SetColor(*_renderer, skins.Color->Palette().Fighter);
    if (skins.Fighter) SetSkin(*_renderer, skins.Fighter->Skin());
}

void FighterSkinSetter::SetSkin(BattlefieldSprite& renderer, const std::string& sprite) { renderer.SetSprite(sprite); }

void FighterSkinSetter::SetColor(BattlefieldSprite& renderer, const Palette& palette) {
    if (palette.UseMaterial)
        renderer.SetMaterial(palette.Material);
    else
        renderer.SetColor(palette.Color);
}
