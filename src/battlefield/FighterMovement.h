#pragma once
// The batched fighter pass of a battle scene. Every frame, on the main thread
// except where marked:
//   1. contact tests of all live fighters (queries on workers, deaths resolved in
//      slot order on the main thread);
//   2. the movement pass: one MovingJob over every live fighter on the job system,
//      which also notes the fighters that crossed into another grid cell and the
//      ones that stand within reach of their waypoint;
//   3. the grid follows the fighters that crossed a cell (main thread);
//   4. the arrival pass: CheckDestination on the fighters noted in 2, in slot order.
// Hot data is kept in parallel arrays, one slot per tracked fighter in creation
// order, whose memory is reused from frame to frame. A fighter that leaves leaves
// a hole; holes are squeezed out only once they make up a share of the slots.
//
// The fighters' contact shapes live here, in a grid of their own (FighterGrid),
// not in the physics service: the contact tests and the towers query it.
#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "battlefield/FighterGrid.h"
#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace Platform {
class JobSystem;
class Transform;
}  // namespace Platform

class BattlefieldSprite;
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
    static constexpr std::uint32_t NO_SLOT = FighterGrid::NO_SLOT;

    FighterMovementSystem();
    ~FighterMovementSystem() override;

    // Live fighters.
    std::size_t Count() const { return _live; }
    // Runs one frame of the pass with `deltaTime` (Update calls it with the frame's).
    void Step(float deltaTime);
    // Forgets every tracked fighter (a level was replaced or destroyed).
    void ClearFighters();
    // Whether a parallel part of the pass is running; nothing may change the
    // battlefield meanwhile.
    static bool IsMoving() { return _moving.load(std::memory_order_relaxed) > 0; }
    // The movement step alone, without contacts or arrivals (benchmarks measure its
    // scaling with it).
    void MovePass(float deltaTime);
    // Fighters handled by one job range (the parallel grain). A pass over no more
    // fighters than this runs on the calling thread alone.
    void SetGrain(std::size_t grain) { _grain = grain == 0 ? 1 : grain; }

    // Live fighters whose contact shape on `layerMask` overlaps the circle, in the
    // order they were created; `out` is cleared first (reuse it to avoid allocation).
    void FightersInCircle(glm::vec2 center, float radius, std::uint32_t layerMask,
                          std::vector<Fighter*>& out) const;

    // Tracked state of a fighter, for the fighter itself.
    glm::vec3 PositionOf(std::uint32_t slot) const { return _positions[slot]; }
    glm::quat RotationOf(std::uint32_t slot) const { return _rotations[slot]; }
    void SetDestination(std::uint32_t slot, glm::vec3 destination) { _destinations[slot] = destination; }

    // The slot arrays as they stand between frames, for drawing every fighter in one
    // sequential walk: a null fighter marks a hole. Slots keep creation order, so a
    // fighter's place among the others drawn never changes during its life.
    std::span<Fighter* const> SlotFighters() const { return _fighters; }
    std::span<const glm::vec3> SlotPositions() const { return _positions; }
    std::span<const glm::quat> SlotRotations() const { return _rotations; }
    std::span<Platform::Transform* const> SlotTransforms() const { return _transforms; }
    // The sprite each slot's fighter is drawn with: null until the view first fills
    // it in, kept with the slot while the fighter is tracked (the sprite is a
    // component of the fighter's own object, so it lives as long as the slot holds it).
    std::span<const BattlefieldSprite*> SlotLooks() { return _looks; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class Fighter;

    // A fighter's part in the contact tests.
    struct Shape {
        float reach = 0.0f;          // radius of its own contact test
        float radius = 0.0f;         // world radius of the shape the others' tests find
        std::uint32_t layerBit = 0;  // 1 << the fighter's layer
        std::uint32_t mask = 0;      // layers its own test looks at
        PlayerType side = PlayerType::Neutral;
    };

    void Add(Fighter& fighter);
    void Remove(Fighter& fighter);
    void ContactPass();
    void ResolveContacts();
    void VisitContact(std::uint32_t slot);
    void NoteContactsOf(std::uint32_t dead);
    void ArrivalPass();
    void ApplyCrossings();
    void CompactIfHoley();
    void Regrid();
    // Rebuilds the grid with finer or coarser cells when the crowd per cell strays
    // far from its target.
    void FollowDensity();
    // A contact test: the circle and the layers it looks at.
    struct ContactQuery {
        glm::vec2 center{0.0f};
        float reach = 0.0f;
        std::uint32_t mask = 0;
        bool checkLayers = true;  // false when every shape is on a layer of the mask
    };
    ContactQuery QueryOf(std::uint32_t slot) const;
    // The lowest live slot other than `slot` (listed in grid cell `cell`) whose
    // shape on the query's layers overlaps its circle. Only reads. With
    // `sortedCells` (in the contact pass) a cell's walk stops at its first hit.
    std::uint32_t FirstTouching(std::uint32_t slot, std::uint32_t cell, const ContactQuery& query,
                                bool sortedCells) const;
    // Splits [0, items) into `chunks` even chunks and runs body(chunk, begin, end)
    // for each, on the workers unless there is one chunk.
    template <class ChunkBody>
    void RunChunks(std::size_t items, std::size_t chunks, ChunkBody&& body);
    // Chunks of the slot passes: one per grain of slots, one for a small battle.
    std::size_t SlotChunks() const;

    // Parallel arrays, one slot per tracked fighter; a null fighter marks a hole.
    std::vector<Fighter*> _fighters;
    std::vector<Platform::Transform*> _transforms;
    std::vector<glm::vec3> _positions;
    std::vector<glm::quat> _rotations;
    std::vector<glm::vec3> _destinations;
    std::vector<float> _speeds;
    std::vector<float> _tolerances;  // squared arrival distance
    std::vector<Shape> _shapes;
    std::vector<const BattlefieldSprite*> _looks;
    // The shape of the first fighter, and whether every fighter since shares its
    // reach, mask and layer (one template), so contact tests need not read them.
    Shape _sharedShape;
    bool _hasSharedShape = false;
    bool _uniformShapes = true;
    // Per frame: the slot each contact test found (NO_SLOT for none), and the
    // fighters whose test found an enemy, gathered by chunk of grid cells.
    std::vector<std::uint32_t> _contacts;
    std::vector<std::vector<std::uint32_t>> _chunkEnemies;
    // The crowd a fighter shares its cell with, on average over the fighters (the
    // sum of the cells' squared counts over the fighters), from the last contact pass.
    std::vector<double> _chunkCrowding;
    // Per frame: the sides of the fighters in each grid cell, one bit each.
    std::vector<std::uint32_t> _cellSides;
    float _crowdPerCell = 0.0f;
    std::vector<std::uint32_t> _enemyContacts;
    // Per frame, written by chunk of slots: chunk c owns entries from its first slot on.
    std::vector<std::uint32_t> _crossings, _arrivals;
    std::vector<std::uint32_t> _crossingCounts, _arrivalCounts;
    std::size_t _movedSlots = 0;  // slots of the last movement pass
    // Fighters whose contact died while contacts were being resolved (a min-heap).
    std::vector<std::uint32_t> _stale;
    std::vector<std::uint32_t> _renamed;
    FighterGrid _grid;
    std::size_t _live = 0;
    std::size_t _holes = 0;
    std::size_t _grain = 1024;
    // Largest contact radius and shape radius seen; the grid's cell follows them.
    float _maxReach = 0.0f;
    float _maxRadius = 0.0f;
    float _cellPerReach;  // the grid's cell edge over their sum
    // The slot whose contact is being resolved, NO_SLOT outside the resolution.
    std::uint32_t _resolving = NO_SLOT;
    Platform::Subscription _created;
    Platform::Subscription _died;
    Platform::JobSystem* _jobs = nullptr;
    static std::atomic<int> _moving;
};
