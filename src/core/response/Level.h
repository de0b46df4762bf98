#pragma once

#include <cmath>
#include <limits>

// Levels in decibels: the constants and the logarithm that the single
// evaluations and the sweep share.

constexpr double Log10E = 0.4342944819032518;
// Decibel value that stands for a squared amplitude of exactly 0.
constexpr double ZeroGainLevel = -999.99;

// Base-10 logarithm; NaN where the logarithm fails (x <= 0). Never raises.
inline double SafeLog10(double x) {
  if (!(x > 0.0)) [[unlikely]]
    return std::numeric_limits<double>::quiet_NaN();
  return std::log(x) * Log10E;
}
