/*
 * Answers which registered colliders touch a circle, using a uniform grid so that a query tests
 * the neighbourhood and not every collider. Each collider has an entry with its cached world
 * shape, and the entry sits in one place: a compact grid record, the loose list (new or moved
 * since the last rebuild) or the large list (too big for a cell, or without a usable position).
 * Mutators update the entry and move it between places; Rebuild sorts everything back into cells.
 * Mutations must not overlap queries, and transform changes are seen once they are synced or
 * refreshed.
 */
#include "platform/Physics2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace Platform {

namespace {

// The top bit of a record's id marks a box, which leaves 31 bits for the entry index; mask it off
// before indexing _entries.
constexpr std::uint32_t BOX_BIT = 1u << 31;
// Colliders that may sit outside the grid before a rebuild is forced.
constexpr std::size_t LOOSE_LIMIT = 32;
// A grid never has more cells than this many per collider (plus a floor), so a
// stray collider far away cannot blow up memory; the cells grow instead.
constexpr double CELLS_PER_COLLIDER = 4.0;
// With 100 colliders the cap is this floor of 4096 cells; with 2000 it is 4 * 2000 = 8000.
constexpr double MIN_CELL_CAP = 4096.0;

// Rotation about z in radians, read from the world rotation.
float WorldAngle(const Transform& transform) { return glm::radians(transform.EulerZ()); }

glm::vec2 Rotate(glm::vec2 v, float c, float s) { return {c * v.x - s * v.y, s * v.x + c * v.y}; }

// Compares squared distances to spare a square root; circles that just touch count as overlapping.
bool CircleOverlapsCircle(glm::vec2 a, float ra, glm::vec2 b, float rb) {
    glm::vec2 d = a - b;
    float r = ra + rb;
    return d.x * d.x + d.y * d.y <= r * r;
}

bool CircleOverlapsBox(glm::vec2 center, float radius, glm::vec2 boxCenter, glm::vec2 half, float c, float s) {
    // Into the box's frame (rotate by minus its angle), then the closest point.
    glm::vec2 d = center - boxCenter;
    glm::vec2 local{c * d.x + s * d.y, -s * d.x + c * d.y};
    // A centre inside the box clamps to itself, so the gap is zero and it overlaps at any radius.
    // With half extents (1, 1) and a local centre of (3, 0) the gap is 2.
    glm::vec2 closest = glm::clamp(local, -half, half);
    glm::vec2 gap = local - closest;
    return gap.x * gap.x + gap.y * gap.y <= radius * radius;
}

// A radius of 0 is valid and tests a point. NaN fails the comparison with 0, so it is rejected
// with the negative radii.
bool ValidQuery(glm::vec2 center, float radius) {
    return std::isfinite(center.x) && std::isfinite(center.y) && radius >= 0.0f && std::isfinite(radius);
}

// Cell index along one axis, clamped into [0, size); NaN lands in cell 0.
std::int32_t AxisCell(float value, float origin, float inverseCell, std::int32_t size) {
    float cell = std::floor((value - origin) * inverseCell);
    if (!(cell >= 0.0f)) return 0;
    // The limit is checked while the value is still a float, because converting an out-of-range
    // float to an integer is undefined.
    if (cell >= static_cast<float>(size - 1)) return size - 1;
    return static_cast<std::int32_t>(cell);
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// ---- Collider2D -------------------------------------------------------------

Collider2D::~Collider2D() { Unregister(); }

void Collider2D::SetOffset(glm::vec2 offset) {
    _offset = offset;
    ShapeChanged();
}

// Scales the offset, rotates it, then adds the position: offset (1, 0) at scale 2, turned 90
// degrees at (5, 5), gives (5, 7). This reads the live transform, while queries use the copy made
// by ReadShape; keep the two formulas alike.
glm::vec2 Collider2D::WorldCenter() const {
    const Transform& transform = GetTransform();
    glm::vec3 scale = transform.LossyScale();
    float angle = WorldAngle(transform);
    glm::vec2 offset = Rotate(_offset * glm::vec2(scale), std::cos(angle), std::sin(angle));
    return glm::vec2(transform.Position()) + offset;
}

int Collider2D::Layer() const { return GetGameObject().Layer(); }

void Collider2D::OnEnable() { GetEngine().Service<Physics2D>().Register(*this); }

// Disabling, destroying and destructing each unregister; the first one clears _physics, so the
// later ones do nothing.
void Collider2D::OnDisable() { Unregister(); }

void Collider2D::OnDestroy() { Unregister(); }

// An unregistered collider needs no refresh, since Register reads the whole shape afresh.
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

// A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
// -3) becomes 1.5.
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

// The absolute value keeps the size positive when a negative scale mirrors the object.
glm::vec2 BoxCollider2D::WorldSize() const { return glm::abs(_size * glm::vec2(GetTransform().LossyScale())); }

// Half the diagonal, which encloses the box at any rotation: a 3 by 4 box gives 2.5.
float BoxCollider2D::BoundingRadius() const { return glm::length(WorldSize() * 0.5f); }

bool BoxCollider2D::OverlapsCircle(glm::vec2 center, float radius) const {
    if (!ValidQuery(center, radius)) return false;
    float angle = WorldAngle(GetTransform());
    return CircleOverlapsBox(center, radius, WorldCenter(), WorldSize() * 0.5f, std::cos(angle), std::sin(angle));
}

// ---- Physics2D --------------------------------------------------------------

Physics2D::~Physics2D() {
    // Colliders may outlive the service, and their own destructors would otherwise call back into
    // it through _physics.
    for (Entry& entry : _entries)
        if (entry.collider) {
            entry.collider->_physics = nullptr;
            entry.collider->_physicsId = UINT32_MAX;
        }
}

// Brings the grid up to date before the pass is counted, so queries inside it normally find
// nothing to rebuild. Until the destructor lowers the count, mutators trip AssertNoQuery.
Physics2D::QueryPass::QueryPass(const Physics2D& physics) : _physics(physics) {
    _physics.RebuildIfStale();
    _physics._activeQueries.fetch_add(1, std::memory_order_relaxed);
}

Physics2D::QueryPass::~QueryPass() { _physics._activeQueries.fetch_sub(1, std::memory_order_relaxed); }

void Physics2D::AssertNoQuery() const {
    assert(_activeQueries.load(std::memory_order_relaxed) == 0 && "Physics2D mutated during a query pass");
}

// Copies all that queries need out of the transform and the collider, so a query never walks the
// scene. It changes the entry alone; the caller must then place or relocate it.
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
        // For a box this is the bounding circle, used to choose between grid and large list and as
        // a cheap first test.
        entry.radius = glm::length(entry.halfExtents);
    }
    // Negated so that NaN is caught too; the cell-size and reach comparisons later then see an
    // ordinary number.
    if (!(entry.radius >= 0.0f) || !std::isfinite(entry.radius)) entry.radius = 0.0f;
    int layer = collider.Layer();
    // A layer outside 0..31 gets no bit, so no mask matches it, and the shift stays within the
    // width of the type.
    entry.layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Gives the collider an entry and a fresh order number, then leaves it loose so that it can be
// found at once without a rebuild. A collider that is registered again after being disabled ranks
// behind those that stayed.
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
    // A reused slot still carries the previous owner's state, including its place and moved flag.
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
    // Ids are reused but order numbers are not, so the pair lets Rebuild tell this registration
    // from an older one with the same id.
    _byOrder.push_back({entry.order, id});
    AddLoose(id);
    ++_count;
}

