#pragma once
// An add-on on a building's object that shoots hostile fighters passing within its
// radius, one at a time, at a fixed rate. The target dies at the midpoint of a
// short shot animation (the gun turns, a ray reaches out, the gun recoils).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Tween.h"

namespace Platform {
class Transform;
}  // namespace Platform
class BattlefieldLine;
class Building;
class Fighter;
class FighterMovementSystem;

class Tower : public Platform::Component {
public:
    static constexpr float EFFECT_DURATION = 0.1f;       // seconds
    static constexpr float GUN_RECOIL_DISTANCE = 0.05f;  // world units

    struct Parts {
        Platform::Transform* gunHolder = nullptr;
        Platform::Transform* gunTriangleVisual = nullptr;
        Platform::Transform* gunPoint = nullptr;
        Platform::Transform* towerRadius = nullptr;
    };

    Tower() = default;
    Tower(Parts parts, std::uint32_t layerMask) : _layerMask(layerMask), _parts(parts) {}

    float FireRate() const { return _fireRate; }
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    void SetFireRate(float fireRate);
    void SetLayerMask(std::uint32_t mask) { _layerMask = mask; }
    void SetShootRayMultiplier(float multiplier) { _shootRayMultiplier = multiplier; }
    const Parts& GetParts() const { return _parts; }
    BattlefieldLine* ShootLine() const { return _shootLineRenderer; }
    // Seconds since the level loaded at the last check for a target: the rhythm
    // of its shots, which runs from the level's start (replays restore it).
    float LastShotTime() const { return _lastShotTime; }
    void SetLastShotTime(float seconds) { _lastShotTime = seconds; }

    // The hostile fighter nearest to the tower within its radius, or null.
    Fighter* FindTarget() const;

    void Inject(Platform::Container& container) override;
    // The fighters to shoot at: those of this battle's movement system.
    void SetFighters(const FighterMovementSystem* fighters) { _fighters = fighters; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Shoot(Fighter& target);

    float _radius = 2.0f;
    float _fireRate = 2.0f;  // shots per second
    std::uint32_t _layerMask = 0xFFFFFFFFu;
    Parts _parts;
    float _shootRayMultiplier = 2.0f;
    Building* _building = nullptr;
    const FighterMovementSystem* _fighters = nullptr;
    BattlefieldLine* _shootLineRenderer = nullptr;
    float _pauseBetweenShots = 1.0f / 2.0f;
    float _lastShotTime = 0.0f;
    Platform::TweenHandle _shotSequence;
    Platform::Subscription _targetDied;  // the aimed fighter's end of life, for the running shot
    // Reused between checks so that a check allocates nothing once warm.
    mutable std::vector<Fighter*> _found;
};
