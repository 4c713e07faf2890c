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
#include <unordered_map>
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
    // Re-buckets every collider marked moved since the last call; O(moved).
    void SyncTransforms();
    // Places the collider's object origin at `position` (world xy) keeping the
    // rotation and scale last read from its transform. O(1), main thread.
    void SetPosition(Collider2D& collider, glm::vec2 position);

    // Edge of a grid cell in world units (default 1). Re-buckets everything.
    void SetCellSize(float cellSize);
    float CellSize() const { return _cellSize; }
    std::size_t ColliderCount() const { return _count; }

    // Marks a span in which only queries run (e.g. around a ParallelFor of contact
    // tests); debug builds assert that no mutation happens inside it.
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
        std::uint64_t cell = 0;
        std::uint32_t cellSlot = 0;
        bool large = false;  // bigger than a cell: kept in _large, tested by every query
        bool moved = false;
        Collider2D::Shape shape = Collider2D::Shape::Circle;
    };

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Refresh(Collider2D& collider);
    void ReadShape(Entry& entry) const;
    void Insert(std::uint32_t id);
    void Remove(std::uint32_t id);
    std::uint64_t CellOf(glm::vec2 point) const;
    bool Overlaps(const Entry& entry, glm::vec2 center, float radius) const;
    void AssertNoQuery() const;
    template <class Visit>
    void ForEachCandidate(glm::vec2 center, float radius, Visit&& visit) const;

    float _cellSize = 1.0f;
    float _inverseCellSize = 1.0f;
    float _maxSmallRadius = 0.0f;  // largest bounding radius among bucketed colliders
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _moved;
    std::vector<std::uint32_t> _large;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> _cells;
    std::uint64_t _nextOrder = 0;
    std::size_t _count = 0;
    mutable std::atomic<int> _activeQueries{0};
};

}  // namespace Platform
