#pragma once
// 2D overlap queries over circle and box colliders on layers, served by a uniform
// grid so that the contact test of a hundred thousand fighters stays cheap.
//
// Colliders register with the engine's Physics2D service when they become active
// and enabled and leave it when disabled or destroyed, so the service never holds a
// dangling pointer. The service keeps its own copy of every collider's world shape;
// it is refreshed from the Transform by MarkMoved + SyncTransforms, or written
// directly by SetPosition (the movement pass's fast path, no scene-graph walk).
//
// Threads: queries (OverlapCircle, OverlapCircleAll) only read and may run at the
// same time from many workers, as long as nothing mutates the service meanwhile
// (registration, SetPosition, MarkMoved, SyncTransforms, SetCellSize, shape edits).
// Debug builds assert this; mutations belong to the main thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace Platform {

class Engine;
class Physics2D;

class Collider2D : public Component {
public:
    enum class Shape : std::uint8_t { Circle, Box };

    ~Collider2D() override;

    Shape GetShape() const { return _shape; }
    // Local offset of the shape's centre from the object's origin.
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset);

    // Centre in world space: the transform applied to the offset (xy).
    glm::vec2 WorldCenter() const;
    // Radius of a circle around WorldCenter that holds the whole shape.
    virtual float BoundingRadius() const = 0;
    // Exact test against a circle given in world space.
    virtual bool OverlapsCircle(glm::vec2 center, float radius) const = 0;

    // Layer of the owning object, 0 to 31.
    int Layer() const;
    bool IsRegistered() const { return _physics != nullptr; }

    // The gameplay object this collider stands for, so a query's answer leads to it
    // without a component search. `kind` names the type behind `data`; asking with
    // another kind gives null, so a collider of some other owner is never misread.
    void SetUserData(void* data, const void* kind) {
        _userData = data;
        _userKind = data ? kind : nullptr;
    }
    void* UserData(const void* kind) const { return kind && kind == _userKind ? _userData : nullptr; }

protected:
    explicit Collider2D(Shape shape) : _shape(shape) { SetTicks(false, false); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Tells the service that the shape changed.
    void ShapeChanged();

private:
    friend class Physics2D;
    void Unregister();

    Shape _shape;
    glm::vec2 _offset{0.0f};
    Physics2D* _physics = nullptr;
    std::uint32_t _physicsId = UINT32_MAX;
    void* _userData = nullptr;
    const void* _userKind = nullptr;
};

class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f, glm::vec2 offset = glm::vec2(0.0f));

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Radius in world space (scaled by the larger of the x and y scale).
    float WorldRadius() const;

    float BoundingRadius() const override;
    bool OverlapsCircle(glm::vec2 center, float radius) const override;

private:
    float _radius;
};

// A rectangle axis-aligned in local space, turned by the transform's z rotation.
class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(glm::vec2 size = glm::vec2(1.0f), glm::vec2 offset = glm::vec2(0.0f));

    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size);
    glm::vec2 WorldSize() const;

    float BoundingRadius() const override;
    bool OverlapsCircle(glm::vec2 center, float radius) const override;

private:
    glm::vec2 _size;
};

class Physics2D {
public:
    Physics2D() = default;
    explicit Physics2D(Engine&) {}
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The first collider on `layerMask` (bit 1u << layer) that overlaps the circle,
    // `ignore` excepted. Among several, the earliest registered wins, so the answer
    // never depends on bucket layout or thread timing.
    Collider2D* OverlapCircle(glm::vec2 center, float radius, std::uint32_t layerMask,
                              const Collider2D* ignore = nullptr) const;
    // Every such collider, in registration order; `out` is cleared first (reuse it
    // to avoid allocation).
    void OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask,
                          std::vector<Collider2D*>& out, const Collider2D* ignore = nullptr) const;

    // Re-reads the collider's transform on the next SyncTransforms.
    void MarkMoved(Collider2D& collider);
    // Re-buckets every collider marked moved since the last call, and folds every
    // change since the last query into the grid (O(colliders) when anything moved
    // across cells, O(moved) otherwise).
    void SyncTransforms();
    // Places the collider's object origin at `position` (world xy) keeping the
    // rotation and scale last read from its transform. O(1), main thread.
    void SetPosition(Collider2D& collider, glm::vec2 position);

    // Edge of a grid cell in world units (default 1). About twice the typical query
    // reach is a good choice for crowds. Re-buckets everything.
    void SetCellSize(float cellSize);
    float CellSize() const { return _cellSize; }
    std::size_t ColliderCount() const { return _count; }

    // Marks a span in which only queries run (e.g. around a ParallelFor of contact
    // tests); debug builds assert that no mutation happens inside it. Construct it
    // on the thread that mutates: it brings the grid up to date first.
    class QueryPass {
    public:
        explicit QueryPass(const Physics2D& physics);
        ~QueryPass();
        QueryPass(const QueryPass&) = delete;
        QueryPass& operator=(const QueryPass&) = delete;

    private:
        const Physics2D& _physics;
    };

