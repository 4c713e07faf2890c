/*
 * Sorts columns into square cells by their bounding boxes, so that a query tests only the columns
 * sharing a cell with the given box. Build picks the cell size and fills a flat index: offsets per
 * cell into one shared entry array. Query maps its box to cells with the same CellOf, then
 * confirms each candidate with an exact box test. The grid keeps a pointer to the column set,
 * which must stay alive and unchanged until the last Query.
 */
#include "bots/v3/ColumnGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Tessel::Bot::V3 {

namespace {
constexpr int MAX_CELLS_PER_SIDE = 64;
}

glm::ivec2 ColumnGrid::CellOf(glm::vec2 point) const {
    // Monotonic in each coordinate, so boxes that meet always share a cell.
    const glm::vec2 scaled = (point - _origin) * _inverseCell;
    // Points outside the grid land in a border cell, so a box reaching past the edge still finds
    // the columns there; Meets then drops the false candidates.
    auto clampToCells = [](float at, int size) {
        if (!(at > 0)) return 0;  // also NaN
        return at < static_cast<float>(size) ? static_cast<int>(at) : size - 1;
    };
    return {clampToCells(scaled.x, _size.x), clampToCells(scaled.y, _size.y)};
}

void ColumnGrid::Build(const ColumnSet& columns) {
    _columns = &columns;
    ColumnBox all;
    std::size_t filled = 0;
    glm::vec2 extents(0.0f);
    for (std::size_t i = 0; i < columns.Count(); ++i) {
        const ColumnBox& box = columns.Box(i);
        if (box.Empty()) continue;
        all.Add(box);
        extents += box.Max - box.Min;
        ++filled;
    }
    _cellStart.clear();
    _entries.clear();
    if (filled == 0 || !std::isfinite(all.Min.x) || !std::isfinite(all.Max.x) || !std::isfinite(all.Min.y) ||
        !std::isfinite(all.Max.y)) {
        // A zero size makes Query return before it touches the offsets, which are empty here.
        _size = {0, 0};
        return;
    }
    // Cells about the size of an average column and about one column a cell.
    const glm::vec2 span = all.Max - all.Min;
    const glm::vec2 average = extents / static_cast<float>(filled);
    const float bySpread = std::sqrt(std::max(span.x * span.y, 1e-6f) / static_cast<float>(filled));
    // The floor keeps the division below finite when all boxes are points. Example: 16 columns
    // averaging 4 by 4 over a 64 by 64 span give bySpread 16, so cells of 16 and a 5 by 5 grid.
    float cell = std::max({bySpread, average.x, average.y, 1e-3f});
    cell = std::max({cell, span.x / MAX_CELLS_PER_SIDE, span.y / MAX_CELLS_PER_SIDE});
    _origin = all.Min;
    _inverseCell = 1.0f / cell;
    _size = {std::clamp(static_cast<int>(span.x * _inverseCell) + 1, 1, MAX_CELLS_PER_SIDE),
             std::clamp(static_cast<int>(span.y * _inverseCell) + 1, 1, MAX_CELLS_PER_SIDE)};

    // Two passes: count the columns of each cell, then place them in index order.
    const std::size_t cells = static_cast<std::size_t>(_size.x) * static_cast<std::size_t>(_size.y);
    // Counts go one slot late, so the running sum turns them into start offsets: counts 2, 0, 3
    // are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    _cellStart.assign(cells + 1, 0);
    auto forEachCell = [this](const ColumnBox& box, auto&& visit) {
        const glm::ivec2 low = CellOf(box.Min), high = CellOf(box.Max);
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x) visit(static_cast<std::size_t>(y) * _size.x + x);
    };
    for (std::size_t i = 0; i < columns.Count(); ++i)
        if (!columns.Box(i).Empty())
            forEachCell(columns.Box(i), [this](std::size_t cell) { ++_cellStart[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
    _entries.resize(_cellStart[cells]);
    // A moving write position per cell; _cellStart itself must keep the starts for Query.
    std::vector<std::uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
    for (std::size_t i = 0; i < columns.Count(); ++i)
        if (!columns.Box(i).Empty())
            forEachCell(columns.Box(i),
                        [&](std::size_t cell) { _entries[fill[cell]++] = static_cast<std::uint32_t>(i); });
}

void ColumnGrid::Query(const ColumnBox& box, std::vector<std::uint32_t>& out,
                       std::vector<std::uint64_t>& seen) const {
    out.clear();
    if (_size.x == 0 || box.Empty()) return;
    const glm::ivec2 low = CellOf(box.Min), high = CellOf(box.Max);
    if (low == high) {
        // One cell: its columns are in ascending order already.
        const std::size_t cell = static_cast<std::size_t>(low.y) * _size.x + low.x;
        for (std::uint32_t e = _cellStart[cell]; e < _cellStart[cell + 1]; ++e)
            if (box.Meets(_columns->Box(_entries[e]))) out.push_back(_entries[e]);
        return;
    }
    // A column spanning several cells is found in each: marked once in a bit set,
    // which then reads out in ascending order.
    seen.assign((_columns->Count() + 63) / 64, 0);
    for (int y = low.y; y <= high.y; ++y)
        for (int x = low.x; x <= high.x; ++x) {
            const std::size_t cell = static_cast<std::size_t>(y) * _size.x + x;
            // Column 70 sets bit 6 of word 1, however many cells list it.
            for (std::uint32_t e = _cellStart[cell]; e < _cellStart[cell + 1]; ++e)
                seen[_entries[e] / 64] |= std::uint64_t{1} << (_entries[e] % 64);
        }
    for (std::size_t word = 0; word < seen.size(); ++word)
        for (std::uint64_t bits = seen[word]; bits != 0; bits &= bits - 1) {
            const auto column =
                static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            if (box.Meets(_columns->Box(column))) out.push_back(column);
        }
}

}  // namespace Tessel::Bot::V3
