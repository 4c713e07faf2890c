#include "platform/Physics2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace Platform {

namespace {

constexpr float MAX_CELL_COORD = 1.0e9f;

// Rotation about z in radians, read from the world rotation.
float WorldAngle(const Transform& transform) { return glm::radians(transform.EulerZ()); }

glm::vec2 Rotate(glm::vec2 v, float c, float s) { return {c * v.x - s * v.y, s * v.x + c * v.y}; }

bool CircleOverlapsCircle(glm::vec2 a, float ra, glm::vec2 b, float rb) {
    glm::vec2 d = a - b;
    float r = ra + rb;
    return d.x * d.x + d.y * d.y <= r * r;
}

bool CircleOverlapsBox(glm::vec2 center, float radius, glm::vec2 boxCenter, glm::vec2 half, float c, float s) {
    // Into the box's frame (rotate by minus its angle), then the closest point.
    glm::vec2 d = center - boxCenter;
    glm::vec2 local{c * d.x + s * d.y, -s * d.x + c * d.y};
    glm::vec2 closest = glm::clamp(local, -half, half);
    glm::vec2 gap = local - closest;
    return gap.x * gap.x + gap.y * gap.y <= radius * radius;
}

bool ValidQuery(glm::vec2 center, float radius) {
    return std::isfinite(center.x) && std::isfinite(center.y) && radius >= 0.0f && std::isfinite(radius);
}

std::int32_t CellCoord(float value, float inverseCell) {
    float cell = std::floor(value * inverseCell);
    if (!(cell == cell)) return 0;  // NaN positions land in one harmless cell
    return static_cast<std::int32_t>(std::clamp(cell, -MAX_CELL_COORD, MAX_CELL_COORD));
}

std::uint64_t CellKey(std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

}  // namespace

// ---- Collider2D -------------------------------------------------------------

Collider2D::~Collider2D() { Unregister(); }

void Collider2D::SetOffset(glm::vec2 offset) {
    _offset = offset;
    ShapeChanged();
}

glm::vec2 Collider2D::WorldCenter() const {
    const Transform& transform = GetTransform();
    glm::vec3 scale = transform.LossyScale();
    float angle = WorldAngle(transform);
    glm::vec2 offset = Rotate(_offset * glm::vec2(scale), std::cos(angle), std::sin(angle));
    return glm::vec2(transform.Position()) + offset;
}

int Collider2D::Layer() const { return GetGameObject().Layer(); }

void Collider2D::OnEnable() { GetEngine().Service<Physics2D>().Register(*this); }

void Collider2D::OnDisable() { Unregister(); }

void Collider2D::OnDestroy() { Unregister(); }

void Collider2D::ShapeChanged() {
    if (_physics) _physics->Refresh(*this);
}

void Collider2D::Unregister() {
    if (_physics) _physics->Unregister(*this);
}

CircleCollider2D::CircleCollider2D(float radius, glm::vec2 offset) : Collider2D(Shape::Circle), _radius(radius) {
    SetOffset(offset);
}

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

float CircleCollider2D::WorldRadius() const {
    glm::vec3 scale = GetTransform().LossyScale();
    return _radius * std::max(std::abs(scale.x), std::abs(scale.y));
}

float CircleCollider2D::BoundingRadius() const { return WorldRadius(); }

bool CircleCollider2D::OverlapsCircle(glm::vec2 center, float radius) const {
    return ValidQuery(center, radius) && CircleOverlapsCircle(center, radius, WorldCenter(), WorldRadius());
}

BoxCollider2D::BoxCollider2D(glm::vec2 size, glm::vec2 offset) : Collider2D(Shape::Box), _size(size) {
    SetOffset(offset);
}

void BoxCollider2D::SetSize(glm::vec2 size) {
    _size = size;
    ShapeChanged();
}

glm::vec2 BoxCollider2D::WorldSize() const { return glm::abs(_size * glm::vec2(GetTransform().LossyScale())); }

float BoxCollider2D::BoundingRadius() const { return glm::length(WorldSize() * 0.5f); }

bool BoxCollider2D::OverlapsCircle(glm::vec2 center, float radius) const {
    if (!ValidQuery(center, radius)) return false;
    float angle = WorldAngle(GetTransform());
    return CircleOverlapsBox(center, radius, WorldCenter(), WorldSize() * 0.5f, std::cos(angle), std::sin(angle));
}

// ---- Physics2D --------------------------------------------------------------

Physics2D::~Physics2D() {
    for (Entry& entry : _entries)
        if (entry.collider) {
            entry.collider->_physics = nullptr;
            entry.collider->_physicsId = UINT32_MAX;
        }
}

Physics2D::QueryPass::QueryPass(const Physics2D& physics) : _physics(physics) {
    _physics._activeQueries.fetch_add(1, std::memory_order_relaxed);
}

Physics2D::QueryPass::~QueryPass() { _physics._activeQueries.fetch_sub(1, std::memory_order_relaxed); }

void Physics2D::AssertNoQuery() const {
    assert(_activeQueries.load(std::memory_order_relaxed) == 0 && "Physics2D mutated during a query pass");
}

std::uint64_t Physics2D::CellOf(glm::vec2 point) const {
    return CellKey(CellCoord(point.x, _inverseCellSize), CellCoord(point.y, _inverseCellSize));
}

void Physics2D::ReadShape(Entry& entry) const {
    Collider2D& collider = *entry.collider;
    const Transform& transform = collider.GetTransform();
    glm::vec2 scale = glm::vec2(transform.LossyScale());
    float angle = WorldAngle(transform);
    entry.cosAngle = std::cos(angle);
    entry.sinAngle = std::sin(angle);
    entry.worldOffset = Rotate(collider._offset * scale, entry.cosAngle, entry.sinAngle);
    entry.center = glm::vec2(transform.Position()) + entry.worldOffset;
    entry.shape = collider._shape;
    if (entry.shape == Collider2D::Shape::Circle) {
        entry.radius = static_cast<CircleCollider2D&>(collider).Radius() * std::max(std::abs(scale.x), std::abs(scale.y));
        entry.halfExtents = glm::vec2(0.0f);
    } else {
        entry.halfExtents = glm::abs(static_cast<BoxCollider2D&>(collider).Size() * scale) * 0.5f;
        entry.radius = glm::length(entry.halfExtents);
    }
    if (!(entry.radius >= 0.0f) || !std::isfinite(entry.radius)) entry.radius = 0.0f;
    int layer = collider.Layer();
    entry.layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

void Physics2D::Register(Collider2D& collider) {
    AssertNoQuery();
    if (collider._physics) return;
    std::uint32_t id;
    if (!_free.empty()) {
        id = _free.back();
        _free.pop_back();
    } else {
        id = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back();
    }
    Entry& entry = _entries[id];
    entry = Entry{};
    entry.collider = &collider;
    entry.order = _nextOrder++;
    ReadShape(entry);
    int layer = collider.Layer();
    if (layer < 0 || layer > 31)
        Log::Warning("Physics2D", fmt::format("collider on '{}' has layer {} outside 0..31; no mask finds it",
                                              collider.GetGameObject().Name(), layer));
    collider._physics = this;
    collider._physicsId = id;
    Insert(id);
    ++_count;
}

void Physics2D::Unregister(Collider2D& collider) {
    AssertNoQuery();
    if (collider._physics != this) return;
    std::uint32_t id = collider._physicsId;
    Remove(id);
    _entries[id].collider = nullptr;
    _entries[id].moved = false;
    _free.push_back(id);
    collider._physics = nullptr;
    collider._physicsId = UINT32_MAX;
    --_count;
}

void Physics2D::Refresh(Collider2D& collider) {
    AssertNoQuery();
    if (collider._physics != this) return;
    std::uint32_t id = collider._physicsId;
    Remove(id);
    ReadShape(_entries[id]);
    Insert(id);
}

void Physics2D::Insert(std::uint32_t id) {
    Entry& entry = _entries[id];
    entry.large = entry.radius > _cellSize;
    if (entry.large) {
        entry.cellSlot = static_cast<std::uint32_t>(_large.size());
        _large.push_back(id);
        return;
    }
    _maxSmallRadius = std::max(_maxSmallRadius, entry.radius);
    entry.cell = CellOf(entry.center);
    std::vector<std::uint32_t>& cell = _cells[entry.cell];
    entry.cellSlot = static_cast<std::uint32_t>(cell.size());
    cell.push_back(id);
}

void Physics2D::Remove(std::uint32_t id) {
    Entry& entry = _entries[id];
    std::vector<std::uint32_t>& list = entry.large ? _large : _cells[entry.cell];
    std::uint32_t last = list.back();
    list[entry.cellSlot] = last;
    _entries[last].cellSlot = entry.cellSlot;
    list.pop_back();
}

void Physics2D::MarkMoved(Collider2D& collider) {
    AssertNoQuery();
    if (collider._physics != this) return;
    Entry& entry = _entries[collider._physicsId];
    if (entry.moved) return;
    entry.moved = true;
    _moved.push_back(collider._physicsId);
}

void Physics2D::SyncTransforms() {
    AssertNoQuery();
    for (std::uint32_t id : _moved) {
        Entry& entry = _entries[id];
        if (!entry.collider || !entry.moved) continue;
        entry.moved = false;
        Remove(id);
        ReadShape(entry);
        Insert(id);
    }
    _moved.clear();
}

void Physics2D::SetPosition(Collider2D& collider, glm::vec2 position) {
    AssertNoQuery();
    if (collider._physics != this) return;
    std::uint32_t id = collider._physicsId;
    Entry& entry = _entries[id];
    entry.center = position + entry.worldOffset;
    if (entry.large) return;
    std::uint64_t cell = CellOf(entry.center);
    if (cell == entry.cell) return;
    Remove(id);
    Insert(id);
}

void Physics2D::SetCellSize(float cellSize) {
    AssertNoQuery();
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
        Log::Error("Physics2D", fmt::format("cell size {} is not a positive number; keeping {}", cellSize, _cellSize));
        return;
    }
    _cellSize = cellSize;
    _inverseCellSize = 1.0f / cellSize;
    _maxSmallRadius = 0.0f;
    _cells.clear();
    _large.clear();
    for (std::uint32_t id = 0; id < _entries.size(); ++id)
        if (_entries[id].collider) Insert(id);
}

bool Physics2D::Overlaps(const Entry& entry, glm::vec2 center, float radius) const {
    if (entry.shape == Collider2D::Shape::Circle) return CircleOverlapsCircle(center, radius, entry.center, entry.radius);
    return CircleOverlapsBox(center, radius, entry.center, entry.halfExtents, entry.cosAngle, entry.sinAngle);
}

template <class Visit>
void Physics2D::ForEachCandidate(glm::vec2 center, float radius, Visit&& visit) const {
    float reach = radius + _maxSmallRadius;
    std::int32_t x0 = CellCoord(center.x - reach, _inverseCellSize);
    std::int32_t x1 = CellCoord(center.x + reach, _inverseCellSize);
    std::int32_t y0 = CellCoord(center.y - reach, _inverseCellSize);
    std::int32_t y1 = CellCoord(center.y + reach, _inverseCellSize);
    double span = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
    if (span > static_cast<double>(_cells.size())) {
        // A query wider than the occupied grid: walking the cells is cheaper.
        for (const auto& [key, cell] : _cells)
            for (std::uint32_t id : cell) visit(_entries[id]);
    } else {
        for (std::int32_t x = x0; x <= x1; ++x)
            for (std::int32_t y = y0; y <= y1; ++y) {
                auto found = _cells.find(CellKey(x, y));
                if (found == _cells.end()) continue;
                for (std::uint32_t id : found->second) visit(_entries[id]);
            }
    }
    for (std::uint32_t id : _large) visit(_entries[id]);
}

Collider2D* Physics2D::OverlapCircle(glm::vec2 center, float radius, std::uint32_t layerMask,
                                     const Collider2D* ignore) const {
    if (!ValidQuery(center, radius) || layerMask == 0) return nullptr;
#ifndef NDEBUG
    QueryPass pass(*this);
#endif
    const Entry* best = nullptr;
    ForEachCandidate(center, radius, [&](const Entry& entry) {
        if (!(entry.layerBit & layerMask) || entry.collider == ignore) return;
        if (best && entry.order >= best->order) return;
        if (Overlaps(entry, center, radius)) best = &entry;
    });
    return best ? best->collider : nullptr;
}

void Physics2D::OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask,
                                 std::vector<Collider2D*>& out, const Collider2D* ignore) const {
    out.clear();
    if (!ValidQuery(center, radius) || layerMask == 0) return;
#ifndef NDEBUG
    QueryPass pass(*this);
#endif
    ForEachCandidate(center, radius, [&](const Entry& entry) {
        if (!(entry.layerBit & layerMask) || entry.collider == ignore) return;
        if (Overlaps(entry, center, radius)) out.push_back(entry.collider);
    });
    std::sort(out.begin(), out.end(), [this](const Collider2D* a, const Collider2D* b) {
        return _entries[a->_physicsId].order < _entries[b->_physicsId].order;
    });
}

}  // namespace Platform
