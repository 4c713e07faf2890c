#include <gtest/gtest.h>

#include <vector>

#include "platform/FixedStep.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;

struct Case {
    const char* name;
    std::vector<double> intervals;  // real seconds between display frames
    double speed;
    std::vector<int> frames;  // due after each
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FixedStepCases : public ::testing::TestWithParam<Case> {};

TEST_P(FixedStepCases, TurnsRealTimeIntoWholeFrames) {
    Platform::FixedStep clock(STEP);
    std::vector<int> frames;
    for (double interval : GetParam().intervals) frames.push_back(clock.Advance(interval, GetParam().speed));
    EXPECT_EQ(frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FixedStepCases,
    ::testing::Values(
        // Vsync with a millisecond of jitter either way: one frame each time, never 0 then 2.
        Case{"JitteryVsync", {0.0157, 0.0177, 0.0160, 0.0173, 0.0166}, 1.0, {1, 1, 1, 1, 1}},
        Case{"FastDisplay",
             {1 / 144.0, 1 / 144.0, 1 / 144.0, 1 / 144.0, 1 / 144.0, 1 / 144.0},
             1.0,
             {0, 1, 0, 0, 1, 0}},
        Case{"FourTimesSpeed", {STEP, STEP, STEP}, 4.0, {4, 4, 4}},
        // A second-long stall plays 0.1 s, not a burst of 60 frames.
        Case{"StallIsCut", {1.0, STEP}, 1.0, {6, 1}}, Case{"NothingForNoTime", {0.0, -1.0}, 1.0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
