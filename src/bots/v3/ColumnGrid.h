#pragma once
// A uniform grid over the boxes of a set of columns: finds the columns whose boxes
// a given box meets without testing every pair. Built once per predicted step and
// then only read, so any number of threads may query it at once.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "bots/v3/GroupColumn.h"

namespace Tessel::Bot::V3 {

class ColumnGrid {
public:
    void Build(const ColumnSet& columns);
    // Every column whose box meets `box`, in ascending order, into `out` (cleared
    // first). `seen` is scratch of the caller's, one bit a column.
    void Query(const ColumnBox& box, std::vector<std::uint32_t>& out, std::vector<std::uint64_t>& seen) const;

private:
    glm::ivec2 CellOf(glm::vec2 point) const;

    const ColumnSet* _columns = nullptr;
    glm::vec2 _origin{0.0f};
    float _inverseCell = 1;
    glm::ivec2 _size{0};
    std::vector<std::uint32_t> _cellStart;  // cells + 1 offsets into _entries
    std::vector<std::uint32_t> _entries;    // column indices, ascending within a cell
};

}  // namespace Tessel::Bot::V3
