#include "battlefield/FighterMovement.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>

#include "battlefield/Fighter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Time.h"
#include "platform/Transform.h"

std::atomic<int> FighterMovementSystem::_moving{0};

namespace {
constexpr std::size_t PREFETCH_DISTANCE = 8;
constexpr std::uint32_t CELL_PREFETCH_DISTANCE = 4;
// Cell edge over the largest contact reach (a fighter's own radius plus the largest
// shape it may find), between these bounds. Smaller cells cost more cells per
// query and more crossings per frame, larger ones more shapes per query; the grid
// starts coarse and follows the crowd so that a cell holds about CELL_TARGET shapes
// (spread along corridors on a large field, packed on a crowded screen).
constexpr float COARSEST_CELL_PER_REACH = 12.0f;
constexpr float FINEST_CELL_PER_REACH = 2.2f;  // a query still reaches only the next cells
constexpr float CELL_TARGET = 16.0f;
// The crowd must stray this far from the target before the grid is rebuilt.
constexpr float CELL_SLACK = 4.0f;
constexpr float SMALLEST_CELL = 1e-3f;
// Holes are squeezed out once they pass this share of the slots, and this many.
constexpr std::size_t HOLE_SHARE_DIVISOR = 8;
constexpr std::size_t MIN_HOLES_TO_COMPACT = 256;

std::uint32_t SideBit(PlayerType side) { return 1u << static_cast<unsigned>(side); }

bool ValidQuery(glm::vec2 center, float radius) {
    return std::isfinite(center.x) && std::isfinite(center.y) && radius >= 0.0f && std::isfinite(radius);
}

// Four floats, and the masks their comparisons give (GCC and Clang vector types,
// on SSE here and NEON on phones).
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

bool Touches(glm::vec2 a, float ra, glm::vec2 b, float rb) {
    const glm::vec2 d = a - b;
    const float r = ra + rb;
    return d.x * d.x + d.y * d.y <= r * r;
}

// Keeps the arrays of one slot layout in step.
template <class... Arrays>
void MoveSlot(std::size_t to, std::size_t from, Arrays&... arrays) {
    ((arrays[to] = arrays[from]), ...);
}
template <class... Arrays>
void ResizeSlots(std::size_t size, Arrays&... arrays) {
    (arrays.resize(size), ...);
}
}  // namespace

void MovingJob::Execute(std::size_t index) const {
    const glm::vec3 position = Positions[index];
    const glm::vec3 delta = Destinations[index] - position;
    const float length = glm::length(delta);
    // Standing exactly on the waypoint: no direction, no move, the facing is 0 degrees.
    const glm::vec3 direction = length > 0.0f ? delta / length : glm::vec3(0.0f);
    // The turn about z that faces `direction`, from half-angle identities instead of
    // atan2, cos and sin; copysign keeps atan2's sign at +-180 degrees.
    glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    if (const float planar = std::hypot(delta.x, delta.y); planar > 0.0f) {
        const float cosine = std::clamp(delta.x / planar, -1.0f, 1.0f);
        facing = glm::quat(std::sqrt(0.5f * (1.0f + cosine)), 0.0f, 0.0f,
                           std::copysign(std::sqrt(0.5f * (1.0f - cosine)), delta.y));
    }
    const float fraction = std::clamp(RotationSpeed * DeltaTime, 0.0f, 1.0f);
    Rotations[index] = glm::slerp(Rotations[index], facing, fraction);
    Positions[index] = position + direction * LinearSpeeds[index] * DeltaTime;
}

FighterMovementSystem::FighterMovementSystem() : _cellPerReach(COARSEST_CELL_PER_REACH) {}

// OnDestroy has already let go of the fighters; by now they may be gone, so only
// the buffers are dropped.
FighterMovementSystem::~FighterMovementSystem() = default;

void FighterMovementSystem::Awake() {
    _jobs = &GetEngine().Service<Platform::JobSystem>();
    _created.Reset(Fighter::FighterCreated(), [this](Fighter& fighter) { Add(fighter); });
    _died.Reset(Fighter::FighterDied(), [this](Fighter& fighter) { Remove(fighter); });
}

