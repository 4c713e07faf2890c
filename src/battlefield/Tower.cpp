#include "battlefield/Tower.h"

#include <cmath>
#include <memory>
#include <vector>

#include "battlefield/BattlefieldTweens.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {
constexpr float RADIUS_SCALE_SECONDS = 0.1f;
constexpr float RAY_EXTEND_SECONDS = 0.05f;
constexpr float RECOIL_RETURN_SECONDS = 0.05f;
constexpr float RAY_FADE_SECONDS = 0.1f;

void SetObjectActive(Platform::Transform* transform, bool active) {
    if (transform) transform->GetGameObject().SetActive(active);
}
}  // namespace

void Tower::Awake() {
    _building = GetComponent<Building>();
    auto lines = GetComponentsInChildren<BattlefieldLine>(true);
    _shootLineRenderer = lines.empty() ? nullptr : lines.front();
    _pauseBetweenShots = 1.0f / _fireRate;
}

void Tower::OnEnable() {
    SetObjectActive(_parts.gunHolder, true);
    SetObjectActive(_parts.towerRadius, true);
}

void Tower::OnDisable() {
    SetObjectActive(_parts.gunHolder, false);
    SetObjectActive(_parts.towerRadius, false);
}

void Tower::OnDestroy() { BattlefieldTweens::Kill(GetEngine(), this); }

void Tower::SetRadius(float radius) {
    _radius = radius;
    if (_parts.towerRadius)
        BattlefieldTweens::LocalScale(GetEngine(), *_parts.towerRadius, glm::vec3(2.0f * radius),
                                      RADIUS_SCALE_SECONDS, this);
}

void Tower::SetFireRate(float fireRate) {
    _fireRate = fireRate;
    _pauseBetweenShots = 1.0f / fireRate;
}

void Tower::Update() {
    const float now = GetTime().TimeSinceLevelLoad();
    if (!(_pauseBetweenShots <= now - _lastShotTime)) return;
    if (Fighter* target = FindTarget()) Shoot(*target);
    _lastShotTime = now;
}

Fighter* Tower::FindTarget() const {
    // Reused between checks so that a check allocates nothing once warm.
    static thread_local std::vector<Platform::Collider2D*> found;
    const glm::vec3 center = GetTransform().Position();
    GetEngine().Service<Platform::Physics2D>().OverlapCircleAll(glm::vec2(center), _radius, _layerMask, found);
    const PlayerType own = _building ? _building->Owner() : PlayerType::Neutral;
    Fighter* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Platform::Collider2D* collider : found) {
        Fighter* fighter = collider->GetComponentInParent<Fighter>();
        if (!fighter || fighter->IsDied()) continue;
        if (fighter->Owner() == own || fighter->Owner() == PlayerType::Neutral) continue;
        const glm::vec3 offset = fighter->Position() - center;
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
    if (_shootLineRenderer) {
        _shootLineRenderer->SetPositionCount(2);
        _shootLineRenderer->SetWidthMultiplier(0.0f);
    }
    const glm::vec3 end = target.Position();
    const glm::vec3 self = GetTransform().Position();
    const float angle = std::atan2(end.y - self.y, end.x - self.x) * 57.29578f;
    if (_shot != 0) StopRoutine(_shot);
    // A pooled fighter object may start a new life before the kill step; the flag
    // ties the shot to the life it aimed at.
    auto died = std::make_shared<bool>(false);
    target.Died().Subscribe([died] { *died = true; });
    _shot = StartRoutine(ShotSequence(Platform::Ref<Fighter>(&target), std::move(died), end, angle));
}

Platform::Routine Tower::ShotSequence(Platform::Ref<Fighter> target, std::shared_ptr<bool> died, glm::vec3 end,
                                      float angle) {
    // FIXME: the steps land on their end values at the end of each interval until
    // the tween service drives them; the timing of the kill is exact.
    co_await Platform::WaitForSeconds{EFFECT_DURATION};
    if (_parts.gunHolder) _parts.gunHolder->SetLocalEulerZ(angle);
    const glm::vec3 muzzle = _parts.gunPoint ? _parts.gunPoint->Position() : GetTransform().Position();
    if (_shootLineRenderer) {
        _shootLineRenderer->SetPosition(0, muzzle);
        _shootLineRenderer->SetPosition(1, muzzle);
    }
    co_await Platform::WaitForSeconds{RAY_EXTEND_SECONDS};
    if (_shootLineRenderer) {
        _shootLineRenderer->SetPosition(1, end);
        _shootLineRenderer->SetWidthMultiplier(_shootRayMultiplier);
    }
    if (_parts.gunTriangleVisual) {
        glm::vec3 local = _parts.gunTriangleVisual->LocalPosition();
        local.x = -GUN_RECOIL_DISTANCE;
        _parts.gunTriangleVisual->SetLocalPosition(local);
    }
    // A fighter dies once: one that died meanwhile is left alone.
    if (Fighter* fighter = target.Get(); fighter && !*died && !fighter->IsDied()) fighter->Die(false, false);
    co_await Platform::WaitForSeconds{RECOIL_RETURN_SECONDS};
    if (_parts.gunTriangleVisual) {
        glm::vec3 local = _parts.gunTriangleVisual->LocalPosition();
        local.x = 0.0f;
        _parts.gunTriangleVisual->SetLocalPosition(local);
    }
    co_await Platform::WaitForSeconds{RAY_FADE_SECONDS};
    if (_shootLineRenderer) {
        _shootLineRenderer->SetWidthMultiplier(0.0f);
        _shootLineRenderer->SetPositionCount(0);
    }
    _shot = 0;
}
