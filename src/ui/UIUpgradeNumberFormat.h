#pragma once
// Number texts shared by the upgrade cards and the finish screens.
#include <string>

namespace UIUpgradeNumberFormat {

// The plain form a float takes in a caption: whole numbers without a point,
// others with up to six significant digits and no trailing zeros
// ("100", "112.5", "0.05" for the gain 1.05f - 1.0f, which is really 0.04999995).
std::string General(float value);

// The gain from `current` to `next` in the General form, without the noise of
// the subtraction: 1.1f - 1.05f is 0.0500001 in floats and shows as "0.05".
std::string Gain(float current, float next);

// Up to two decimals, no zero before the point, nothing at all for zero:
// 0.5 -> ".5", 12.345 -> "12.35", 3 -> "3", 0 -> "".
std::string UpToTwoDecimals(float value);

}  // namespace UIUpgradeNumberFormat