void Physics2D::Unregister(Collider2D& collider) {
    AssertNoQuery();
    if (collider._physics != this) return;
    std::uint32_t id = collider._physicsId;
    // Must run while the entry still has its place and slot, before the id is put up for reuse.
    // The item in _byOrder stays behind until Rebuild drops it.
    Take(id);
    _entries[id].collider = nullptr;
    // The id may still be queued in _moved; the cleared flag makes SyncTransforms pass over it.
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
    ReadShape(_entries[id]);
    Relocate(id);
}

// Takes the collider out of wherever it is; grid records become holes so that the
// other records keep their places.
void Physics2D::Take(std::uint32_t id) {
    Entry& entry = _entries[id];
    switch (entry.place) {
        case Place::Grid:
            // A zero layer bit matches no mask, which is what makes the record a hole.
            _records[entry.slot].layerBit = 0;
            // Holes cost every query that walks past them; clear them out in bulk.
            if (++_holes > std::max<std::size_t>(64, _count / 4)) _stale.store(true, std::memory_order_relaxed);
            break;
        case Place::Loose:
        case Place::Large: {
            std::vector<std::uint32_t>& list = entry.place == Place::Loose ? _loose : _large;
            // Fills the gap with the last id and corrects that entry's slot. This changes the
            // list's order, which is harmless because queries compare order numbers. If the entry
            // is itself the last one, the writes change nothing.
            std::uint32_t last = list.back();
            list[entry.slot] = last;
            _entries[last].slot = entry.slot;
            list.pop_back();
            break;
        }
        case Place::None: break;
    }
    entry.place = Place::None;
}

