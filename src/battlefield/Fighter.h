#pragma once
// One moving unit of a send order. A fighter walks its lane of the stored path to
// the target building and acts on it on arrival; fighters of different sides that
// touch destroy each other one for one. Fighters are pooled objects: Init starts a
// life, Die ends it and returns the object to the pool.
//
// Fighters do not tick: the FighterMovementSystem moves them in one batched pass,
// runs their contact tests and calls CheckDestination after each move. A fighter's
// contact shape is a circle kept by that system, not a physics collider.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battlefield/PathNode.h"
#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

namespace Platform {
class Engine;
class ObjectPool;
}  // namespace Platform

class Building;
class FighterMovementSystem;

// The authored part of the fighter template: what every pooled copy is built with.
struct FighterSettings {
    // Radius of the contact test in world units; the shape that other fighters'
    // tests find has this radius times the fighter's scale.
    float radius = 0.15f;
    int layer = 8;  // layer of the fighter's contact shape
    std::uint32_t enemyLayerMask = 1u << 8;
    // Pool key of the death effect object; empty shows none.
    std::string deathEffectKey;
};

class Fighter : public Platform::Component {
public:
    // A waypoint counts as reached within this many times the fighter's scale.
    static constexpr float DISTANCE_TOLERANCE = 0.5f;
    // World units per second per unit of building scale.
    static constexpr float NORMAL_SPEED = 3.0f;
    static constexpr const char* DEFAULT_POOL_KEY = "Fighter";

    explicit Fighter(FighterSettings settings = {});

    // Raised in Init and in Die, on the main thread.
    static Platform::Event<Fighter&>& FighterCreated();
    static Platform::Event<Fighter&>& FighterDied();
    // Raised when this life ends; listeners are dropped at the end of every life.
    Platform::Event<>& Died() { return _died; }

    // Registers the pool template `key`: an object on the settings' layer with a Fighter.
    static void RegisterPool(Platform::ObjectPool& pool, const std::string& key, const FighterSettings& settings);

    void Init(PlayerType owner, Building& target, float step, const std::vector<PathNode>& path, int amount,
              float speed);
    // Head waypoint, or the fighter's own position when none is left.
    glm::vec3 GetWaypoint() const;
    void CheckDestination();
    void Die(bool withoutEffect, bool isSoundDisabled);

    PlayerType Owner() const { return _owner; }
    float Speed() const { return _speed; }
    int Amount() const { return _amount; }
    bool IsDied() const { return _isDied; }
    Building* Target() const { return _target.Get(); }
    const FighterSettings& Settings() const { return _settings; }
    // World radius of the contact test.
    float ContactRadius() const;
    // World radius of the shape other fighters' contact tests and towers find.
    float BodyRadius() const;
    // Remaining waypoints, head first.
    std::size_t WaypointCount() const { return _path.size() - _pathHead; }
    // The waypoint `index` places after the head.
    glm::vec3 WaypointAt(std::size_t index) const { return _path.at(_pathHead + index); }
    // World position, read from the movement pass while it tracks the fighter.
    glm::vec3 Position() const;
    // World heading in degrees about z (0 faces +x, within a quarter of a degree):
    // the way it turns and walks, for drawing.
    float FacingDegrees() const;
    // The same heading of a rotation about z (the movement pass's rotations).
    static float FacingDegreesOf(const glm::quat& rotation);
    // The movement pass tracking this fighter; null while it tracks none.
    FighterMovementSystem* Movement() const { return _movement; }

protected:
    void OnDisable() override;

private:
    friend class FighterMovementSystem;

    void PlaySound(const char* sound);
    void PublishWaypoint();

    FighterSettings _settings;
    PlayerType _owner = PlayerType::Neutral;
    Platform::Ref<Building> _target;
    bool _isDied = true;
    int _amount = 1;
    float _speed = 5.0f;
    // Waypoint queue; the head index moves instead of erasing so the buffer is reused.
    std::vector<glm::vec3> _path;
    std::size_t _pathHead = 0;
    Platform::Event<> _died;
    // Set by the movement system while it tracks this fighter.
    FighterMovementSystem* _movement = nullptr;
    std::uint32_t _slot = UINT32_MAX;
};
