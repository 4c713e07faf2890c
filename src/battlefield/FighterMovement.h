#pragma once
// The batched fighter pass of a battle scene. Every frame, on the main thread
// except where marked:
//   1. contact tests of all live fighters (queries on workers, deaths resolved in
//      list order on the main thread);
//   2. the movement pass: one MovingJob over every live fighter on the job system;
//   3. write-back of positions to the physics fast path;
//   4. the arrival pass: CheckDestination on every fighter that was live at its start.
// Hot data is kept in parallel arrays (one slot per live fighter, creation order)
// whose memory is reused from frame to frame.
#include <atomic>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

namespace Platform {
class Collider2D;
class JobSystem;
class Physics2D;
class Transform;
}  // namespace Platform

class Fighter;

// The per-fighter step, run for fighter indices in parallel: turn towards the next
// waypoint and move at the fighter's speed. Reads only slot i of its inputs and
// writes only slot i of its outputs.
struct MovingJob {
    const glm::vec3* Destinations = nullptr;
    const float* LinearSpeeds = nullptr;
    glm::vec3* Positions = nullptr;
    glm::quat* Rotations = nullptr;
    float RotationSpeed = 10.0f;
    float DeltaTime = 0.0f;

    void Execute(std::size_t index) const;
};

class FighterMovementSystem : public Platform::Component {
public:
    FighterMovementSystem();
    ~FighterMovementSystem() override;

    // Live fighters in creation order (the dead of this frame are dropped at its end).
    std::size_t Count() const { return _live; }
    // Runs one frame of the pass with `deltaTime` (Update calls it with the frame's).
    void Step(float deltaTime);
    // Forgets every tracked fighter (a level was replaced or destroyed).
    void ClearFighters();
    // Whether the parallel part of the pass is running; nothing may change the
    // battlefield meanwhile.
    static bool IsMoving() { return _moving.load(std::memory_order_relaxed) > 0; }
    // The parallel movement step alone, without contacts, physics or arrivals
    // (benchmarks measure its scaling with it).
    void MovePass(float deltaTime);
    // Fighters handled by one job range (the parallel grain).
    void SetGrain(std::size_t grain) { _grain = grain == 0 ? 1 : grain; }

    // Tracked state of a fighter, for the fighter itself.
    glm::vec3 PositionOf(std::uint32_t slot) const { return _positions[slot]; }
    glm::quat RotationOf(std::uint32_t slot) const { return _rotations[slot]; }
    void SetDestination(std::uint32_t slot, glm::vec3 destination) { _destinations[slot] = destination; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class Fighter;

    void Add(Fighter& fighter);
    void Remove(Fighter& fighter);
    void ContactPass();
    void WriteBack();
    void ArrivalPass();
    void Compact();

    // Parallel arrays, one slot per tracked fighter; a null fighter marks a slot
    // that died this frame.
    std::vector<Fighter*> _fighters;
    std::vector<Platform::Transform*> _transforms;
    std::vector<Platform::Collider2D*> _colliders;
    std::vector<glm::vec3> _positions;
    std::vector<glm::quat> _rotations;
    std::vector<glm::vec3> _destinations;
    std::vector<float> _speeds;
    std::vector<float> _radii;
    std::vector<float> _tolerances;  // squared arrival distance
    std::vector<std::uint32_t> _masks;
    // Per-frame query results: the collider found and whether it is an enemy fighter.
    struct Contact {
        Platform::Collider2D* found = nullptr;
        bool enemy = false;
    };
    std::vector<Contact> _contacts;
    std::size_t _live = 0;
    std::size_t _grain = 1024;
    // Largest contact radius seen; the broadphase cell follows it.
    float _contactReach = 0.0f;
    bool _cellSizeDirty = false;
    bool _dirty = false;
    Platform::Subscription _created;
    Platform::Subscription _died;
    Platform::Physics2D* _physics = nullptr;
    Platform::JobSystem* _jobs = nullptr;
    static std::atomic<int> _moving;
};
