/*
 * SelectSkin turns the owner's palette into two end shades for the back plates, and the
 * population's fill picks a point between them. An active building is painted at once, while an
 * inactive one fades there through tweens. Population changes re-run UpdateColor with the stored
 * shades, so the palette is looked up only when a skin is selected.
 */
#include "battlefield/BuildingSkinSetter.h"

#include <algorithm>

#include "battlefield/BattlefieldTweens.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Population.h"
#include "platform/Container.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "skins/SkinManager.h"

namespace {
constexpr glm::vec4 WHITE{1.0f};
}

void BuildingSkinSetter::Inject(Platform::Container& container) {
    // A manager already given through SetSkinManager takes precedence over the container's.
    if (!_skinManager) _skinManager = container.Resolve<SkinManager>();
}

void BuildingSkinSetter::Awake() {
    FindParts();
    if (_population) _populationUpdated.Reset(_population->PopulationUpdated(), [this] { UpdateColor(); });
}

void BuildingSkinSetter::OnDestroy() {
    // The subscription's callback and the tweens both refer to this object, so both end before it
    // goes.
    _populationUpdated.Release();
    BattlefieldTweens::Kill(GetEngine(), this);
}

void BuildingSkinSetter::FindParts() {
    // The search runs once, from whichever entry point comes first, so SelectSkin also works
    // before Awake. Siblings or a parent sprite added after that are not picked up.
    if (_partsFound) return;
    _partsFound = true;
    _population = GetComponent<Population>();
    _building = GetComponent<Building>();
    if (!_parts.back)
        if (Platform::Transform* parent = GetTransform().Parent())
            _parts.back = parent->GetGameObject().GetComponent<BattlefieldSprite>();
}

void BuildingSkinSetter::SelectSkin(PlayerType currentPlayer, bool isInactive) {
    FindParts();
    if (!_skinManager) return;
    const SkinManager::SkinSetting skins = _skinManager->GetSkinByPlayer(currentPlayer);
    if (!skins.Color) return;
    const ColorPalette& palette = skins.Color->Palette();

    glm::vec4 bodyColor = currentPlayer != PlayerType::Neutral ? palette.SpawnerLevel2.Color : WHITE;
    _baseColorMax = palette.SpawnerLevel0.Color;
    // The pale end lies 0.4 of the way from white to the full colour: for pure red (1, 0, 0) it is
    // (1, 0.6, 0.6).
    _baseColorMin = glm::mix(WHITE, _baseColorMax, MIN_COLOR_BLEND);
    if (_parts.towerRadius) SetColor(*_parts.towerRadius, palette.TowerRadius);

    // Both end shades get the faded alpha, not just the body, so a later population change
    // repaints the backs at 0.25 too. The early return leaves the body art as it was.
    if (isInactive) {
        _baseColorMin.a = INACTIVE_ALPHA;
        _baseColorMax.a = INACTIVE_ALPHA;
        bodyColor.a = INACTIVE_ALPHA;
        UpdateColorSmooth(bodyColor);
        return;
    }
    if (_parts.buildingSprite) {
        _parts.buildingSprite->SetColor(bodyColor);
        if (skins.Building && !_parts.keepBodySprite) SetSkin(*_parts.buildingSprite, skins.Building->SpawnerSkin());
    }
    UpdateColor();
}

float BuildingSkinSetter::Fill(float fullShare) const {
    if (!_population) return 0.0f;
    // With a cap of 50 and a share of 0.8, full means 40 units: 20 units give 0.5, and 45 are
    // clamped to 1. A zero cap returns 0 below instead of dividing by it.
    const float full = static_cast<float>(_population->CurrentCap()) * fullShare;
    if (full <= 0.0f) return 0.0f;
    return std::clamp(static_cast<float>(_population->CurrentPopulation()) / full, 0.0f, 1.0f);
}

std::vector<BattlefieldSprite*> BuildingSkinSetter::Backs() const {
    std::vector<BattlefieldSprite*> backs;
    if (_parts.back) backs.push_back(_parts.back);
    for (BattlefieldSprite* back : _parts.additionalBacks)
        if (back) backs.push_back(back);
    return backs;
}

void BuildingSkinSetter::UpdateColor() {
    FindParts();
    _currentColor = glm::mix(_baseColorMin, _baseColorMax, Fill(1.0f));
    for (BattlefieldSprite* back : Backs()) back->SetColor(_currentColor);
}

void BuildingSkinSetter::UpdateColorSmooth(glm::vec4 bodyColor) {
    FindParts();
    // CurrentColor reports the target shade straight away, while the plates take the tween's
    // duration to reach it.
    _currentColor = glm::mix(_baseColorMin, _baseColorMax, Fill(INACTIVE_FULL_SHARE));
    Platform::Engine& engine = GetEngine();
    if (_parts.buildingSprite)
        BattlefieldTweens::Color(engine, *_parts.buildingSprite, bodyColor, COLOR_UPDATED_DURATION, this);
    for (BattlefieldSprite* back : Backs())
        BattlefieldTweens::Color(engine, *back, _currentColor, COLOR_UPDATED_DURATION, this);
}

void BuildingSkinSetter::SetSkin(BattlefieldSprite& renderer, const std::string& sprite) { renderer.SetSprite(sprite); }

void BuildingSkinSetter::SetColor(BattlefieldSprite& renderer, const Palette& palette) {
    if (palette.UseMaterial)
        renderer.SetMaterial(palette.Material);
    else
        renderer.SetColor(palette.Color);
}
