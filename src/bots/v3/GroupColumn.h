#pragma once
// A group's column as the collision estimate tests it many times over: each
// rectangle keeps its corners, the normals of its edges as the separating-axis
// test forms them and its own extent along each, so a pair test projects only the
// other rectangle. The answers are exactly those of BotUtility's tests.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <span>
#include <vector>

#include "bots/v3/BotUtility.h"
#include "bots/v3/GroupModel.h"
#include "bots/v3/ParallelLoop.h"

namespace Tessel::Bot::V3 {

struct ColumnBox {
    glm::vec2 Min{std::numeric_limits<float>::max()};
    glm::vec2 Max{std::numeric_limits<float>::lowest()};
    bool Regular = true;  // every rectangle of the column is (see ColumnRectangle)

    void Add(glm::vec2 point) {
        Min = glm::min(Min, point);
        Max = glm::max(Max, point);
    }
    void Add(const ColumnBox& other) {
        Min = glm::min(Min, other.Min);
        Max = glm::max(Max, other.Max);
    }
    // False for boxes apart; an empty box (no rectangle) meets nothing.
    bool Meets(const ColumnBox& other) const {
        return !(other.Min.x > Max.x || other.Max.x < Min.x || other.Min.y > Max.y || other.Max.y < Min.y);
    }
    bool Empty() const { return Min.x > Max.x; }
};

struct ColumnRectangle {
    BotUtility::Bounds Corners{};
    float Amount = 0;
    // Edge j runs from corner j to corner j + 1; its normal is (dy, -dx).
    std::array<glm::vec2, 4> Normals{};
    std::array<double, 4> Low{}, High{};  // this rectangle projected on each normal
    float Reach = 0;                      // largest |coordinate| of a corner
    // How far opposite edges (0 and 2, 1 and 3) are from exactly parallel after
    // rounding: |n_j + n_(j+2)| summed over both coordinates.
    std::array<double, 2> Skew{};
    ColumnBox Box;         // of the corners
    bool Regular = false;  // sides long enough against the coordinates for the quick test of boxes

    ColumnRectangle() = default;
    explicit ColumnRectangle(const GroupModel::Segment& segment);
};

// Whether two rectangles meet: true when none of the eight edges separates them,
// as BotUtility::IsRectanglesIntersecting decides. Opposite edges of a rectangle
// are parallel up to rounding, so in most pairs two axes per rectangle settle it;
// the other two are tested only when the overlap is too thin to carry over.
// Regular rectangles whose boxes are clearly apart are apart without projecting:
// for two rectangles a gap g between their boxes leaves at least g / sqrt(2)
// between them along one of their edge normals, far beyond rounding.
bool RectanglesMeet(const ColumnRectangle& a, const ColumnRectangle& b);
// False only where RectanglesMeet is false for `rectangle` and every rectangle of
// the column whose box is `box`.
bool CanMeet(const ColumnRectangle& rectangle, const ColumnBox& box);

// Another group's column as one group's losses see it.
struct CollisionPartner {
    std::span<const ColumnRectangle> Rectangles;
    ColumnBox Box;
    float Amount = 0;  // the partner's whole amount, lost by every rectangle it meets
};

// How many rectangles of partner `Partner` rectangle `Segment` of a column met.
struct CollisionHit {
    std::uint32_t Partner = 0;
    std::uint32_t Segment = 0;
    std::uint32_t Times = 0;
};

// The units of one column as the enemies it meets in a step wear them down, in
// list order: every meeting pair of rectangles costs the rectangle the partner's
// whole amount (never below zero).
class CollisionTally {
public:
    void Start(std::span<const ColumnRectangle> mine);
    // Tests one partner whose column has box `partnerBox`; records in `hits` (when
    // given) what each rectangle met.
    void Meet(std::span<const ColumnRectangle> partner, const ColumnBox& partnerBox, float amount,
              std::uint32_t partnerIndex = 0, std::vector<CollisionHit>* hits = nullptr);
    // A meeting recorded before, against the same rectangles.
    void Replay(const CollisionHit& hit, float amount);
    float Sum() const;

private:
    std::span<const ColumnRectangle> _mine;
    std::vector<float> _amounts;
};

// Units left in `mine` after `partners` (enemies with units, in list order) took
// their toll. `tally` is reused between calls.
float AmountAfterCollisions(std::span<const ColumnRectangle> mine, std::span<const CollisionPartner> partners,
                            CollisionTally& tally);

// Columns of many groups in one flat list.
class ColumnSet {
public:
    void Clear();
    void Reserve(std::size_t columns, std::size_t rectangles);
    // Appends the column of `group` with `amount` units and its front `accumulatedLen` along.
    void Add(const GroupModel& group, float amount, float accumulatedLen, int fightersInSegment);
    // Replaces the set by the columns of `groups[i]` with `amounts[i]` units and their
    // fronts `accumulated[i]` along, made over `loop`.
    void Build(std::span<const GroupModel> groups, std::span<const float> amounts,
               std::span<const float> accumulated, int fightersInSegment, const ParallelLoop& loop);

    std::size_t Count() const { return _boxes.size(); }
    std::span<const ColumnRectangle> Rectangles(std::size_t column) const {
        return {_rectangles.data() + _first[column], _first[column + 1] - _first[column]};
    }
    const ColumnBox& Box(std::size_t column) const { return _boxes[column]; }

private:
    std::vector<ColumnRectangle> _rectangles;
    std::vector<std::uint32_t> _first{0};  // Count() + 1 offsets into _rectangles
    std::vector<ColumnBox> _boxes;
};

}  // namespace Tessel::Bot::V3
