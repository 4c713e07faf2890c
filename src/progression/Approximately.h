#pragma once
// Float comparison used wherever a balance value decides whether anything changed:
// a relative tolerance of one part in a million, so rounding noise from repeated
// earning and spending never counts as a change.
#include <algorithm>
#include <cmath>
#include <limits>

inline bool Approximately(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}
