#pragma once
// Plane geometry of the prediction: oriented rectangles (group segments), circles
// (tower reach) and their intersection tests. A rectangle is its centre, width
// along its own x, height along its own y and a rotation in degrees; corners are
// (-w/2,+h/2), (+w/2,+h/2), (+w/2,-h/2), (-w/2,-h/2) rotated, in that order.
#include <array>
#include <functional>

#include <glm/glm.hpp>

#include "bots/v3/GroupModel.h"

namespace Tessel::Bot::V3 {

class BotUtility {
public:
    BotUtility() = delete;

    using Bounds = std::array<glm::vec2, 4>;

    struct Polygon {
        Bounds Points{};
        Polygon() = default;
        explicit Polygon(const Bounds& points) : Points(points) {}
        explicit Polygon(const GroupModel::Segment& segment);
    };

    static constexpr float DEG_TO_RAD = 0.017453292f;

    static Bounds CalculateBounds(glm::vec2 rectangleCenter, float width, float height, float rotation);
    static bool IsPointInRectangle(glm::vec2 point, const Bounds& bounds);
    static bool IsLineIntersectCircle(glm::vec2 center, float radius, glm::vec2 p1, glm::vec2 p2);
    static bool IsRectIntersectCircle(glm::vec2 circleCenter, float circleRadius, glm::vec2 rectangleCenter,
                                      float width, float height, float rotation);
    static bool IsSegmentIntersectCircle(glm::vec2 circleCenter, float radius, const GroupModel::Segment& segment);
    // Separating-axis test of two convex quadrilaterals.
    static bool IsRectanglesIntersecting(const Polygon& a, const Polygon& b);
    static bool IsSegmentIntersectSegment(const GroupModel::Segment& segment, const GroupModel::Segment& otherSegment);
    // `angle` in radians.
    static glm::vec2 RotatePoint(glm::vec2 center, float x, float y, float angle);

    // Development drawing: the four edges 0-1, 1-2, 2-3, 3-0 handed to `drawLine`.
    using LineSink = std::function<void(glm::vec2 from, glm::vec2 to)>;
    static void DrawBox(const Bounds& bounds, const LineSink& drawLine);
};

}  // namespace Tessel::Bot::V3
