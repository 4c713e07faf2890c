#include "battlefield/FighterMovement.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "battlefield/Fighter.h"
#include "platform/Engine.h"
#include "platform/JobSystem.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "platform/Transform.h"

std::atomic<int> FighterMovementSystem::_moving{0};

namespace {
constexpr std::size_t PREFETCH_DISTANCE = 8;
constexpr float CELL_SIZE_PER_RADIUS = 6.0f;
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

FighterMovementSystem::FighterMovementSystem() = default;

// OnDestroy has already let go of the fighters; by now they may be gone, so only
// the buffers are dropped.
FighterMovementSystem::~FighterMovementSystem() = default;

void FighterMovementSystem::Awake() {
    _physics = &GetEngine().Service<Platform::Physics2D>();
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
        _fighters.push_back(&fighter);
        _transforms.push_back(&transform);
        _colliders.push_back(fighter.Collider());
        _positions.push_back(transform.Position());
        _rotations.push_back(transform.Rotation());
        _destinations.emplace_back(0.0f);
        _speeds.push_back(0.0f);
        _radii.push_back(0.0f);
        _tolerances.push_back(0.0f);
        _masks.push_back(0);
        fighter._movement = this;
        fighter._slot = slot;
        ++_live;
    } else {
        // Started again while tracked: keep the slot, take the new life's values.
        _positions[slot] = transform.Position();
        _rotations[slot] = transform.Rotation();
    }
    _destinations[slot] = fighter.GetWaypoint();
    _speeds[slot] = fighter.Speed();
    _radii[slot] = fighter.ContactRadius();
    const float tolerance = Fighter::DISTANCE_TOLERANCE * transform.LocalScale().x;
    _tolerances[slot] = tolerance * tolerance;
    _masks[slot] = fighter.Settings().enemyLayerMask;
    if (_radii[slot] > _contactReach) {
        _contactReach = _radii[slot];
        _cellSizeDirty = true;
    }
    // Its scale was set after the collider registered; re-read the shape.
    if (Platform::Collider2D* collider = fighter.Collider(); collider && collider->IsRegistered())
        _physics->MarkMoved(*collider);
}

void FighterMovementSystem::Remove(Fighter& fighter) {
    assert(!IsMoving() && "fighters must not be removed during the movement pass");
    if (fighter._movement != this) return;
    // The slot stays as a hole until the end of the frame so that passes in
    // progress keep their indices.
    _fighters[fighter._slot] = nullptr;
    fighter._movement = nullptr;
    fighter._slot = UINT32_MAX;
    --_live;
    _dirty = true;
}

void FighterMovementSystem::ClearFighters() {
    for (Fighter* fighter : _fighters)
        if (fighter) {
            fighter->_movement = nullptr;
            fighter->_slot = UINT32_MAX;
        }
    _fighters.clear();
    _transforms.clear();
    _colliders.clear();
    _positions.clear();
    _rotations.clear();
    _destinations.clear();
    _speeds.clear();
    _radii.clear();
    _tolerances.clear();
    _masks.clear();
    _live = 0;
    _dirty = false;
}

