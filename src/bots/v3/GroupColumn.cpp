#include "bots/v3/GroupColumn.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Bot::V3 {

namespace {

// A rectangle whose shorter side is below this share of its coordinates may be
// squashed by rounding; such a rectangle always takes the full test.
constexpr float REGULAR_SIDE = 1e-3f;
// Boxes this far apart (a share of the coordinates) are apart beyond any rounding.
constexpr float BOX_GAP = 1e-5f;

// The projection of `points` on `normal`, in double precision as the original
// separating-axis test computes it.
void Project(const BotUtility::Bounds& points, glm::vec2 normal, double& low, double& high) {
    const double nx = normal.x;
    const double ny = normal.y;
    low = std::numeric_limits<double>::max();
    high = std::numeric_limits<double>::lowest();
    for (const glm::vec2& p : points) {
        const double projected = nx * p.x + ny * p.y;
        low = std::min(low, projected);
        high = std::max(high, projected);
    }
}

// True when edge `axis` of `own` separates the two rectangles; `overlap` receives
// the length both share along it otherwise.
bool Separates(const ColumnRectangle& own, const ColumnRectangle& other, int axis, double& overlap) {
    double low = 0, high = 0;
    Project(other.Corners, own.Normals[axis], low, high);
    if (low > own.High[axis] || high < own.Low[axis]) return true;
    overlap = std::min(high, own.High[axis]) - std::max(low, own.Low[axis]);
    return false;
}

// Whether an overlap of `overlap` along main axis j of `own` proves that the
// opposite edge j + 2 cannot separate either: every point projects on the two
// normals the same up to `reach` times their skew. The margin for rounding of the
// double projections is far above what they can lose.
bool OppositeEdgeAgrees(const ColumnRectangle& own, int j, double overlap, float reach) {
    const glm::vec2 n = own.Normals[j];
    const glm::vec2 m = own.Normals[j + 2];
    const double size = std::fabs(n.x) + std::fabs(n.y) + std::fabs(m.x) + std::fabs(m.y);
    const double margin = 2.0 * reach * own.Skew[j] + 1e-9 * reach * size;
    return overlap > margin;
}

bool AxesOfOwnAgree(const ColumnRectangle& own, const ColumnRectangle& other, float reach) {
    double overlap[2] = {0, 0};
    for (int j = 0; j < 2; ++j)
        if (Separates(own, other, j, overlap[j])) return false;
    for (int j = 0; j < 2; ++j) {
        if (OppositeEdgeAgrees(own, j, overlap[j], reach)) continue;
        double ignored = 0;
        if (Separates(own, other, j + 2, ignored)) return false;
    }
    return true;
}

}  // namespace

ColumnRectangle::ColumnRectangle(const GroupModel::Segment& segment)
    : Corners(BotUtility::CalculateBounds(segment.Center, segment.Width, segment.Height, segment.Angle)),
      Amount(segment.Amount) {
    for (int j = 0; j < 4; ++j) {
        const glm::vec2 p1 = Corners[static_cast<std::size_t>(j)];
        const glm::vec2 p2 = Corners[static_cast<std::size_t>((j + 1) % 4)];
        Normals[static_cast<std::size_t>(j)] = glm::vec2(p2.y - p1.y, p1.x - p2.x);
        Project(Corners, Normals[static_cast<std::size_t>(j)], Low[static_cast<std::size_t>(j)],
                High[static_cast<std::size_t>(j)]);
    }
    for (const glm::vec2& corner : Corners) {
        Reach = std::max({Reach, std::fabs(corner.x), std::fabs(corner.y)});
        Box.Add(corner);
    }
    // Sides far longer than the rounding of the corners keep every angle square.
    const float shortest = std::min(glm::length(Normals[0]), glm::length(Normals[1]));
    Regular = shortest > REGULAR_SIDE * (1 + Reach);
    for (int j = 0; j < 2; ++j)
        Skew[static_cast<std::size_t>(j)] = std::fabs(static_cast<double>(Normals[j].x) + Normals[j + 2].x) +
                                            std::fabs(static_cast<double>(Normals[j].y) + Normals[j + 2].y);
}

namespace {
bool BoxesClearlyApart(const ColumnBox& a, const ColumnBox& b, float reach) {
    const float margin = BOX_GAP * (1 + reach);
    return b.Min.x > a.Max.x + margin || b.Max.x < a.Min.x - margin || b.Min.y > a.Max.y + margin ||
           b.Max.y < a.Min.y - margin;
}
}  // namespace

