#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Platform {

// The value at a share (0 to 1) of the sorted samples, by nearest rank from below:
// 0.5 the median, 0.99 the p99, 1 the largest. No samples read as 0. Only the one
// rank is ordered: a long battle has tens of thousands of frame times.
inline double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

}  // namespace Platform
