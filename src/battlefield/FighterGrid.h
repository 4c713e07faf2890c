#pragma once
// The spatial index of the fighter pass: square cells of contact shapes (circles)
// by fighter slot, hashed by their cell coordinates so that a large, sparsely
// crowded field costs memory only where fighters stand. Cells link to their eight
// neighbours, so a small query around a listed shape and a shape stepping into the
// next cell need no hashing. A cell stores its shapes in blocks of four, coordinate
// by coordinate, so that a query tests four at a time; their order within a cell is
// arbitrary (queries that want the first fighter look for the lowest slot), so a
// shape joins or leaves a cell in constant time.
//
// The grid is kept up to date one slot at a time: fighters join and leave, the
// movement pass writes each shape's new centre (SetCenter, one slot per thread) and
// the few shapes that left their cell are moved over afterwards (Relist).
//
// Threads: queries and SetCenter on distinct slots may run from many workers at
// once, as long as nothing else changes the grid meanwhile (main thread only).
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

class FighterGrid {
public:
    static constexpr std::uint32_t NO_SLOT = UINT32_MAX;
    static constexpr int LANES = 4;

    // Four shapes of a cell. Unused lanes sit at infinity, so they touch nothing.
    struct alignas(16) Block {
        float x[LANES], y[LANES], radius[LANES];
        std::uint32_t slot[LANES];
    };
    // The shapes of one cell.
    struct Records {
        const Block* blocks = nullptr;
        std::uint32_t count = 0;

        std::uint32_t Blocks() const { return (count + LANES - 1) / LANES; }
        std::uint32_t Slot(std::uint32_t i) const { return blocks[i / LANES].slot[i % LANES]; }
        glm::vec2 Center(std::uint32_t i) const {
            return {blocks[i / LANES].x[i % LANES], blocks[i / LANES].y[i % LANES]};
        }
        float Radius(std::uint32_t i) const { return blocks[i / LANES].radius[i % LANES]; }
    };

    FighterGrid();

    // Empties the grid and sets the edge of a cell in world units.
    void Reset(float cellSize);
    float CellSize() const { return _cellSize; }

    // Slot `slot` joins the cell of `center`.
    void Insert(std::uint32_t slot, glm::vec2 center, float radius);
    void Erase(std::uint32_t slot);
    bool Contains(std::uint32_t slot) const { return slot < _places.size() && _places[slot].cell != NO_CELL; }
    // Writes a listed shape's centre; true when it now lies outside its cell and
    // needs a Relist. Safe from many threads for distinct slots.
    bool SetCenter(std::uint32_t slot, glm::vec2 center);
    // Moves a shape into the cell of its centre.
    void Relist(std::uint32_t slot);
    // Hints that SetCenter(slot) comes soon: first the cell, a little later its
    // record (which needs the cell to find). Slots that are not listed are ignored.
    void PrefetchCell(std::uint32_t slot) const {
        if (Contains(slot)) __builtin_prefetch(&_cells[_places[slot].cell]);
    }
    void PrefetchRecord(std::uint32_t slot) const {
        if (!Contains(slot)) return;
        const Location place = _places[slot];
        __builtin_prefetch(_cells[place.cell].blocks.data() + place.index / LANES, 1);
    }
    // Puts a cell's shapes in slot order again, so that a query after the lowest
    // slot may stop at a cell's first hit. Shapes that join or leave disturb the
    // order only where they do, so a cell sorted a frame before costs a read.
    // Safe from many threads for distinct cells while nothing else reads or
    // changes the grid; any later change may undo the order.
    void SortBySlot(std::uint32_t cell);
    // Renames every slot s to renamed[s]; NO_SLOT drops a slot.
    void Renumber(std::span<const std::uint32_t> renamed);

    // Calls visit(Records) for every occupied cell that meets the square of half
    // edge `reach` around `center`. Visit returns false to stop early.
    template <class Visit>
    void ForEachCell(glm::vec2 center, float reach, Visit&& visit) const;
    // The same for a square around a point of cell `cell`, found through the
    // cell's neighbours when the reach is under half a cell (a contact test).
    template <class Visit>
    void ForEachCellNear(std::uint32_t cell, glm::vec2 center, float reach, Visit&& visit) const;

    // Cells by index, for passes that walk the grid cell by cell: indices run up
    // to CellIndexEnd(); a free cell has no records.
    std::uint32_t CellIndexEnd() const { return static_cast<std::uint32_t>(_cells.size()); }
    Records CellRecords(std::uint32_t cell) const { return _cells[cell].View(); }
    // Hints that cell `cell`'s records are read soon (a walk over the cells).
    void PrefetchCellRecords(std::uint32_t cell) const {
        if (cell < _cells.size()) __builtin_prefetch(_cells[cell].blocks.data());
    }
    std::uint32_t CellOf(std::uint32_t slot) const { return _places[slot].cell; }
    std::size_t OccupiedCells() const { return _occupied; }
    // Calls visit(cell index) for each of the occupied cells next to cell `cell`.
    template <class Visit>
    void ForEachNeighbour(std::uint32_t cell, Visit&& visit) const {
        for (const std::uint32_t next : _cells[cell].neighbours)
            if (next != NO_CELL) visit(next);
    }
    // Whether ForEachCellNear around `center` with `reach`, or any smaller reach,
    // reads no cell beyond the neighbours of the centre's own.
    bool NearCellsSuffice(glm::vec2 center, float reach) const {
        return 2.0f * (reach + Pad(center, reach)) < _cellSize;
    }

private:
    static constexpr std::uint32_t NO_CELL = UINT32_MAX;
    // Cell coordinates stay within +-2^29 so that spans and neighbours never overflow.
    static constexpr float AXIS_LIMIT = 536870912.0f;
    // Neighbour order: dy from -1 to 1, then dx from -1 to 1, the centre left out.
    static constexpr int NEIGHBOURS = 8;

