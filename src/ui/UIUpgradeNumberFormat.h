#pragma once
// Number texts shared by the upgrade cards and the finish screens.
#include <string>

namespace UIUpgradeNumberFormat {

// The plain form a float takes in a caption: whole numbers without a point,
// others with up to seven significant digits and no trailing zeros
// ("100", "112.5", "0.1" for a float that is really 0.100000024).
std::string General(float value);

// Up to two decimals, no zero before the point, nothing at all for zero:
// 0.5 -> ".5", 12.345 -> "12.35", 3 -> "3", 0 -> "".
std::string UpToTwoDecimals(float value);

}  // namespace UIUpgradeNumberFormat