bool CanMeet(const ColumnRectangle& rectangle, const ColumnBox& box) {
    // Only regular rectangles are ruled out by their boxes; the reach of anything in
    // `box` is at most the largest |coordinate| of its corners.
    if (box.Empty()) return false;
    if (!rectangle.Regular || !box.Regular) return true;
    const float reach = std::max({rectangle.Reach, std::fabs(box.Min.x), std::fabs(box.Min.y),
                                  std::fabs(box.Max.x), std::fabs(box.Max.y)});
    return !BoxesClearlyApart(rectangle.Box, box, reach);
}

bool RectanglesMeet(const ColumnRectangle& a, const ColumnRectangle& b) {
    if (a.Regular && b.Regular && BoxesClearlyApart(a.Box, b.Box, std::max(a.Reach, b.Reach))) return false;
    // Every edge that separates here separates in the eight-edge test as well,
    // since it is the same arithmetic; so "apart" answers are exact at once.
    const float reach = std::max(a.Reach, b.Reach);
    return AxesOfOwnAgree(a, b, reach) && AxesOfOwnAgree(b, a, reach);
}

void CollisionTally::Start(std::span<const ColumnRectangle> mine) {
    _mine = mine;
    _amounts.resize(mine.size());
    for (std::size_t s = 0; s < mine.size(); ++s) _amounts[s] = mine[s].Amount;
}

void CollisionTally::Meet(std::span<const ColumnRectangle> partner, const ColumnBox& partnerBox, float amount,
                          std::uint32_t partnerIndex, std::vector<CollisionHit>* hits) {
    for (std::size_t s = 0; s < _mine.size(); ++s) {
        if (!CanMeet(_mine[s], partnerBox)) continue;
        std::uint32_t times = 0;
        for (const ColumnRectangle& other : partner)
            if (RectanglesMeet(_mine[s], other)) {
                _amounts[s] = std::max(_amounts[s] - amount, 0.0f);
                ++times;
            }
        if (hits && times > 0) hits->push_back({partnerIndex, static_cast<std::uint32_t>(s), times});
    }
}

void CollisionTally::Replay(const CollisionHit& hit, float amount) {
    float& left = _amounts[hit.Segment];
    for (std::uint32_t i = 0; i < hit.Times; ++i) left = std::max(left - amount, 0.0f);
}

float CollisionTally::Sum() const {
    float sum = 0;
    for (float amount : _amounts) sum += amount;
    return sum;
}

float AmountAfterCollisions(std::span<const ColumnRectangle> mine, std::span<const CollisionPartner> partners,
                            CollisionTally& tally) {
    tally.Start(mine);
    for (const CollisionPartner& partner : partners)
        tally.Meet(partner.Rectangles, partner.Box, partner.Amount);
    return tally.Sum();
}

void ColumnSet::Clear() {
    _rectangles.clear();
    _first.assign(1, 0);
    _boxes.clear();
}

void ColumnSet::Reserve(std::size_t columns, std::size_t rectangles) {
    _rectangles.reserve(rectangles);
    _first.reserve(columns + 1);
    _boxes.reserve(columns);
}

void ColumnSet::Add(const GroupModel& group, float amount, float accumulatedLen, int fightersInSegment) {
    ColumnBox box;
    group.ForEachSegment(fightersInSegment, amount, accumulatedLen, [&](const GroupModel::Segment& segment) {
        _rectangles.emplace_back(segment);
        for (const glm::vec2& corner : _rectangles.back().Corners) box.Add(corner);
        box.Regular = box.Regular && _rectangles.back().Regular;
    });
    _first.push_back(static_cast<std::uint32_t>(_rectangles.size()));
    _boxes.push_back(box);
}

void ColumnSet::Build(std::span<const GroupModel> groups, std::span<const float> amounts,
                      std::span<const float> accumulated, int fightersInSegment, const ParallelLoop& loop) {
    // First the number of rectangles of every column, so each can be made in place.
    _first.resize(groups.size() + 1);
    _first[0] = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        _first[i + 1] =
            _first[i] + static_cast<std::uint32_t>(GroupModel::SegmentCount(fightersInSegment, amounts[i]));
    }
    _rectangles.resize(_first.back());
    _boxes.assign(groups.size(), ColumnBox{});
    RunLoop(loop, groups.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            ColumnBox& box = _boxes[i];
            std::uint32_t at = _first[i];
            groups[i].ForEachSegment(fightersInSegment, amounts[i], accumulated[i],
                                     [&](const GroupModel::Segment& segment) {
                                         ColumnRectangle& rectangle = _rectangles[at++];
                                         rectangle = ColumnRectangle(segment);
                                         for (const glm::vec2& corner : rectangle.Corners) box.Add(corner);
                                         box.Regular = box.Regular && rectangle.Regular;
                                     });
        }
    });
}

}  // namespace Tessel::Bot::V3
