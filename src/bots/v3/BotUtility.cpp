/*
 * Tests whether rotated rectangles, circles and points overlap. Segments are first turned into
 * four corners by CalculateBounds, whose order around the outline the edge loops and the point
 * test depend on. Circles are then checked against the inside and the four edges, and pairs of
 * rectangles by looking for a separating axis. Touching counts as overlap, and no state is kept
 * between calls.
 */
#include "bots/v3/BotUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tessel::Bot::V3 {

namespace {

// Relative comparison of two lengths, tolerant of single-precision rounding.
bool Approximately(float a, float b) {
    // The tolerance scales with the larger length, about 1e-5 for lengths near 10. The tiny floor
    // lets two zeros compare equal, since 0 < 0 would fail.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(a - b) < tolerance;
}

void Project(const BotUtility::Bounds& points, double nx, double ny, double& min, double& max) {
    min = std::numeric_limits<double>::max();
    // Starts from lowest() because min() of a double is a small positive number and would hide
    // negative projections.
    max = std::numeric_limits<double>::lowest();
    for (const glm::vec2& p : points) {
        const double projected = nx * p.x + ny * p.y;
        min = std::min(min, projected);
        max = std::max(max, projected);
    }
}

bool HasSeparatingEdge(const BotUtility::Polygon& edges, const BotUtility::Polygon& a, const BotUtility::Polygon& b) {
    for (std::size_t j = 0; j < edges.Points.size(); ++j) {
        const glm::vec2 p1 = edges.Points[j];
        const glm::vec2 p2 = edges.Points[(j + 1) % edges.Points.size()];
        // The edge's normal is left unnormalised: both shapes are projected on the same axis, so
        // its length does not affect the comparison. A zero-length edge projects everything to 0
        // and separates nothing.
        const double nx = p2.y - p1.y;
        const double ny = p1.x - p2.x;
        double minA = 0, maxA = 0, minB = 0, maxB = 0;
        Project(a.Points, nx, ny, minA, maxA);
        Project(b.Points, nx, ny, minB, maxB);
        // Strict comparisons: spans 0..2 and 2..5 touch and do not separate, 0..2 and 3..5 do.
        if (minB > maxA || maxB < minA) return true;
    }
    return false;
}

}  // namespace

BotUtility::Polygon::Polygon(const GroupModel::Segment& segment)
    : Points(CalculateBounds(segment.Center, segment.Width, segment.Height, segment.Angle)) {}

BotUtility::Bounds BotUtility::CalculateBounds(glm::vec2 rectangleCenter, float width, float height, float rotation) {
    const float theta = rotation * DEG_TO_RAD;
    const float halfW = width / 2;
    const float halfH = height / 2;
    return {RotatePoint(rectangleCenter, -halfW, +halfH, theta), RotatePoint(rectangleCenter, +halfW, +halfH, theta),
            RotatePoint(rectangleCenter, +halfW, -halfH, theta), RotatePoint(rectangleCenter, -halfW, -halfH, theta)};
}

bool BotUtility::IsPointInRectangle(glm::vec2 point, const Bounds& bounds) {
    // Corners 1 and 3 are the neighbours of corner 0. The point is inside when its projection on
    // both edges from that corner lies between 0 and the edge's squared length, which needs right
    // angles.
    const glm::vec2 a = bounds[0], b = bounds[1], d = bounds[3];
    const glm::vec2 ap = a - point;
    const glm::vec2 ab = a - b;
    const glm::vec2 ad = a - d;
    const float alongAb = glm::dot(ap, ab);
    const float alongAd = glm::dot(ap, ad);
    return 0 <= alongAb && alongAb <= glm::dot(ab, ab) && 0 <= alongAd && alongAd <= glm::dot(ad, ad);
}

bool BotUtility::IsLineIntersectCircle(glm::vec2 center, float radius, glm::vec2 p1, glm::vec2 p2) {
    const float d1 = glm::distance(center, p1);
    const float d2 = glm::distance(center, p2);
    if (radius >= d1 || radius >= d2) return true;
    const glm::vec2 edge = p2 - p1;
    const float lengthSquared = glm::dot(edge, edge);
    // A degenerate edge is a point, already tested above.
    if (lengthSquared <= 0) return false;
    // The foot is on the endless line, so u may leave 0..1. For an edge from (0,0) to (10,0) and a
    // centre at (12,1), u is 1.2 and the foot (12,0); its distances to the ends add up to 14, not
    // 10, so it is rejected.
    const float u = glm::dot(center - p1, edge) / lengthSquared;
    const glm::vec2 foot = p1 + edge * u;
    const bool onSegment =
        Approximately(glm::distance(p1, foot) + glm::distance(p2, foot), glm::distance(p1, p2));
    return onSegment && radius >= glm::distance(center, foot);
}

bool BotUtility::IsRectIntersectCircle(glm::vec2 circleCenter, float circleRadius, glm::vec2 rectangleCenter,
                                       float width, float height, float rotation) {
    const Bounds bounds = CalculateBounds(rectangleCenter, width, height, rotation);
    // A small circle well inside the rectangle touches no edge, so the edge loop alone would miss
    // it.
    if (IsPointInRectangle(circleCenter, bounds)) return true;
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (IsLineIntersectCircle(circleCenter, circleRadius, bounds[i], bounds[(i + 1) % bounds.size()])) return true;
    return false;
}

bool BotUtility::IsSegmentIntersectCircle(glm::vec2 circleCenter, float radius, const GroupModel::Segment& segment) {
    return IsRectIntersectCircle(circleCenter, radius, segment.Center, segment.Width, segment.Height, segment.Angle);
}

bool BotUtility::IsRectanglesIntersecting(const Polygon& a, const Polygon& b) {
    // Both sets of edges are needed. A square over 0..2 and a diamond at (3,3) reaching 1.5 each
    // way overlap along the square's axes, but along the diamond's diagonal they span 0..4 and
    // 4.5..7.5.
    return !HasSeparatingEdge(a, a, b) && !HasSeparatingEdge(b, a, b);
}

bool BotUtility::IsSegmentIntersectSegment(const GroupModel::Segment& segment,
                                           const GroupModel::Segment& otherSegment) {
    return IsRectanglesIntersecting(Polygon(segment), Polygon(otherSegment));
}

glm::vec2 BotUtility::RotatePoint(glm::vec2 center, float x, float y, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return center + glm::vec2(x * c - y * s, x * s + y * c);
}

void BotUtility::DrawBox(const Bounds& bounds, const LineSink& drawLine) {
    // Calling an empty std::function would throw.
    if (!drawLine) return;
    for (std::size_t i = 0; i < bounds.size(); ++i) drawLine(bounds[i], bounds[(i + 1) % bounds.size()]);
}

}  // namespace Tessel::Bot::V3