void Physics2D::AddLoose(std::uint32_t id) {
    Entry& entry = _entries[id];
    entry.place = Place::Loose;
    entry.slot = static_cast<std::uint32_t>(_loose.size());
    _loose.push_back(id);
    // The 33rd loose collider marks the grid stale; up to then queries scan the list one by one.
    if (_loose.size() > LOOSE_LIMIT) _stale.store(true, std::memory_order_relaxed);
}

// After the entry's shape or place changed: update its grid record in place when
// it stays in its cell and within the reach queries already allow, else send it
// loose until the next rebuild.
void Physics2D::Relocate(std::uint32_t id) {
    Entry& entry = _entries[id];
    if (entry.place == Place::Grid) {
        Record& record = _records[entry.slot];
        // Queries widen their search by _maxGridRadius, so a collider that outgrew it could be
        // missed from its cell. InsideGrid comes first because GridCellOf clamps outside points
        // into edge cells. The record supplies the old centre, as the entry already holds the new
        // one.
        if (entry.radius <= _maxGridRadius && InsideGrid(entry.center) &&
            GridCellOf(entry.center) == GridCellOf(record.center)) {
            record.center = entry.center;
            record.radius = entry.radius;
            record.layerBit = entry.layerBit;
            record.id = id | (entry.shape == Collider2D::Shape::Box ? BOX_BIT : 0u);
            return;
        }
    } else if (entry.place == Place::Loose) {
        return;  // loose colliders are read straight from their entry
    }
    // Reached by grid colliders that left their cell or reach, and by large ones, which may have
    // become small enough for a cell.
    Take(id);
    AddLoose(id);
}

// False for NaN, and for every point while there is no grid, since _width is then 0.
bool Physics2D::InsideGrid(glm::vec2 point) const {
    glm::vec2 local = (point - _origin) * _inverseGridCell;
    return local.x >= 0.0f && local.y >= 0.0f && local.x < static_cast<float>(_width) &&
           local.y < static_cast<float>(_height);
}

// Cells are numbered row by row: column 3 of row 2 in a grid 10 wide is 23. Call it only while the
// grid has cells.
std::uint32_t Physics2D::GridCellOf(glm::vec2 point) const {
    std::int32_t x = AxisCell(point.x, _origin.x, _inverseGridCell, _width);
    std::int32_t y = AxisCell(point.y, _origin.y, _inverseGridCell, _height);
    return static_cast<std::uint32_t>(y * _width + x);
}