void FighterMovementSystem::OnDestroy() {
    _created.Release();
    _died.Release();
    ClearFighters();
}

void FighterMovementSystem::Update() { Step(GetTime().DeltaTime()); }

void FighterMovementSystem::Add(Fighter& fighter) {
    assert(!IsMoving() && "fighters must not be added during the movement pass");
    if (&fighter.GetEngine() != &GetEngine()) return;  // another engine's battle
    if (fighter._movement && fighter._movement != this) return;
    Platform::Transform& transform = fighter.GetTransform();
    std::uint32_t slot = fighter._slot;
    if (fighter._movement != this) {
        slot = static_cast<std::uint32_t>(_fighters.size());
        ResizeSlots(slot + 1u, _fighters, _transforms, _positions, _rotations, _destinations, _speeds,
                    _tolerances, _shapes, _looks);
        _fighters[slot] = &fighter;
        _transforms[slot] = &transform;
        fighter._movement = this;
        fighter._slot = slot;
        ++_live;
    } else {
        // Started again while tracked: keep the slot, take the new life's values.
        _grid.Erase(slot);
    }
    _positions[slot] = transform.Position();
    _rotations[slot] = transform.Rotation();
    _destinations[slot] = fighter.GetWaypoint();
    _speeds[slot] = fighter.Speed();
    const float tolerance = Fighter::DISTANCE_TOLERANCE * transform.LocalScale().x;
    _tolerances[slot] = tolerance * tolerance;
    Shape& shape = _shapes[slot];
    shape = {fighter.ContactRadius(), fighter.BodyRadius(), 1u << fighter.GetGameObject().Layer(),
             fighter.Settings().enemyLayerMask, fighter.Owner()};
    if (!_hasSharedShape) {
        _sharedShape = shape;
        _hasSharedShape = true;
    }
    // Shared while every fighter looks at the layer all are on with the same reach.
    _uniformShapes = _uniformShapes && shape.reach == _sharedShape.reach && shape.mask == _sharedShape.mask &&
                     shape.layerBit == _sharedShape.layerBit && (shape.layerBit & shape.mask) != 0;
    const bool reachGrew = shape.reach > _maxReach || shape.radius > _maxRadius;
    _maxReach = std::max(_maxReach, shape.reach);
    _maxRadius = std::max(_maxRadius, shape.radius);
    if (reachGrew) {
        Regrid();  // lists this fighter too
        return;
    }
    _grid.Insert(slot, glm::vec2(_positions[slot]), shape.radius);
}

void FighterMovementSystem::Remove(Fighter& fighter) {
    assert(!IsMoving() && "fighters must not be removed during the movement pass");
    if (fighter._movement != this) return;
    // The slot stays as a hole, so that passes in progress keep their indices.
    const std::uint32_t slot = fighter._slot;
    _grid.Erase(slot);
    _fighters[slot] = nullptr;
    fighter._movement = nullptr;
    fighter._slot = UINT32_MAX;
    --_live;
    ++_holes;
    if (_resolving != NO_SLOT) NoteContactsOf(slot);
}

void FighterMovementSystem::ClearFighters() {
    for (Fighter* fighter : _fighters)
        if (fighter) {
            fighter->_movement = nullptr;
            fighter->_slot = UINT32_MAX;
        }
    ResizeSlots(0, _fighters, _transforms, _positions, _rotations, _destinations, _speeds, _tolerances,
                _shapes, _looks);
    _grid.Reset(_grid.CellSize());
    _live = 0;
    _holes = 0;
    _movedSlots = 0;
    _hasSharedShape = false;
    _uniformShapes = true;
}

void FighterMovementSystem::Regrid() {
    const float reach = _maxReach + _maxRadius;
    _cellPerReach = std::clamp(_cellPerReach, FINEST_CELL_PER_REACH, COARSEST_CELL_PER_REACH);
    _grid.Reset(std::isfinite(reach) ? std::max(SMALLEST_CELL, _cellPerReach * reach) : 1.0f);
    for (std::uint32_t slot = 0; slot < _fighters.size(); ++slot)
        if (_fighters[slot]) _grid.Insert(slot, glm::vec2(_positions[slot]), _shapes[slot].radius);
}

