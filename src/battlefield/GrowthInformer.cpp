/*
 * Shows above a building of the first player whether its population is growing: a plus that rises
 * and fades in a loop, or a pause sign when the population is full or disabled. Update polls the
 * building and its population and switches between StartEffect and StopEffect, with a flag
 * remembering which one ran last. Awake has to come first, because it records the resting position
 * and alpha that StopEffect restores.
 */
#include "battlefield/GrowthInformer.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Population.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {
constexpr float PLUS_RISE_Y = 0.5f;
constexpr float PLUS_CYCLE_SECONDS = 2.0f;
constexpr float LEVEL_MOVE_SECONDS = 0.5f;

// Update asks for the same state every frame, so the object is touched only when its state
// differs; a part left unset is skipped.
void SetActive(Platform::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
}  // namespace

void GrowthInformer::Awake() {
    if (_parts.plusObject) {
        _plusSprite = _parts.plusObject->GetComponent<BattlefieldSprite>();
        _plusStartPosition = _parts.plusObject->GetTransform().LocalPosition();
        if (_plusSprite) _plusStartAlpha = _plusSprite->Alpha();
    }
    _population = GetComponentInParent<Population>();
    _building = GetComponentInParent<Building>();
}

void GrowthInformer::Start() { StartEffect(); }

void GrowthInformer::OnDestroy() {
    // The tag covers both the looping effect and a holder move still under way.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

void GrowthInformer::StartEffect() {
    _isGrowingEffectOn = true;
    SetActive(_parts.plusObject, true);
    SetActive(_parts.pauseObject, false);
    if (!_parts.plusObject) return;
    Platform::TweenManager& tweens = GetEngine().Service<Platform::TweenManager>();
    // A loop still running would drive the same transform as the new one.
    _effect.Kill();
    Platform::TweenHandle sequence = tweens.Sequence();
    sequence.Append(tweens.MoveLocalY(_parts.plusObject->GetTransform(), PLUS_RISE_Y, PLUS_CYCLE_SECONDS));
    // The fade lasts as long as the rise, so the plus has vanished when the loop jumps back to its
    // start.
    if (BattlefieldSprite* sprite = _plusSprite)
        sequence.Join(tweens.Fade([sprite] { return sprite->Color(); },
                                  [sprite](glm::vec4 color) { sprite->SetColor(color); }, 0.0f, PLUS_CYCLE_SECONDS));
    sequence.SetLoops(-1, Platform::LoopType::Restart).SetTag(this).SetLink(*this);
    _effect = sequence;
}

void GrowthInformer::StopEffect() {
    _isGrowingEffectOn = false;
    _effect.Kill();
    // The position is restored after the kill, so the tween can't move the plus again.
    if (_parts.plusObject) _parts.plusObject->GetTransform().SetLocalPosition(_plusStartPosition);
    // A fade stopped half way would otherwise be the start of the next one.
    if (_plusSprite) _plusSprite->SetAlpha(_plusStartAlpha);
    SetActive(_parts.plusObject, false);
    SetActive(_parts.pauseObject, true);
}

void GrowthInformer::Update() {
    if (!_building || !_population) return;
    if (_building->IsFirstPlayer() && !_building->IsInactive()) {
        SetActive(_parts.holder, true);
        const bool populationEnabled = _population->Enabled();
        // While the population is enabled, the flag lets each switch happen once: filling up stops
        // the effect, dropping below full restarts it.
        if ((_population->IsFull() && _isGrowingEffectOn) || !populationEnabled)
            StopEffect();
        else if (!_population->IsFull() && !_isGrowingEffectOn && populationEnabled)
            StartEffect();
    } else {
        SetActive(_parts.holder, false);
    }
}

void GrowthInformer::MoveToLevel(int level) {
    _currentLevel = level;
    if (!_parts.holder || _parts.levelPositions.empty()) return;
    const int last = static_cast<int>(_parts.levelPositions.size()) - 1;
    // Levels outside the list use its nearest end: with three positions, level 5 takes index 2 and
    // level -1 takes index 0.
    const glm::vec3 position = _parts.levelPositions[static_cast<size_t>(std::clamp(level, 0, last))];
    GetEngine().Service<Platform::TweenManager>().MoveLocal(_parts.holder->GetTransform(), position,
                                                            LEVEL_MOVE_SECONDS).SetTag(this);
}