void FighterMovementSystem::Compact() {
    if (!_dirty) return;
    std::size_t write = 0;
    for (std::size_t read = 0; read < _fighters.size(); ++read) {
        Fighter* fighter = _fighters[read];
        if (!fighter) continue;
        if (write != read) {
            _fighters[write] = fighter;
            _transforms[write] = _transforms[read];
            _colliders[write] = _colliders[read];
            _positions[write] = _positions[read];
            _rotations[write] = _rotations[read];
            _destinations[write] = _destinations[read];
            _speeds[write] = _speeds[read];
            _radii[write] = _radii[read];
            _tolerances[write] = _tolerances[read];
            _masks[write] = _masks[read];
            fighter->_slot = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    // Shrinking keeps the capacity, so a warm battle allocates nothing here.
    _fighters.resize(write);
    _transforms.resize(write);
    _colliders.resize(write);
    _positions.resize(write);
    _rotations.resize(write);
    _destinations.resize(write);
    _speeds.resize(write);
    _radii.resize(write);
    _tolerances.resize(write);
    _masks.resize(write);
    _dirty = false;
}

void FighterMovementSystem::Step(float deltaTime) {
    if (!_physics) Awake();
    Compact();
    ContactPass();
    MovePass(deltaTime);
    WriteBack();
    ArrivalPass();
    Compact();
}

void FighterMovementSystem::ContactPass() {
    const std::size_t count = _fighters.size();
    if (count == 0) return;
    if (_cellSizeDirty) {
        // Cells of about three query reaches (own radius plus a neighbour's) measured
        // fastest for crowds: smaller ones cost more cell visits and more crossings
        // per frame, larger ones more records per query.
        _physics->SetCellSize(CELL_SIZE_PER_RADIUS * _contactReach);
        _cellSizeDirty = false;
    }
    _physics->SyncTransforms();
    _contacts.resize(count);
    {
        // Queries only read the broadphase, so they run on the workers; the deaths
        // they cause are applied below in list order.
        Platform::Physics2D::QueryPass queries(*_physics);
        const Platform::Physics2D& physics = *_physics;
        _jobs->ParallelFor(count, _grain, [this, &physics](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                Fighter* fighter = _fighters[i];
                Platform::Collider2D* found =
                    fighter ? physics.OverlapCircle(glm::vec2(_positions[i]), _radii[i], _masks[i], _colliders[i])
                            : nullptr;
                // Most answers are fighters of the same side walking along; telling
                // them apart here keeps that lookup off the main thread.
                const Fighter* other = found ? Fighter::Of(found) : nullptr;
                _contacts[i] = {found, other && other->Owner() != fighter->Owner()};
            }
        });
    }
    // Deaths only remove colliders, so an answer stays right unless the collider it
    // names is gone; then ask again against the current state. Until the first
    // collider leaves, no answer can be stale and only enemies need a look.
    const std::size_t registered = _physics->ColliderCount();
    bool anyLeft = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Contact contact = _contacts[i];
        if (!contact.found || (!contact.enemy && !anyLeft)) continue;
        // A dead fighter has left the list, so a slot still filled is alive.
        Fighter* fighter = _fighters[i];
        if (!fighter) continue;
        bool killed = false;
        if (!contact.found->IsRegistered())
            killed = fighter->ResolveContact(
                _physics->OverlapCircle(glm::vec2(_positions[i]), _radii[i], _masks[i], _colliders[i]));
        else if (contact.enemy)
            killed = fighter->ResolveContact(contact.found);
        anyLeft = anyLeft || killed || _physics->ColliderCount() != registered;
    }
}

void FighterMovementSystem::MovePass(float deltaTime) {
    const std::size_t count = _fighters.size();
    if (count == 0) return;

    // Fighters normally share one parent (the level); its inverse is computed once
    // so that each worker writes local values without walking the scene graph.
    Platform::Transform* sharedParent = nullptr;
    for (std::size_t i = 0; i < count; ++i)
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

    _moving.fetch_add(1, std::memory_order_relaxed);
    _jobs->ParallelFor(count, _grain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Transforms live apart from the arrays; fetching ahead hides the miss.
            if (i + PREFETCH_DISTANCE < end) __builtin_prefetch(_transforms[i + PREFETCH_DISTANCE], 1);
            if (!_fighters[i]) continue;
            job.Execute(i);
            Platform::Transform& transform = *_transforms[i];
            if (transform.Parent() == sharedParent) {
                transform.SetLocalPosition(glm::vec3(worldToParent * glm::vec4(_positions[i], 1.0f)));
                transform.SetLocalRotation(parentRotationInverse * _rotations[i]);
            } else {
                transform.SetPosition(_positions[i]);
                transform.SetRotation(_rotations[i]);
            }
        }
    });
    _moving.fetch_sub(1, std::memory_order_relaxed);
}

void FighterMovementSystem::WriteBack() {
    const std::size_t count = _fighters.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Colliders live apart from the arrays; fetching ahead hides the miss.
        if (i + PREFETCH_DISTANCE < count) __builtin_prefetch(_colliders[i + PREFETCH_DISTANCE]);
        if (_fighters[i] && _colliders[i]) _physics->SetPosition(*_colliders[i], glm::vec2(_positions[i]));
    }
}

void FighterMovementSystem::ArrivalPass() {
    // Only the fighters live at the start are visited; deaths leave holes, so the
    // fighter after one that dies is still visited.
    const std::size_t count = _fighters.size();
    for (std::size_t i = 0; i < count; ++i) {
        Fighter* fighter = _fighters[i];
        if (!fighter) continue;
        // Outside the tolerance circle nothing can happen (a fighter with no
        // waypoint left stands on its destination), so skip the call.
        const glm::vec3 offset = _positions[i] - _destinations[i];
        if (glm::dot(offset, offset) > _tolerances[i]) continue;
        fighter->CheckDestination();
    }
}
