/*
 * Finds circles by position through three structures that must agree: a hash table from cell
 * coordinates to cell index, the cells with their packed records, and _places, which maps a slot
 * to its cell and record index. Put and Take keep the records gapless and _places in step, while
 * FindOrAdd and Drop create and retire cells together with their neighbour links. SetCenter only
 * rewrites coordinates, so a shape can stay listed in a cell it has left until Relist moves it.
 * Cells are referred to by index because _cells may reallocate as it grows.
 */
#include "battlefield/FighterGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

// Must be a power of two: _mask is the table size minus one, and Grow keeps the property by
// doubling. A table of 1024 grows when the 513th cell is added.
constexpr std::size_t FIRST_TABLE_SIZE = 1024;
// A cell's first buffer holds twice the crowd the movement pass aims a cell at, so
// that cells taken over by a moving crowd seldom grow theirs a block at a time.
constexpr std::size_t FIRST_CELL_BLOCKS = 16;

}  // namespace

FighterGrid::FighterGrid() { Reset(1.0f); }

void FighterGrid::Reset(float cellSize) {
    assert(cellSize > 0.0f && std::isfinite(cellSize));
    _cellSize = cellSize;
    _inverseCell = 1.0f / cellSize;
    // Cells keep their record buffers for reuse; only the table forgets them.
    _freeCells.clear();
    // Walks downwards so that the lowest index ends up last and is handed out first: three cells
    // are pushed as 2, 1, 0 and cell 0 is reused first.
    for (std::uint32_t c = static_cast<std::uint32_t>(_cells.size()); c > 0; --c) {
        _cells[c - 1].count = 0;
        _cells[c - 1].blocks.clear();
        _freeCells.push_back(c - 1);
    }
    if (_table.empty()) _table.resize(FIRST_TABLE_SIZE);
    std::fill(_table.begin(), _table.end(), Bucket{});
    _mask = static_cast<std::uint32_t>(_table.size() - 1);
    _places.clear();
    _occupied = 0;
}

std::uint32_t FighterGrid::Home(std::int32_t x, std::int32_t y) const {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    // Only the low bits survive the mask, so the shifts fold the high bits into them.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h & _mask;
}

std::uint32_t FighterGrid::Find(std::int32_t x, std::int32_t y) const {
    // The loop ends because the table is at most half full and so has an empty bucket. Stopping at
    // the first empty one is right only while probe runs have no gaps, which Drop takes care of.
    for (std::uint32_t i = Home(x, y);; i = (i + 1) & _mask) {
        const Bucket& bucket = _table[i];
        if (bucket.cell == NO_CELL) return NO_CELL;
        if (bucket.x == x && bucket.y == y) return bucket.cell;
    }
}

std::uint32_t FighterGrid::FindOrAdd(std::int32_t x, std::int32_t y) {
    if (const std::uint32_t found = Find(x, y); found != NO_CELL) return found;
    // At most half full, so probes stay short.
    if (2 * (_occupied + 1) > _table.size()) Grow();
    std::uint32_t cell;
    if (!_freeCells.empty()) {
        cell = _freeCells.back();
        _freeCells.pop_back();
    } else {
        cell = static_cast<std::uint32_t>(_cells.size());
        _cells.emplace_back();
    }
    // Taken after emplace_back, which may move the cells and would leave an earlier reference
    // dangling.
    Cell& added = _cells[cell];
    added.x = x;
    added.y = y;
    std::uint32_t i = Home(x, y);
    while (_table[i].cell != NO_CELL) i = (i + 1) & _mask;
    _table[i] = {x, y, cell};
    ++_occupied;
    // Link both ways with the neighbours there are.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The centre has no link: NeighbourIndex(0, 0) gives 4, which is also the index of (1,
            // 0).
            if (dx == 0 && dy == 0) continue;
            const bool inside = std::abs(static_cast<float>(x) + static_cast<float>(dx)) <= AXIS_LIMIT &&
                                std::abs(static_cast<float>(y) + static_cast<float>(dy)) <= AXIS_LIMIT;
            const std::uint32_t neighbour = inside ? Find(x + dx, y + dy) : NO_CELL;
            // Written even when there is no neighbour, because a reused cell still holds the links
            // of its former place.
            added.neighbours[NeighbourIndex(dx, dy)] = neighbour;
            if (neighbour != NO_CELL) _cells[neighbour].neighbours[NeighbourIndex(-dx, -dy)] = cell;
        }
    return cell;
}

// The cell at (x, y) for a shape leaving cell `from`: usually a neighbour.
std::uint32_t FighterGrid::CellFor(std::uint32_t from, std::int32_t x, std::int32_t y) {
    const Cell& cell = _cells[from];
    const std::int64_t dx = static_cast<std::int64_t>(x) - cell.x, dy = static_cast<std::int64_t>(y) - cell.y;
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && (dx != 0 || dy != 0))
        if (const std::uint32_t next =
                cell.neighbours[NeighbourIndex(static_cast<int>(dx), static_cast<int>(dy))];
            next != NO_CELL)
            return next;
    return FindOrAdd(x, y);
}