    struct Cell {
        std::int32_t x = 0, y = 0;
        std::array<std::uint32_t, NEIGHBOURS> neighbours{};
        std::uint32_t count = 0;
        std::vector<Block> blocks;  // records lane by lane, `count` of them

        Records View() const { return {blocks.data(), count}; }
    };
    // An open-addressing table from cell coordinates to cells.
    struct Bucket {
        std::int32_t x = 0, y = 0;
        std::uint32_t cell = NO_CELL;
    };
    struct Location {
        std::uint32_t cell = NO_CELL;
        std::uint32_t index = 0;  // in the cell's records
    };

    // The cell coordinate of `value` (floor of value / cell), clamped.
    static std::int32_t Axis(float value, float inverseCell) {
        const float scaled = value * inverseCell;
        if (!(scaled > -AXIS_LIMIT)) return static_cast<std::int32_t>(-AXIS_LIMIT);  // NaN too
        if (scaled > AXIS_LIMIT) return static_cast<std::int32_t>(AXIS_LIMIT);
        const auto truncated = static_cast<std::int32_t>(scaled);
        return static_cast<float>(truncated) > scaled ? truncated - 1 : truncated;
    }
    static int NeighbourIndex(int dx, int dy) {
        const int index = (dy + 1) * 3 + (dx + 1);
        return index > 4 ? index - 1 : index;
    }
    // A little beyond a query square, so that rounding never drops a cell: far
    // more than float rounding, far less than a cell.
    static float Pad(glm::vec2 center, float reach) {
        return (std::abs(center.x) + std::abs(center.y) + reach) * 1e-5f;
    }
    static void SetLane(Block& block, int lane, glm::vec2 center, float radius, std::uint32_t slot);
    static void ClearLane(Block& block, int lane);
    std::uint32_t Home(std::int32_t x, std::int32_t y) const;
    std::uint32_t Find(std::int32_t x, std::int32_t y) const;
    std::uint32_t FindOrAdd(std::int32_t x, std::int32_t y);
    std::uint32_t CellFor(std::uint32_t from, std::int32_t x, std::int32_t y);
    void Drop(std::uint32_t cell);
    void Grow();
    static void MoveLane(Cell& cell, std::uint32_t to, std::uint32_t from);
    void Put(std::uint32_t cell, std::uint32_t slot, glm::vec2 center, float radius);
    void Take(std::uint32_t slot);

    float _cellSize = 1.0f;
    float _inverseCell = 1.0f;
    std::vector<Bucket> _table;
    std::uint32_t _mask = 0;
    std::vector<Cell> _cells;
    std::vector<std::uint32_t> _freeCells;  // emptied cells keep their memory for reuse
    std::vector<Location> _places;          // by slot
    std::vector<Location> _renumbered;      // Renumber's spare for _places
    std::size_t _occupied = 0;
};

template <class Visit>
void FighterGrid::ForEachCell(glm::vec2 center, float reach, Visit&& visit) const {
    if (_occupied == 0) return;
    const float padded = reach + Pad(center, reach);
    const std::int32_t x0 = Axis(center.x - padded, _inverseCell), x1 = Axis(center.x + padded, _inverseCell);
    const std::int32_t y0 = Axis(center.y - padded, _inverseCell), y1 = Axis(center.y + padded, _inverseCell);
    const std::uint64_t span =
        (static_cast<std::uint64_t>(x1 - x0) + 1) * (static_cast<std::uint64_t>(y1 - y0) + 1);
    if (span > _occupied) {
        // A wide query: walking the occupied cells is cheaper than probing empty ones.
        for (const Cell& cell : _cells)
            if (cell.count != 0 && cell.x >= x0 && cell.x <= x1 && cell.y >= y0 && cell.y <= y1)
                if (!visit(cell.View())) return;
        return;
    }
    for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t x = x0; x <= x1; ++x)
            if (const std::uint32_t cell = Find(x, y); cell != NO_CELL)
                if (!visit(_cells[cell].View())) return;
}

template <class Visit>
void FighterGrid::ForEachCellNear(std::uint32_t cell, glm::vec2 center, float reach, Visit&& visit) const {
    const Cell& own = _cells[cell];
    const float padded = reach + Pad(center, reach);
    if (!NearCellsSuffice(center, reach)) {
        ForEachCell(center, reach, visit);
        return;
    }
    if (!visit(own.View())) return;
    const int dx0 = Axis(center.x - padded, _inverseCell) < own.x ? -1 : 0;
    const int dx1 = Axis(center.x + padded, _inverseCell) > own.x ? 1 : 0;
    const int dy0 = Axis(center.y - padded, _inverseCell) < own.y ? -1 : 0;
    const int dy1 = Axis(center.y + padded, _inverseCell) > own.y ? 1 : 0;
    for (int dy = dy0; dy <= dy1; ++dy)
        for (int dx = dx0; dx <= dx1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (const std::uint32_t next = own.neighbours[NeighbourIndex(dx, dy)]; next != NO_CELL)
                if (!visit(_cells[next].View())) return;
        }
}
