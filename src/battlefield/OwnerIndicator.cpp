/*
 * Plays a swelling, fading ring on a building of the first player when the gameplay controller
 * announces that a battle is about to start. Awake remembers the building and the starting scale,
 * Start subscribes and hides the object, and the event handler shows it, runs a looped sequence
 * and hides it again at the end. The sequence is tagged with this component, so a kill by that tag
 * ends it on replay, on leaving play and on destruction.
 */
#include "battlefield/OwnerIndicator.h"

#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "flow/GameplayController.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "skins/SkinManager.h"

void OwnerIndicator::Inject(Platform::Container& container) {
    if (!_gameplayController) _gameplayController = container.Resolve<GameplayController>();
    if (!_skinManager) _skinManager = container.Resolve<SkinManager>();
}

void OwnerIndicator::Awake() {
    if (!_spriteRenderer) _spriteRenderer = GetComponent<BattlefieldSprite>();
    _building = GetComponentInParent<Building>();
    _startScale = GetTransform().LocalScale();
}

void OwnerIndicator::Start() {
    if (_gameplayController) _preStarted.Reset(_gameplayController->GamePreStarted(), [this] { OnGamePreStarted(); });
    GetGameObject().SetActive(false);
}

void OwnerIndicator::OnGamePreStarted() {
    if (!_building || _building->IsInactive() || !_building->IsFirstPlayer()) return;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // A repeated event must not leave two sequences writing the same scale and color.
    tweens.Kill(this);
    GetGameObject().SetActive(true);
    Platform::Transform& transform = GetTransform();
    // A killed run can leave the ring half grown, so scale and alpha are set back before the new
    // one.
    transform.SetLocalScale(_startScale);
    BattlefieldSprite* ring = _spriteRenderer;
    if (ring && _skinManager)
        if (ColorSkin* color = _skinManager->GetSkinByPlayer(PlayerType::First).Color) {
            glm::vec4 start = color->Palette().SpawnerLevel0.Color;
            start.a = _startAlpha;
            ring->SetColor(start);
        }

    // With the defaults a beam lasts 0.5 s: the scale runs throughout, the fade starts at 0.125 s
    // and takes 0.375 s, so both end together. Six loops take 3 s.
    Platform::TweenHandle sequence = tweens.Sequence();
    sequence.Append(tweens.Scale(transform, _endSize, _duration));
    if (ring)
        sequence.Insert(0.25f * _duration,
                        tweens.Fade([ring] { return ring->Color(); }, [ring](glm::vec4 c) { ring->SetColor(c); }, 0.0f,
                                    0.75f * _duration));
    sequence.SetLoops(_beamCounter, Platform::LoopType::Restart)
        .SetTag(this)
        .OnComplete([this] { GetGameObject().SetActive(false); });
}

void OwnerIndicator::SetInactive() {
    GetEngine().Service<Platform::TweenManager>().Kill(this);
    GetGameObject().SetActive(false);
}

void OwnerIndicator::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
    _preStarted.Release();
}