// Takes an emptied cell out of the table, shifting later buckets of its probe run
// back so that every lookup still finds them.
void FighterGrid::Drop(std::uint32_t cell) {
    Cell& dropped = _cells[cell];
    // Indices of opposite directions add up to 7: (1, 0) is 4 and (-1, 0) is 3, so neighbour d
    // points back at this cell through 7 - d.
    for (int d = 0; d < NEIGHBOURS; ++d)
        if (const std::uint32_t neighbour = dropped.neighbours[d]; neighbour != NO_CELL)
            _cells[neighbour].neighbours[NEIGHBOURS - 1 - d] = NO_CELL;
    // The cell must still be in the table under its coordinates, or this search would not end.
    std::uint32_t hole = Home(dropped.x, dropped.y);
    while (_table[hole].cell != cell) hole = (hole + 1) & _mask;
    for (std::uint32_t next = (hole + 1) & _mask; _table[next].cell != NO_CELL; next = (next + 1) & _mask) {
        // With 8 buckets, hole 6 and next 1, a bucket whose home is 7 stays, since its probe never
        // crosses the hole. One whose home is 5 moves into 6, or lookups would stop at the gap
        // before reaching it.
        const std::uint32_t home = Home(_table[next].x, _table[next].y);
        // The bucket may fill the hole unless its home lies cyclically in (hole, next].
        const bool homeAfterHole =
            hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeAfterHole) continue;
        _table[hole] = _table[next];
        hole = next;
    }
    _table[hole] = Bucket{};
    _freeCells.push_back(cell);
    --_occupied;
}

void FighterGrid::Grow() {
    std::vector<Bucket> old = std::move(_table);
    _table.assign(old.size() * 2, Bucket{});
    _mask = static_cast<std::uint32_t>(_table.size() - 1);
    // Homes depend on the mask, so each bucket is placed afresh. Cell indices do not change, so
    // _places and the neighbour links stay valid.
    for (const Bucket& bucket : old) {
        if (bucket.cell == NO_CELL) continue;
        std::uint32_t i = Home(bucket.x, bucket.y);
        while (_table[i].cell != NO_CELL) i = (i + 1) & _mask;
        _table[i] = bucket;
    }
}

void FighterGrid::SetLane(Block& block, int lane, glm::vec2 center, float radius, std::uint32_t slot) {
    block.x[lane] = center.x;
    block.y[lane] = center.y;
    block.radius[lane] = radius;
    block.slot[lane] = slot;
}

void FighterGrid::ClearLane(Block& block, int lane) {
    const float far = std::numeric_limits<float>::infinity();
    SetLane(block, lane, glm::vec2(far), 0.0f, NO_SLOT);
}

// Copies the record only; the caller must update _places. Copying a lane onto itself is harmless,
// and Renumber does so until the first dropped slot.
void FighterGrid::MoveLane(Cell& cell, std::uint32_t to, std::uint32_t from) {
    const Block& source = cell.blocks[from / LANES];
    const int lane = static_cast<int>(from % LANES);
    SetLane(cell.blocks[to / LANES], static_cast<int>(to % LANES), {source.x[lane], source.y[lane]},
            source.radius[lane], source.slot[lane]);
}

void FighterGrid::SortBySlot(std::uint32_t cellIndex) {
    Cell& cell = _cells[cellIndex];
    // An insertion sort, which only reads when the order already holds. For slots 3, 9, 5 the last
    // finds its place at index 1, 9 shifts to index 2 and 5 is written at 1.
    for (std::uint32_t i = 1; i < cell.count; ++i) {
        const Block& block = cell.blocks[i / LANES];
        const int lane = static_cast<int>(i % LANES);
        const std::uint32_t slot = block.slot[lane];
        std::uint32_t at = i;
        while (at > 0 && cell.blocks[(at - 1) / LANES].slot[(at - 1) % LANES] > slot) --at;
        if (at == i) continue;
        // Copied out first, because the shift below overwrites this lane.
        const glm::vec2 center(block.x[lane], block.y[lane]);
        const float radius = block.radius[lane];
        for (std::uint32_t j = i; j > at; --j) {
            MoveLane(cell, j, j - 1);
            _places[cell.blocks[j / LANES].slot[j % LANES]].index = j;
        }
        SetLane(cell.blocks[at / LANES], static_cast<int>(at % LANES), center, radius, slot);
        _places[slot].index = at;
    }
}