// Gives the inclusive range of cells that the square around the query touches, cut to the grid.
// With cell size 1 and origin 0, centre 3.5 and reach 1.2 cover 2.3 to 4.7, so columns 2 to 4.
Physics2D::CellSpan Physics2D::SpanOf(glm::vec2 center, float reach) const {
    CellSpan span;
    if (_width == 0) return span;
    glm::vec2 low = (center - reach - _origin) * _inverseGridCell;
    glm::vec2 high = (center + reach - _origin) * _inverseGridCell;
    // Every grid record lies inside the grid, so a query beside it finds nothing there.
    if (high.x < 0.0f || high.y < 0.0f || low.x >= static_cast<float>(_width) ||
        low.y >= static_cast<float>(_height))
        return span;
    span.x0 = AxisCell(center.x - reach, _origin.x, _inverseGridCell, _width);
    span.x1 = AxisCell(center.x + reach, _origin.x, _inverseGridCell, _width);
    span.y0 = AxisCell(center.y - reach, _origin.y, _inverseGridCell, _height);
    span.y1 = AxisCell(center.y + reach, _origin.y, _inverseGridCell, _height);
    return span;
}

// Only queues the collider; queries keep seeing its old place until SyncTransforms runs. The flag
// keeps repeated moves from queueing it twice.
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
        // Skips ids unregistered since they were queued. A reused id can be queued twice, and the
        // flag cleared on the first visit skips the second.
        if (!entry.collider || !entry.moved) continue;
        entry.moved = false;
        ReadShape(entry);
        Relocate(id);
    }
    _moved.clear();
    // Also sorts loose colliders back into cells, so the queries that follow need not scan them.
    RebuildIfStale();
}

// Moves the cached shape without reading or writing the transform. The position is the owner's,
// before the collider's offset; the offset, angle and size come from the last ReadShape, so a
// rotation or scale change needs Refresh or MarkMoved.
void Physics2D::SetPosition(Collider2D& collider, glm::vec2 position) {
    AssertNoQuery();
    if (collider._physics != this) return;
    std::uint32_t id = collider._physicsId;
    Entry& entry = _entries[id];
    glm::vec2 center = position + entry.worldOffset;
    // The entry still holds the old centre, so the record is only written, never
    // read: one cache miss fewer per call.
    const bool sameCell = InsideGrid(center) && GridCellOf(center) == GridCellOf(entry.center);
    entry.center = center;
    if (entry.place == Place::Grid) {
        if (sameCell) {
            _records[entry.slot].center = center;
            return;
        }
        Take(id);
        AddLoose(id);
    }
    // Loose and large colliders are read straight from their entry.
}

void Physics2D::SetCellSize(float cellSize) {
    AssertNoQuery();
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
        Log::Error("Physics2D", fmt::format("cell size {} is not a positive number; keeping {}", cellSize, _cellSize));
        return;
    }
    _cellSize = cellSize;
    // The cell size also decides which colliders count as large, so the whole layout has to be
    // redone.
    Rebuild();
}

void Physics2D::RebuildIfStale() const {
    // Stricter than EnsureBuilt: loose colliders alone are reason enough to rebuild here.
    std::lock_guard lock(_rebuildMutex);
    // Nothing else runs on the service meanwhile (mutations and query passes are
    // the main thread's), so the cast only reaches our own caches.
    if (_stale.load(std::memory_order_relaxed) || !_loose.empty()) const_cast<Physics2D*>(this)->Rebuild();
}

void Physics2D::EnsureBuilt() const {
    // The acquire load pairs with the release store at the end of Rebuild, so a thread that reads
    // false also sees the finished arrays. The second check under the lock keeps threads that saw
    // a stale grid together from rebuilding it in turn.
    if (!_stale.load(std::memory_order_acquire)) return;
    std::lock_guard lock(_rebuildMutex);
    if (_stale.load(std::memory_order_relaxed)) const_cast<Physics2D*>(this)->Rebuild();
}

