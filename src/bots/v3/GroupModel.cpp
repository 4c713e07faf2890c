#include "bots/v3/GroupModel.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Bot::V3 {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float MIN_DIRECTION_LENGTH = 1e-5f;
}  // namespace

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
    for (std::size_t k = 1; k < Path->size(); ++k) _maxLen += glm::distance((*Path)[k - 1], (*Path)[k]);
}

void GroupModel::AccumPath(float distance) { _accumulatedLen = std::min(_accumulatedLen + distance, _maxLen); }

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
        const glm::vec3 point = path[k - 1] + (path[k] - path[k - 1]) * t;
        const glm::vec3 toNext = path[k] - point;
        const float length = glm::length(toNext);
        const glm::vec3 direction = length < MIN_DIRECTION_LENGTH ? glm::vec3(0.0f) : toNext / length;
        return {{point.x, point.y}, std::atan2(direction.y, direction.x) * RAD_TO_DEG};
    }
    // Past the end (rounding, or a one-point path): the last point, no heading.
    return {{path.back().x, path.back().y}, 0.0f};
}

std::vector<GroupModel::Segment> GroupModel::GenerateSegments(int segmentAmount) const {
    std::vector<Segment> segments;
    if (Amount <= 0) return segments;
    // A segment must hold at least one unit, or the column would never be used up.
    const float perSegment = static_cast<float>(std::max(segmentAmount, 1));
    float remaining = Amount;
    float behind = 0;
    while (remaining > 0) {
        const float n = remaining - std::max(remaining - perSegment, 0.0f);
        const PathPoint at = TracePath(std::max(_accumulatedLen - behind, 0.0f));
        const float width = Speed * (BurstDelay * (n / UNITS_PER_WAVE));
        const float height = SegmentLen * 2 * (std::min(n, static_cast<float>(UNITS_PER_WAVE)) / UNITS_PER_WAVE);
        segments.push_back({at.Point, width, height, at.Angle, n});
        behind += width;
        remaining = std::max(remaining - perSegment, 0.0f);
    }
    return segments;
}

}  // namespace Tessel::Bot::V3