void FighterGrid::Put(std::uint32_t cell, std::uint32_t slot, glm::vec2 center, float radius) {
    Cell& target = _cells[cell];
    // The last block is full, or there is none yet. A resized block starts as zeros, which would
    // read as circles at the origin for slot 0, so its lanes are cleared before use.
    if (target.count % LANES == 0) {
        const std::size_t blocks = target.count / LANES + 1;
        if (blocks > target.blocks.capacity())
            target.blocks.reserve(std::max(FIRST_CELL_BLOCKS, 2 * target.blocks.capacity()));
        target.blocks.resize(blocks);
        for (int lane = 0; lane < LANES; ++lane) ClearLane(target.blocks.back(), lane);
    }
    SetLane(target.blocks[target.count / LANES], static_cast<int>(target.count % LANES), center, radius,
            slot);
    _places[slot] = {cell, target.count};
    ++target.count;
}

// Takes the slot's record out of its cell (the last record fills its place); the
// cell stays even when emptied.
void FighterGrid::Take(std::uint32_t slot) {
    // Taking index 1 of five records moves record 4 into its place, and the second block, now
    // empty, is removed.
    const Location place = _places[slot];
    Cell& cell = _cells[place.cell];
    const std::uint32_t last = cell.count - 1;
    if (place.index != last) {
        MoveLane(cell, place.index, last);
        _places[cell.View().Slot(place.index)].index = place.index;
    }
    ClearLane(cell.blocks[last / LANES], static_cast<int>(last % LANES));
    cell.count = last;
    if (last % LANES == 0) cell.blocks.resize(last / LANES);
    _places[slot].cell = NO_CELL;
}

void FighterGrid::Insert(std::uint32_t slot, glm::vec2 center, float radius) {
    assert(!Contains(slot));
    // Slots skipped by the growth read as not listed: inserting slot 7 first makes eight entries,
    // of which 0 to 6 have no cell.
    if (slot >= _places.size()) _places.resize(static_cast<std::size_t>(slot) + 1);
    Put(FindOrAdd(Axis(center.x, _inverseCell), Axis(center.y, _inverseCell)), slot, center, radius);
}

void FighterGrid::Erase(std::uint32_t slot) {
    assert(Contains(slot) && "a slot left the grid it was never in");
    if (!Contains(slot)) return;
    // Read before Take, which clears it.
    const std::uint32_t cell = _places[slot].cell;
    Take(slot);
    if (_cells[cell].count == 0) Drop(cell);
}

bool FighterGrid::SetCenter(std::uint32_t slot, glm::vec2 center) {
    // The slot must be listed, as nothing checks it here. With cells of edge 2, a shape of cell x
    // = 1 moved to 4.1 falls in cell 2, so the result is true.
    const Location place = _places[slot];
    Cell& cell = _cells[place.cell];
    Block& block = cell.blocks[place.index / LANES];
    block.x[place.index % LANES] = center.x;
    block.y[place.index % LANES] = center.y;
    return Axis(center.x, _inverseCell) != cell.x || Axis(center.y, _inverseCell) != cell.y;
}

void FighterGrid::Relist(std::uint32_t slot) {
    const Location place = _places[slot];
    const Records records = _cells[place.cell].View();
    // Centre and radius are copied because Take may overwrite or release the record they are read
    // from.
    const glm::vec2 center = records.Center(place.index);
    const float radius = records.Radius(place.index);
    const std::int32_t x = Axis(center.x, _inverseCell), y = Axis(center.y, _inverseCell);
    if (x == _cells[place.cell].x && y == _cells[place.cell].y) return;
    Take(slot);
    // Found before the old cell may go, so that the neighbour link is still there.
    const std::uint32_t next = CellFor(place.cell, x, y);
    if (_cells[place.cell].count == 0) Drop(place.cell);
    Put(next, slot, center, radius);
}

void FighterGrid::Renumber(std::span<const std::uint32_t> renamed) {
    // Built in the spare buffer and swapped in, so that both keep their memory.
    std::vector<Location>& places = _renumbered;
    // The new names must be below renamed.size() and distinct, or two records would claim one
    // entry.
    places.assign(renamed.size(), Location{});
    std::size_t kept = 0;
    for (std::uint32_t c = 0; c < _cells.size(); ++c) {
        Cell& cell = _cells[c];
        if (cell.count == 0) continue;
        std::uint32_t write = 0;
        // Compacts in place: write never passes read, so no unread record is lost. If the middle
        // of three slots is dropped, the third moves to index 1 and index 2 is cleared.
        for (std::uint32_t read = 0; read < cell.count; ++read) {
            const std::uint32_t to = renamed[cell.View().Slot(read)];
            if (to == NO_SLOT) continue;
            MoveLane(cell, write, read);
            cell.blocks[write / LANES].slot[write % LANES] = to;
            places[to] = {c, write};
            kept = std::max<std::size_t>(kept, to + 1u);
            ++write;
        }
        for (std::uint32_t i = write; i < cell.count; ++i)
            ClearLane(cell.blocks[i / LANES], static_cast<int>(i % LANES));
        cell.count = write;
        cell.blocks.resize((write + LANES - 1) / LANES);
        // Safe during the walk, since Drop frees the index without removing anything from _cells.
        if (write == 0) Drop(c);
    }
    // Trims the entries after the highest slot still in use.
    places.resize(kept);
    _places.swap(places);
}