// Drops dead registrations, fits a grid around the colliders that belong in cells, then lays out
// their records cell by cell. All places and slots are assigned anew, so earlier slots and record
// pointers are invalid afterwards.
void Physics2D::Rebuild() {
    // Live colliders in registration order; stale items (freed or reused slots) go.
    std::erase_if(_byOrder, [this](const OrderedId& item) {
        const Entry& entry = _entries[item.id];
        return !entry.collider || entry.order != item.order;
    });

    // Bounds of the colliders that belong in cells.
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    for (const OrderedId& item : _byOrder) {
        const Entry& entry = _entries[item.id];
        // Must match the test that sends colliders to the large list below; otherwise a record
        // could lie outside these bounds.
        if (entry.radius > _cellSize || !Finite(entry.center)) continue;
        low = glm::min(low, entry.center);
        high = glm::max(high, entry.center);
    }
    _gridCell = _cellSize;
    _width = _height = 0;
    // The bounds start inside out, so this is false when no collider qualified and no grid is
    // made.
    if (low.x <= high.x) {
        double cap = std::max(MIN_CELL_CAP, CELLS_PER_COLLIDER * static_cast<double>(_byOrder.size()));
        double spanX = static_cast<double>(high.x) - low.x, spanY = static_cast<double>(high.y) - low.y;
        double cell = _cellSize;
        // A span of 1000 by 1000 at cell size 1 would need 1002 * 1002 cells; with a cap of 4096
        // the cell grows to 1000 / (64 - 2), about 16.1, which makes 64 by 64.
        if ((spanX / cell + 2.0) * (spanY / cell + 2.0) > cap)
            cell = std::max(cell, std::max(spanX, spanY) / (std::sqrt(cap) - 2.0));
        // Edges on multiples of the cell; one spare cell on the high side holds the
        // colliders exactly on the bound.
        double originX = std::floor(low.x / cell) * cell, originY = std::floor(low.y / cell) * cell;
        // With cell 2 and bounds 3 to 9 the origin is 2 and the width floor(7 / 2) + 2 = 5: four
        // cells up to the one holding 9, and the spare.
        double width = std::floor((high.x - originX) / cell) + 2.0, height = std::floor((high.y - originY) / cell) + 2.0;
        // The grid's corner must itself be a float: near the end of the range it would
        // round to infinity and send every query to the wrong cell.
        const double lowest = std::numeric_limits<float>::lowest();
        // Infinite or NaN results fail these comparisons, and the limit on the product keeps both
        // sizes within 32-bit range for the casts below.
        if (cell <= std::numeric_limits<float>::max() && originX >= lowest && originY >= lowest && width >= 1.0 &&
            height >= 1.0 && width * height <= 2.0 * cap + 16.0) {
            _gridCell = static_cast<float>(cell);
            low = glm::vec2(static_cast<float>(originX), static_cast<float>(originY));
            _width = static_cast<std::int32_t>(width);
            _height = static_cast<std::int32_t>(height);
        }
    }
    // Without a grid (nothing placed, or coordinates beyond any sane range) every
    // collider is tested by every query.
    if (_width == 0) low = glm::vec2(0.0f);
    _inverseGridCell = 1.0f / _gridCell;
    _origin = low;

    // Counting sort into cells; stable, so each cell stays in registration order.
    const std::size_t cellCount = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    // One more element than cells: the records of cell c run from _cellStart[c] up to _cellStart[c
    // + 1], the last cell included.
    _cellStart.assign(cellCount + 1, 0);
    _scratchCells.resize(_byOrder.size());
    _large.clear();
    _loose.clear();
    _maxGridRadius = 0.0f;
    std::size_t gridded = 0;
    for (std::size_t i = 0; i < _byOrder.size(); ++i) {
        std::uint32_t id = _byOrder[i].id;
        Entry& entry = _entries[id];
        if (entry.radius > _cellSize || !Finite(entry.center) || cellCount == 0) {
            _scratchCells[i] = UINT32_MAX;
            entry.place = Place::Large;
            entry.slot = static_cast<std::uint32_t>(_large.size());
            _large.push_back(id);
            continue;
        }
        std::uint32_t cell = GridCellOf(entry.center);
        _scratchCells[i] = cell;
        // Counted one place ahead so that the running sum turns counts into starts: cells holding
        // 2, 0 and 3 give 0, 2, 0, 3 and then 0, 2, 2, 5.
        ++_cellStart[cell + 1];
        ++gridded;
        // Records are filed by centre alone, so queries must reach this much further to find those
        // that extend over a cell's edge.
        _maxGridRadius = std::max(_maxGridRadius, entry.radius);
    }
    for (std::size_t c = 0; c < cellCount; ++c) _cellStart[c + 1] += _cellStart[c];
    _records.resize(gridded);
    // Reuse the counts as write cursors, then restore them from the next cell's start.
    for (std::size_t i = 0; i < _byOrder.size(); ++i) {
        std::uint32_t cell = _scratchCells[i];
        if (cell == UINT32_MAX) continue;
        std::uint32_t id = _byOrder[i].id;
        Entry& entry = _entries[id];
        std::uint32_t at = _cellStart[cell]++;
        Record& record = _records[at];
        record.center = entry.center;
        record.radius = entry.radius;
        record.layerBit = entry.layerBit;
        record.collider = entry.collider;
        // The position in registration order, comparable between records without reading their
        // entries. It holds until the next rebuild, as holes do not shift the others.
        record.rank = static_cast<std::uint32_t>(i);
        record.id = id | (entry.shape == Collider2D::Shape::Box ? BOX_BIT : 0u);
        entry.place = Place::Grid;
        entry.slot = at;
    }
    // Each cursor has ended at the next cell's start, so shifting by one restores the table: 2, 2,
    // 5, 5 becomes 0, 2, 2, 5. Going downwards reads each value before it is overwritten.
    for (std::size_t c = cellCount; c > 0; --c) _cellStart[c] = _cellStart[c - 1];
    if (cellCount > 0) _cellStart[0] = 0;
    _holes = 0;
    _stale.store(false, std::memory_order_release);
}