private:
    friend class Collider2D;

    enum class Place : std::uint8_t { None, Grid, Loose, Large };

    // What a query reads of one collider in a grid cell, packed so that a cell is
    // one contiguous run of memory. Runs are sorted by registration order.
    struct Record {
        glm::vec2 center{0.0f};
        float radius = 0.0f;
        std::uint32_t layerBit = 0;  // 0 once the collider left: a hole until the next rebuild
        Collider2D* collider = nullptr;
        std::uint32_t rank = 0;  // registration order among the records
        std::uint32_t id = 0;    // entry index, BOX_BIT set for boxes
    };

    struct Entry {
        Collider2D* collider = nullptr;  // null when the slot is free
        glm::vec2 center{0.0f};
        glm::vec2 halfExtents{0.0f};  // box only
        glm::vec2 worldOffset{0.0f};  // centre minus object origin
        float radius = 0.0f;          // circle radius, or box bounding radius
        float cosAngle = 1.0f;
        float sinAngle = 0.0f;
        std::uint32_t layerBit = 0;
        std::uint64_t order = 0;
        std::uint32_t slot = 0;  // index in _records, _loose or _large
        Place place = Place::None;
        bool moved = false;
        Collider2D::Shape shape = Collider2D::Shape::Circle;
    };

    struct OrderedId {
        std::uint64_t order;
        std::uint32_t id;
    };

    // Cell rectangle of a query, inclusive; empty when it misses the grid.
    struct CellSpan {
        std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Refresh(Collider2D& collider);
    void ReadShape(Entry& entry) const;
    void Take(std::uint32_t id);
    void AddLoose(std::uint32_t id);
    void Relocate(std::uint32_t id);
    bool InsideGrid(glm::vec2 point) const;
    std::uint32_t GridCellOf(glm::vec2 point) const;
    CellSpan SpanOf(glm::vec2 center, float reach) const;
    bool Overlaps(const Entry& entry, glm::vec2 center, float radius) const;
    bool RecordOverlaps(const Record& record, glm::vec2 center, float radius) const;
    void AssertNoQuery() const;
    // Folds loose colliders and holes into a fresh grid over the populated bounds;
    // O(colliders) by counting sort.
    void Rebuild();
    // Queries call this: rebuilds first if a mutation asked for it. Safe from many
    // threads at once.
    void EnsureBuilt() const;
    void RebuildIfStale() const;
    template <class Visit>
    void ForEachCandidate(glm::vec2 center, float radius, Visit&& visit) const;

    float _cellSize = 1.0f;
    // The grid: _width x _height cells of _gridCell from _origin; cell c holds
    // _records[_cellStart[c] .. _cellStart[c + 1]).
    float _gridCell = 1.0f;
    float _inverseGridCell = 1.0f;
    glm::vec2 _origin{0.0f};
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    float _maxGridRadius = 0.0f;  // largest bounding radius among grid records
    std::vector<std::uint32_t> _cellStart;
    std::vector<Record> _records;
    std::uint32_t _holes = 0;

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _moved;
    std::vector<std::uint32_t> _loose;  // not in the grid yet; every query tests them
    std::vector<std::uint32_t> _large;  // bigger than a cell; every query tests them
    std::vector<OrderedId> _byOrder;    // registration order, stale items dropped on rebuild
    std::vector<std::uint32_t> _scratchCells;
    std::uint64_t _nextOrder = 0;
    std::size_t _count = 0;
    std::atomic<bool> _stale{false};
    mutable std::mutex _rebuildMutex;
    mutable std::atomic<int> _activeQueries{0};
};

}  // namespace Platform