void FighterMovementSystem::FollowDensity() {
    if (_live == 0 || _crowdPerCell <= 0.0f) return;
    // Halving the edge quarters a cell of an even crowd but only halves one of a
    // line of fighters, so the edge moves by halves until the crowd is in range.
    float step = 1.0f;
    if (_crowdPerCell > CELL_TARGET * CELL_SLACK && _cellPerReach > FINEST_CELL_PER_REACH) step = 0.5f;
    if (_crowdPerCell < CELL_TARGET / CELL_SLACK && _cellPerReach < COARSEST_CELL_PER_REACH) step = 2.0f;
    _crowdPerCell = 0.0f;
    if (step == 1.0f) return;
    _cellPerReach *= step;
    Regrid();
}

void FighterMovementSystem::CompactIfHoley() {
    const std::size_t slots = _fighters.size();
    if (_holes == 0 || (_live != 0 && (_holes < MIN_HOLES_TO_COMPACT || _holes * HOLE_SHARE_DIVISOR < slots)))
        return;
    _renamed.resize(slots);
    std::uint32_t write = 0;
    for (std::uint32_t read = 0; read < slots; ++read) {
        Fighter* fighter = _fighters[read];
        if (!fighter) {
            _renamed[read] = NO_SLOT;
            continue;
        }
        _renamed[read] = write;
        if (write != read) {
            MoveSlot(write, read, _fighters, _transforms, _positions, _rotations, _destinations, _speeds,
                     _tolerances, _shapes, _looks);
            fighter->_slot = write;
        }
        ++write;
    }
    // Shrinking keeps the capacity, so a warm battle allocates nothing here.
    ResizeSlots(write, _fighters, _transforms, _positions, _rotations, _destinations, _speeds, _tolerances,
                _shapes, _looks);
    _grid.Renumber(_renamed);
    _holes = 0;
    _movedSlots = 0;
}

void FighterMovementSystem::Step(float deltaTime) {
    if (!_jobs) Awake();
    ContactPass();
    MovePass(deltaTime);
    ArrivalPass();
    CompactIfHoley();
    FollowDensity();
}

namespace {
std::size_t ChunkBegin(std::size_t chunk, std::size_t items, std::size_t chunks) {
    return items * chunk / chunks;
}
}  // namespace

