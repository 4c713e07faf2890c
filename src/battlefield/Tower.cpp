/*
 * Fires at the nearest enemy fighter in range at a fixed interval. Update runs the timer,
 * FindTarget picks the victim, and Shoot plays the shot as one tween sequence: turn the gun,
 * extend the ray, kill, then recoil back and fade. The kill is a step of that sequence, so
 * stopping the sequence early also cancels the kill. Gun, ring and line are optional; without them
 * the shot keeps its timing and still kills.
 */
#include "battlefield/Tower.h"

#include <cmath>
#include <memory>
#include <vector>

#include "battlefield/BattlefieldTweens.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterMovement.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {
constexpr float RADIUS_SCALE_SECONDS = 0.1f;
constexpr float RAY_EXTEND_SECONDS = 0.05f;
constexpr float RECOIL_RETURN_SECONDS = 0.05f;
constexpr float RAY_FADE_SECONDS = 0.1f;

void SetObjectActive(Platform::Transform* transform, bool active) {
    if (transform) transform->GetGameObject().SetActive(active);
}
}  // namespace

void Tower::Inject(Platform::Container& container) {
    if (!_fighters) _fighters = container.Resolve<FighterMovementSystem>();
}

void Tower::Awake() {
    _building = GetComponent<Building>();
    auto lines = GetComponentsInChildren<BattlefieldLine>(true);
    _shootLineRenderer = lines.empty() ? nullptr : lines.front();
    _pauseBetweenShots = 1.0f / _fireRate;
}

// The gun and the ring follow the component's enabled state, so switching the tower on or off also
// shows or hides them.
void Tower::OnEnable() {
    SetObjectActive(_parts.gunHolder, true);
    SetObjectActive(_parts.towerRadius, true);
}

void Tower::OnDisable() {
    SetObjectActive(_parts.gunHolder, false);
    SetObjectActive(_parts.towerRadius, false);
}

// The ring's scaling and the shot run under this component as their tag; the shot's callbacks use
// it and must not outlive it.
void Tower::OnDestroy() { BattlefieldTweens::Kill(GetEngine(), this); }

void Tower::SetRadius(float radius) {
    _radius = radius;
    if (!_parts.towerRadius) return;
    // The ring is a child of the building: its local scale undoes the building's
    // own size so that its world diameter is the shooting diameter.
    float parentScale = 1.0f;
    // With radius 3 under a parent of scale 1.5, the local scale becomes 6 / 1.5 = 4, which is 6
    // in the world. A parent scale of 0 or less counts as 1 to avoid a bad division.
    if (const Platform::Transform* parent = _parts.towerRadius->Parent()) parentScale = parent->LossyScale().x;
    const float diameter = 2.0f * radius / (parentScale > 0.0f ? parentScale : 1.0f);
    BattlefieldTweens::LocalScale(GetEngine(), *_parts.towerRadius, glm::vec3(diameter), RADIUS_SCALE_SECONDS, this);
}

void Tower::SetFireRate(float fireRate) {
    _fireRate = fireRate;
    _pauseBetweenShots = 1.0f / fireRate;
}

void Tower::Update() {
    const float now = GetTime().TimeSinceLevelLoad();
    // A fire rate of 0 gives an endless pause, so the tower does not fire.
    if (!(_pauseBetweenShots <= now - _lastShotTime)) return;
    if (Fighter* target = FindTarget()) Shoot(*target);
    // The timer restarts even when no target was found, so an enemy entering just after a search
    // waits for the next one. It also limits the circle query to one per pause.
    _lastShotTime = now;
}

Fighter* Tower::FindTarget() const {
    if (!_fighters) return nullptr;
    // A member buffer, reused between searches to save allocations; it is emptied before returning
    // so that it holds no old fighter pointers.
    std::vector<Fighter*>& found = _found;
    const glm::vec3 center = GetTransform().Position();
    _fighters->FightersInCircle(glm::vec2(center), _radius, _layerMask, found);
    // A tower without a building counts as neutral and so spares neutral fighters only.
    const PlayerType own = _building ? _building->Owner() : PlayerType::Neutral;
    // The first found, the oldest, wins ties.
    Fighter* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Fighter* fighter : found) {
        if (fighter->IsDied()) continue;
        if (fighter->Owner() == own || fighter->Owner() == PlayerType::Neutral) continue;
        const glm::vec3 offset = fighter->Position() - center;
        // The squared distance gives the same order as the distance and needs no root.
        const float distance = glm::dot(offset, offset);
        if (!nearest || distance < nearestDistance) {
            nearest = fighter;
            nearestDistance = distance;
        }
    }
    found.clear();
    return nearest;
}