bool Physics2D::Overlaps(const Entry& entry, glm::vec2 center, float radius) const {
    if (entry.shape == Collider2D::Shape::Circle) return CircleOverlapsCircle(center, radius, entry.center, entry.radius);
    return CircleOverlapsBox(center, radius, entry.center, entry.halfExtents, entry.cosAngle, entry.sinAngle);
}

bool Physics2D::RecordOverlaps(const Record& record, glm::vec2 center, float radius) const {
    // The bounding circle in the record settles circles and rejects distant boxes; the entry is
    // read only for boxes that pass.
    if (!CircleOverlapsCircle(center, radius, record.center, record.radius)) return false;
    if (!(record.id & BOX_BIT)) return true;
    const Entry& entry = _entries[record.id & ~BOX_BIT];
    return CircleOverlapsBox(center, radius, record.center, entry.halfExtents, entry.cosAngle, entry.sinAngle);
}

// Calls visit for each overlapping collider, without regard to layer masks or registration order;
// both are left to the caller.
template <class Visit>
void Physics2D::ForEachCandidate(glm::vec2 center, float radius, Visit&& visit) const {
    // With query radius 1 and a largest radius of 0.5, a collider centred 1.4 away overlaps though
    // its centre is outside the circle; the reach of 1.5 covers its cell.
    CellSpan span = SpanOf(center, radius + _maxGridRadius);
    for (std::int32_t y = span.y0; y <= span.y1; ++y) {
        // A row of cells is one run of records.
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
        // Cells of a row are adjacent in _records, so one pass from the first column's start to
        // the last column's end covers them, empty cells included.
        const Record* begin = _records.data() + _cellStart[row + static_cast<std::size_t>(span.x0)];
        const Record* end = _records.data() + _cellStart[row + static_cast<std::size_t>(span.x1) + 1];
        for (const Record* record = begin; record != end; ++record)
            if (record->layerBit && RecordOverlaps(*record, center, radius)) visit(_entries[record->id & ~BOX_BIT]);
    }
    for (std::uint32_t id : _loose)
        if (Overlaps(_entries[id], center, radius)) visit(_entries[id]);
    for (std::uint32_t id : _large)
        if (Overlaps(_entries[id], center, radius)) visit(_entries[id]);
}