template <class ChunkBody>
void FighterMovementSystem::RunChunks(std::size_t items, std::size_t chunks, ChunkBody&& body) {
    _moving.fetch_add(1, std::memory_order_relaxed);
    if (chunks <= 1) {
        // A small battle: not worth waking the workers for.
        if (items != 0) body(std::size_t{0}, std::size_t{0}, items);
    } else {
        _jobs->ParallelFor(chunks, 1, [&](std::size_t first, std::size_t last) {
            for (std::size_t chunk = first; chunk < last; ++chunk)
                body(chunk, ChunkBegin(chunk, items, chunks), ChunkBegin(chunk + 1, items, chunks));
        });
    }
    _moving.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t FighterMovementSystem::SlotChunks() const {
    return _live <= _grain ? 1 : (_fighters.size() + _grain - 1) / _grain;
}

FighterMovementSystem::ContactQuery FighterMovementSystem::QueryOf(std::uint32_t slot) const {
    const Shape& shape = _shapes[slot];
    return {glm::vec2(_positions[slot]), shape.reach, shape.mask, !_uniformShapes};
}

std::uint32_t FighterMovementSystem::FirstTouching(std::uint32_t slot, std::uint32_t cell,
                                                   const ContactQuery& query, bool sortedCells) const {
    const glm::vec2 center = query.center;
    if (!ValidQuery(center, query.reach) || query.mask == 0) return NO_SLOT;
    std::uint32_t best = NO_SLOT;
    const Floats centerX = Floats{} + center.x, centerY = Floats{} + center.y;
    _grid.ForEachCellNear(cell, center, query.reach + _maxRadius, [&](FighterGrid::Records records) {
        for (std::uint32_t b = 0, blocks = records.Blocks(); b < blocks; ++b) {
            const FighterGrid::Block& block = records.blocks[b];
            if (sortedCells && block.slot[0] >= best) break;
            // The test of Touches, four shapes at a time.
            Floats x, y, radius;
            std::memcpy(&x, block.x, sizeof x);
            std::memcpy(&y, block.y, sizeof y);
            std::memcpy(&radius, block.radius, sizeof radius);
            const Floats dx = centerX - x, dy = centerY - y, reach = query.reach + radius;
            const Ints hit = dx * dx + dy * dy <= reach * reach;
            if (!(hit[0] | hit[1] | hit[2] | hit[3])) continue;
            for (int lane = 0; lane < FighterGrid::LANES; ++lane) {
                const std::uint32_t other = block.slot[lane];
                if (!hit[lane] || other == slot || other >= best) continue;
                if (query.checkLayers && !(_shapes[other].layerBit & query.mask)) continue;
                best = other;
                // In slot order the rest of the cell comes later.
                if (sortedCells) return true;
            }
        }
        return true;
    });
    return best;
}

void FighterMovementSystem::FightersInCircle(glm::vec2 center, float radius, std::uint32_t layerMask,
                                             std::vector<Fighter*>& out) const {
    out.clear();
    if (_live == 0 || layerMask == 0 || !ValidQuery(center, radius)) return;
    _grid.ForEachCell(center, radius + _maxRadius, [&](FighterGrid::Records records) {
        for (std::uint32_t i = 0; i < records.count; ++i) {
            const std::uint32_t slot = records.Slot(i);
            if (Touches(center, radius, records.Center(i), records.Radius(i)) &&
                (_shapes[slot].layerBit & layerMask))
                out.push_back(_fighters[slot]);
        }
        return true;
    });
    std::sort(out.begin(), out.end(), [](const Fighter* a, const Fighter* b) { return a->_slot < b->_slot; });
}

void FighterMovementSystem::ContactPass() {
    if (_live == 0) return;
    _contacts.resize(_fighters.size());
    // The tests run cell by cell, so that a cell and its neighbours are read once
    // for all the fighters in it. Queries only read, so they run on the workers;
    // the deaths they cause are applied below in slot order.
    const std::size_t cells = _grid.CellIndexEnd();
    const std::size_t chunks = SlotChunks() <= 1 ? 1 : std::min(cells, SlotChunks());
    if (_chunkEnemies.size() < chunks) _chunkEnemies.resize(chunks);
    _chunkCrowding.assign(chunks, 0.0);
    _cellSides.resize(cells);
    // Cells in slot order first (the tests read the neighbours' cells too), and
    // the sides each cell holds.
    RunChunks(cells, chunks, [this](std::size_t chunk, std::size_t begin, std::size_t end) {
        double crowding = 0.0;
        for (std::size_t c = begin; c < end; ++c) {
            const auto cell = static_cast<std::uint32_t>(c);
            _grid.PrefetchCellRecords(cell + CELL_PREFETCH_DISTANCE);
            _grid.SortBySlot(cell);
            const FighterGrid::Records records = _grid.CellRecords(cell);
            std::uint32_t sides = 0;
            for (std::uint32_t i = 0; i < records.count; ++i) sides |= SideBit(_shapes[records.Slot(i)].side);
            _cellSides[cell] = sides;
            const double count = records.count;
            crowding += count * count;
        }
        _chunkCrowding[chunk] = crowding;
    });
    RunChunks(cells, chunks, [this](std::size_t chunk, std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t>& enemies = _chunkEnemies[chunk];
        enemies.clear();
        const float widestReach = _maxReach + _maxRadius;
        for (std::size_t c = begin; c < end; ++c) {
            const auto cell = static_cast<std::uint32_t>(c);
            _grid.PrefetchCellRecords(cell + CELL_PREFETCH_DISTANCE);
            const FighterGrid::Records records = _grid.CellRecords(cell);
            // Where a cell and its neighbours hold one side only, whatever a test
            // finds there is a friend, and a friend's death leaves nothing else to
            // find: such tests are skipped.
            std::uint32_t sides = _cellSides[cell];
            _grid.ForEachNeighbour(cell, [&](std::uint32_t next) { sides |= _cellSides[next]; });
            const bool oneSide = (sides & (sides - 1)) == 0;
            for (std::uint32_t i = 0; i < records.count; ++i) {
                const std::uint32_t slot = records.Slot(i);
                if (oneSide && _grid.NearCellsSuffice(records.Center(i), widestReach)) {
                    _contacts[slot] = NO_SLOT;
                    continue;
                }
                // The centre is the one in the cell (the same as the slot's position),
                // and fighters of one template share their reach: no reads by slot.
                ContactQuery query{records.Center(i), _sharedShape.reach, _sharedShape.mask, false};
                if (!_uniformShapes) query = QueryOf(slot);
                const std::uint32_t found = FirstTouching(slot, cell, query, true);
                _contacts[slot] = found;
                // Most answers are fighters of the same side walking along; only an
                // enemy needs the main thread.
                if (found != NO_SLOT && _shapes[found].side != _shapes[slot].side) enemies.push_back(slot);
            }
        }
    });
    double crowding = 0.0;
    for (double share : _chunkCrowding) crowding += share;
    _crowdPerCell = static_cast<float>(crowding / static_cast<double>(_live));
    _enemyContacts.clear();
    for (std::size_t chunk = 0; chunk < chunks; ++chunk)
        _enemyContacts.insert(_enemyContacts.end(), _chunkEnemies[chunk].begin(), _chunkEnemies[chunk].end());
    std::sort(_enemyContacts.begin(), _enemyContacts.end());
    ResolveContacts();
}

// Deaths only take fighters away, so an answer stays right unless the fighter it
// names is gone; then the test is asked again against the current state. Only
// enemies and the fighters whose answer died need a look, in slot order.
void FighterMovementSystem::ResolveContacts() {
    _stale.clear();
    std::uint32_t visited = NO_SLOT;
    auto visit = [&](std::uint32_t slot) {
        if (slot == visited) return;
        visited = slot;
        VisitContact(slot);
    };
    auto visitStaleBelow = [&](std::uint32_t bound) {
        while (!_stale.empty() && _stale.front() < bound) {
            std::pop_heap(_stale.begin(), _stale.end(), std::greater<>());
            const std::uint32_t slot = _stale.back();
            _stale.pop_back();
            visit(slot);
        }
    };
    for (const std::uint32_t slot : _enemyContacts) {
        visitStaleBelow(slot);
        visit(slot);
    }
    visitStaleBelow(NO_SLOT);
    _resolving = NO_SLOT;
}

void FighterMovementSystem::VisitContact(std::uint32_t slot) {
    _resolving = slot;
    Fighter* fighter = _fighters[slot];
    std::uint32_t other = _contacts[slot];
    // A fighter killed earlier in this resolution has left.
    if (!fighter || other == NO_SLOT) return;
    if (!_fighters[other]) other = FirstTouching(slot, _grid.CellOf(slot), QueryOf(slot), false);
    if (other == NO_SLOT || _shapes[other].side == _shapes[slot].side) return;
    Fighter* enemy = _fighters[other];
    // The one whose test found the other leaves the effect.
    fighter->Die(false, false);
    enemy->Die(true, false);
}

// `dead` died while contacts were being resolved: the fighters not yet visited
// that found it must ask again. They stand within reach of it.
void FighterMovementSystem::NoteContactsOf(std::uint32_t dead) {
    const glm::vec2 center(_positions[dead]);
    const float radius = _shapes[dead].radius;
    if (!ValidQuery(center, radius)) return;  // a shape nobody can find
    _grid.ForEachCell(center, _maxReach + radius, [&](FighterGrid::Records records) {
        for (std::uint32_t i = 0; i < records.count; ++i)
            if (const std::uint32_t slot = records.Slot(i);
                slot > _resolving && slot < _contacts.size() && _contacts[slot] == dead) {
                _stale.push_back(slot);
                std::push_heap(_stale.begin(), _stale.end(), std::greater<>());
            }
        return true;
    });
}

void FighterMovementSystem::MovePass(float deltaTime) {
    _movedSlots = 0;
    if (_live == 0) return;
    const std::size_t slots = _fighters.size();

    // Fighters normally share one parent (the level); its inverse is computed once
    // so that each worker writes local values without walking the scene graph.
    Platform::Transform* sharedParent = nullptr;
    for (std::size_t i = 0; i < slots; ++i)
        if (_fighters[i]) {
            sharedParent = _transforms[i]->Parent();
            break;
        }
    glm::mat4 worldToParent(1.0f);
    glm::quat parentRotationInverse(1.0f, 0.0f, 0.0f, 0.0f);
    if (sharedParent) {
        worldToParent = glm::inverse(sharedParent->LocalToWorldMatrix());
        parentRotationInverse = glm::inverse(sharedParent->Rotation());
    }

    MovingJob job;
    job.Destinations = _destinations.data();
    job.LinearSpeeds = _speeds.data();
    job.Positions = _positions.data();
    job.Rotations = _rotations.data();
    job.DeltaTime = deltaTime;

    _crossings.resize(slots);
    _arrivals.resize(slots);
    const std::size_t chunks = SlotChunks();
    _crossingCounts.resize(chunks);
    _arrivalCounts.resize(chunks);
    RunChunks(slots, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        std::uint32_t* crossings = _crossings.data() + begin;
        std::uint32_t* arrivals = _arrivals.data() + begin;
        std::uint32_t crossed = 0, arrived = 0;
        for (std::size_t i = begin; i < end; ++i) {
            // Transforms and grid records live apart from the arrays; fetching
            // ahead hides the misses.
            if (i + 2 * PREFETCH_DISTANCE < end)
                _grid.PrefetchCell(static_cast<std::uint32_t>(i + 2 * PREFETCH_DISTANCE));
            if (i + PREFETCH_DISTANCE < end) {
                __builtin_prefetch(_transforms[i + PREFETCH_DISTANCE], 1);
                _grid.PrefetchRecord(static_cast<std::uint32_t>(i + PREFETCH_DISTANCE));
            }
            if (!_fighters[i]) continue;
            job.Execute(i);
            Platform::Transform& transform = *_transforms[i];
            const glm::vec3 position = _positions[i];
            if (transform.Parent() == sharedParent) {
                transform.SetLocalPosition(glm::vec3(worldToParent * glm::vec4(position, 1.0f)));
                transform.SetLocalRotation(parentRotationInverse * _rotations[i]);
            } else {
                transform.SetPosition(position);
                transform.SetRotation(_rotations[i]);
            }
            const auto slot = static_cast<std::uint32_t>(i);
            if (_grid.SetCenter(slot, glm::vec2(position))) crossings[crossed++] = slot;
            // Outside the tolerance circle nothing can happen on arrival (a fighter
            // with no waypoint left stands on its destination); NaN is let through.
            const glm::vec3 offset = position - _destinations[i];
            if (!(glm::dot(offset, offset) > _tolerances[i])) arrivals[arrived++] = slot;
        }
        _crossingCounts[chunk] = crossed;
        _arrivalCounts[chunk] = arrived;
    });
    _movedSlots = slots;
    ApplyCrossings();
}

void FighterMovementSystem::ApplyCrossings() {
    const std::size_t chunks = _crossingCounts.size();
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::uint32_t* crossings = _crossings.data() + ChunkBegin(chunk, _movedSlots, chunks);
        for (std::uint32_t k = 0; k < _crossingCounts[chunk]; ++k) _grid.Relist(crossings[k]);
    }
}

void FighterMovementSystem::ArrivalPass() {
    if (_movedSlots == 0) return;
    // Only fighters live at the start are visited; deaths leave holes, so the
    // fighter after one that dies is still visited.
    const std::size_t chunks = _arrivalCounts.size();
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::uint32_t* arrivals = _arrivals.data() + ChunkBegin(chunk, _movedSlots, chunks);
        for (std::uint32_t k = 0; k < _arrivalCounts[chunk]; ++k)
            if (Fighter* fighter = _fighters[arrivals[k]]) fighter->CheckDestination();
    }
}
