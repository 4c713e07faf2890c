/*
 * Lays a group's column out along its path. Init measures the path once and places the front on
 * it, AccumPath moves the front forward, and TracePath turns a distance into a point and heading.
 * GenerateSegments calls TracePath through ForEachSegment, once per rectangle from the front
 * backwards.
 */
#include "bots/v3/GroupModel.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Bot::V3 {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float MIN_DIRECTION_LENGTH = 1e-5f;
}  // namespace

// Path must be set before this call: CalculateMaxLen reads it, and without a path the length is 0,
// which holds `walked` to at most 0.
void GroupModel::Init(float timestamp, float walked, float burstDelay, float segmentLen) {
    _accumulatedLen = 0;
    SegmentLen = segmentLen;
    BurstDelay = burstDelay;
    CreationTimestamp = timestamp;
    CalculateMaxLen();
    _accumulatedLen = std::min(walked, _maxLen);
}

void GroupModel::CalculateMaxLen() {
    _maxLen = 0;
    if (!Path) return;
    // Pieces are added in the same order as in TracePath, so a front at _maxLen still falls on the
    // last piece there.
    for (std::size_t k = 1; k < Path->size(); ++k) _maxLen += glm::distance((*Path)[k - 1], (*Path)[k]);
}

void GroupModel::AccumPath(float distance) {
    _accumulatedLen = std::min(_accumulatedLen + distance, _maxLen);
}

GroupModel::PathPoint GroupModel::TracePath(float distance) const {
    if (!Path || Path->empty()) return {};
    const std::vector<glm::vec3>& path = *Path;
    float running = 0;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const float piece = glm::distance(path[k - 1], path[k]);
        running += piece;
        if (distance > running) continue;
        // A zero-length piece is its own end point.
        const float t = piece > 0 ? std::clamp((distance - (running - piece)) / piece, 0.0f, 1.0f) : 1.0f;
        // With pieces of 3 and 4, distance 5 skips the first, then gives t = (5 - 3) / 4 = 0.5,
        // the middle of the second.
        const glm::vec3 point = path[k - 1] + (path[k] - path[k - 1]) * t;
        const glm::vec3 toNext = path[k] - point;
        const float length = glm::length(toNext);
        // Too close to the piece's end there is no usable direction to normalize; the zero vector
        // avoids a division by zero and yields 0 degrees.
        const glm::vec3 direction = length < MIN_DIRECTION_LENGTH ? glm::vec3(0.0f) : toNext / length;
        return {{point.x, point.y}, std::atan2(direction.y, direction.x) * RAD_TO_DEG};
    }
    // Past the end (rounding, or a one-point path): the last point, no heading.
    return {{path.back().x, path.back().y}, 0.0f};
}

std::vector<GroupModel::Segment> GroupModel::GenerateSegments(int segmentAmount) const {
    return GenerateSegments(segmentAmount, Amount, _accumulatedLen);
}

std::vector<GroupModel::Segment> GroupModel::GenerateSegments(int segmentAmount, float amount,
                                                              float accumulatedLen) const {
    std::vector<Segment> segments;
    ForEachSegment(segmentAmount, amount, accumulatedLen,
                   [&segments](const Segment& s) { segments.push_back(s); });
    return segments;
}

}  // namespace Tessel::Bot::V3