// Returns the earliest registered match, so the answer does not depend on how the colliders are
// laid out. Null means no match, an empty mask or an invalid circle.
Collider2D* Physics2D::OverlapCircle(glm::vec2 center, float radius, std::uint32_t layerMask,
                                     const Collider2D* ignore) const {
    if (!ValidQuery(center, radius) || layerMask == 0) return nullptr;
    EnsureBuilt();
#ifndef NDEBUG
    // Debug builds count each single query as well, so a mutation during it trips the assert.
    _activeQueries.fetch_add(1, std::memory_order_relaxed);
#endif

    // Grid cells: each run is in registration order, so the first hit of a run is
    // its best and a run is left as soon as it reaches the best rank so far.
    std::uint32_t bestRank = UINT32_MAX;
    const Record* bestRecord = nullptr;
    CellSpan span = SpanOf(center, radius + _maxGridRadius);
    const Record* records = _records.data();
    for (std::int32_t y = span.y0; y <= span.y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
        for (std::int32_t x = span.x0; x <= span.x1; ++x) {
            const std::size_t cell = row + static_cast<std::size_t>(x);
            const Record* end = records + _cellStart[cell + 1];
            for (const Record* record = records + _cellStart[cell]; record != end; ++record) {
                // Ranks rise within a cell, so nothing further in this run can beat the best found
                // so far.
                if (record->rank >= bestRank) break;
                if (!(record->layerBit & layerMask) || record->collider == ignore) continue;
                if (!RecordOverlaps(*record, center, radius)) continue;
                bestRank = record->rank;
                bestRecord = record;
                break;
            }
        }
    }

    Collider2D* best = bestRecord ? bestRecord->collider : nullptr;
    if (!_loose.empty() || !_large.empty()) {
        // Loose and large colliders compare by their full registration order.
        std::uint64_t bestOrder = bestRecord ? _entries[bestRecord->id & ~BOX_BIT].order : UINT64_MAX;
        auto consider = [&](const std::vector<std::uint32_t>& ids) {
            for (std::uint32_t id : ids) {
                const Entry& entry = _entries[id];
                // These lists are not sorted, so every id is looked at; the cheap order and mask
                // checks come before the overlap test.
                if (entry.order >= bestOrder || !(entry.layerBit & layerMask) || entry.collider == ignore) continue;
                if (!Overlaps(entry, center, radius)) continue;
                bestOrder = entry.order;
                best = entry.collider;
            }
        };
        consider(_loose);
        consider(_large);
    }
#ifndef NDEBUG
    _activeQueries.fetch_sub(1, std::memory_order_relaxed);
#endif
    return best;
}

void Physics2D::OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask,
                                 std::vector<Collider2D*>& out, const Collider2D* ignore) const {
    // Cleared before the checks, so an invalid query leaves an empty result and not the previous
    // one.
    out.clear();
    if (!ValidQuery(center, radius) || layerMask == 0) return;
    EnsureBuilt();
#ifndef NDEBUG
    _activeQueries.fetch_add(1, std::memory_order_relaxed);
#endif
    ForEachCandidate(center, radius, [&](const Entry& entry) {
        if (!(entry.layerBit & layerMask) || entry.collider == ignore) return;
        out.push_back(entry.collider);
    });
    // Candidates arrive by row and then by list, so sorting by order number makes the result
    // independent of the layout. Order numbers are unique, so there are no ties.
    std::sort(out.begin(), out.end(), [this](const Collider2D* a, const Collider2D* b) {
        return _entries[a->_physicsId].order < _entries[b->_physicsId].order;
    });
#ifndef NDEBUG
    _activeQueries.fetch_sub(1, std::memory_order_relaxed);
#endif
}

}  // namespace Platform