void Tower::Shoot(Fighter& target) {
    BattlefieldLine* line = _shootLineRenderer;
    if (line) {
        line->SetPositionCount(2);
        // Zero width hides the ray while the gun turns, as its points are not placed until the
        // turn is done.
        line->SetWidthMultiplier(0.0f);
    }
    // Taken once: the ray goes to where the target stood when the shot began, even if it walks on.
    const glm::vec3 end = target.Position();
    const glm::vec3 self = GetTransform().Position();
    // In degrees, counted from +x: a target straight above gives 90.
    const float angle = std::atan2(end.y - self.y, end.x - self.x) * 57.29578f;

    // Stopped where it is: a previous target not yet at its kill step survives.
    _shotSequence.Kill();
    // A pooled fighter object may start a new life before the kill step; the flag
    // ties the shot to the life it aimed at.
    auto died = std::make_shared<bool>(false);
    // The flag is shared because both the subscription and the kill step use it after Shoot has
    // returned. Reset also drops the subscription to the previous target.
    _targetDied.Reset(target.Died(), [died] { *died = true; });
    Platform::Ref<Fighter> aimed(&target);

    Platform::TweenManager& tweens = GetEngine().Service<Platform::TweenManager>();
    // A missing part is replaced by a pause of the same length, so the kill comes at the same
    // moment with or without visuals. makeTween is called at once, which is why the lambdas passed
    // here may capture locals by reference, while the tween callbacks copy what they need.
    auto step = [](Platform::TweenHandle sequence, bool present, auto makeTween, float seconds) {
        if (present)
            sequence.Append(makeTween());
        else
            sequence.AppendInterval(seconds);
    };
    Platform::TweenHandle sequence = tweens.Sequence();
    step(sequence, _parts.gunHolder != nullptr,
         [&] { return tweens.RotateLocal(*_parts.gunHolder, angle, EFFECT_DURATION, Platform::RotateMode::Shortest); },
         EFFECT_DURATION);
    // The muzzle is read after the turn, when the gun point has reached its firing position. Both
    // ends start there, so the ray grows from zero length.
    sequence.AppendCallback([this, line] {
        if (!line) return;
        const glm::vec3 muzzle = _parts.gunPoint ? _parts.gunPoint->Position() : GetTransform().Position();
        line->SetPosition(0, muzzle);
        line->SetPosition(1, muzzle);
    });
    step(sequence, line != nullptr,
         [&] {
             return tweens.To<glm::vec3>([line] { return line->GetPosition(1); },
                                         [line](glm::vec3 p) { line->SetPosition(1, p); }, end, RAY_EXTEND_SECONDS);
         },
         RAY_EXTEND_SECONDS);
    if (line)
        sequence.Join(tweens.To<float>([line] { return line->WidthMultiplier(); },
                                       [line](float w) { line->SetWidthMultiplier(w); }, _shootRayMultiplier,
                                       RAY_EXTEND_SECONDS));
    if (_parts.gunTriangleVisual)
        sequence.Join(tweens.MoveLocalX(*_parts.gunTriangleVisual, -GUN_RECOIL_DISTANCE, RAY_EXTEND_SECONDS));
    // The reference covers a fighter object that no longer exists, the flag a death since the shot
    // began, even if the object is already in use again.
    sequence.AppendCallback([aimed, died] {
        // A fighter dies once: one that died meanwhile is left alone.
        if (Fighter* fighter = aimed.Get(); fighter && !*died && !fighter->IsDied()) fighter->Die(false, false);
    });
    // Recoil returns to local x 0, so the triangle's rest position must be 0.
    step(sequence, _parts.gunTriangleVisual != nullptr,
         [&] { return tweens.MoveLocalX(*_parts.gunTriangleVisual, 0.0f, RECOIL_RETURN_SECONDS); },
         RECOIL_RETURN_SECONDS);
    step(sequence, line != nullptr,
         [&] {
             return tweens.To<float>([line] { return line->WidthMultiplier(); },
                                     [line](float w) { line->SetWidthMultiplier(w); }, 0.0f, RAY_FADE_SECONDS);
         },
         RAY_FADE_SECONDS);
    sequence.AppendCallback([line] {
        if (line) line->SetPositionCount(0);
    });
    sequence.SetTag(this).SetLink(*this);
    // Kept so that the next shot can stop this one.
    _shotSequence = sequence;
}
