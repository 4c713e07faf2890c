#pragma once
// One moving group of fighters as a bot's prediction sees it. The path is shared
// by the live group's snapshot and every copy and is never written, so copying a
// model is cheap and safe on any thread.
#include <algorithm>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "battlefield/PlayerType.h"

namespace Tessel::Bot::V3 {

using SharedPath = std::shared_ptr<const std::vector<glm::vec3>>;

struct GroupModel {
    // One rectangle of the group's column, for collision estimates.
    struct Segment {
        glm::vec2 Center{0.0f};
        float Width = 0;   // along the path
        float Height = 0;  // across the path
        float Angle = 0;   // degrees, direction of the path at Center
        float Amount = 0;  // units in this rectangle
    };

    // Where the group is along its path and which way it heads there.
    struct PathPoint {
        glm::vec2 Point{0.0f};
        float Angle = 0;  // degrees
    };

    static constexpr int UNITS_PER_WAVE = 5;

    PlayerType Owner = PlayerType::Neutral;
    float Speed = 0;         // world units per second
    float Amount = 0;        // units walking now
    SharedPath Path;         // source to target
    int Target = -1;         // Id of the target building
    int Source = -1;         // Id of the source building
    float TargetAmount = 0;  // units the source still has to emit into this group
    float LastBurstTimestamp = -1;
    float CreationTimestamp = 0;
    float SegmentLen = 0;  // wave width
    float BurstDelay = 0;  // seconds between waves

    // `walked` is how far the front already is along `path` (clamped to its length).
    void Init(float timestamp, float walked, float burstDelay, float segmentLen);
    void CalculateMaxLen();
    void AccumPath(float distance);
    bool IsReachedEnd() const { return _accumulatedLen >= _maxLen; }
    // The point `distance` along the path (clamped to the path) and the heading there.
    PathPoint TracePath(float distance) const;
    // The column laid back along the path from the front, `segmentAmount` units per rectangle.
    std::vector<Segment> GenerateSegments(int segmentAmount) const;
    // The column the group would have with `amount` units and its front `accumulatedLen` along.
    std::vector<Segment> GenerateSegments(int segmentAmount, float amount, float accumulatedLen) const;
    // How many rectangles that column has.
    static int SegmentCount(int segmentAmount, float amount) {
        int count = 0;
        const float perSegment = static_cast<float>(segmentAmount > 1 ? segmentAmount : 1);
        for (float remaining = amount; remaining > 0; remaining = std::max(remaining - perSegment, 0.0f))
            ++count;
        return count;
    }
    // The units of that column summed rectangle by rectangle, in their order.
    static float SegmentAmountSum(int segmentAmount, float amount) {
        float sum = 0;
        const float perSegment = static_cast<float>(segmentAmount > 1 ? segmentAmount : 1);
        for (float remaining = amount; remaining > 0; remaining = std::max(remaining - perSegment, 0.0f))
            sum += remaining - std::max(remaining - perSegment, 0.0f);
        return sum;
    }
    // The same rectangles, handed one by one to `sink` without building a list.
    template <class Sink>
    void ForEachSegment(int segmentAmount, float amount, float accumulatedLen, Sink&& sink) const {
        if (amount <= 0) return;
        // A segment must hold at least one unit, or the column would never be used up.
        const float perSegment = static_cast<float>(segmentAmount > 1 ? segmentAmount : 1);
        float remaining = amount;
        float behind = 0;
        while (remaining > 0) {
            const float n = remaining - std::max(remaining - perSegment, 0.0f);
            const PathPoint at = TracePath(std::max(accumulatedLen - behind, 0.0f));
            const float width = Speed * (BurstDelay * (n / UNITS_PER_WAVE));
            const float height =
                SegmentLen * 2 * (std::min(n, static_cast<float>(UNITS_PER_WAVE)) / UNITS_PER_WAVE);
            sink(Segment{at.Point, width, height, at.Angle, n});
            behind += width;
            remaining = std::max(remaining - perSegment, 0.0f);
        }
    }

    float AccumulatedLen() const { return _accumulatedLen; }
    float MaxLen() const { return _maxLen; }

private:
    float _accumulatedLen = 0;  // distance walked by the front
    float _maxLen = 0;          // length of Path
};

}  // namespace Tessel::Bot::V3
