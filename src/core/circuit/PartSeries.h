#pragma once

#include <optional>
#include <span>
#include <string_view>

// The preferred-number series that resistors and capacitors are sold in
// (E6 .. E192), and the rounding of a computed part value to one of them.
// Exact keeps every value as computed.
enum class PartSeries { E6, E12, E24, E48, E96, E192, Exact };

// The series of a name: "E6", "E12", "E24", "E48", "E96", "E192" or
// "exact", letter case ignored; nothing for any other text.
std::optional<PartSeries> PartSeriesOfText(std::string_view text);
// The name of a series, as PartSeriesOfText reads it ("exact" for Exact).
std::string_view PartSeriesText(PartSeries series);

// The values of a series within one decade, rising, in hundredths: E12 gives
// 100, 120, 150 .. 820. E6, E12 and E24 keep their historical values; E48,
// E96 and E192 are 10^(i/N) rounded to three figures, but for E192's 920
// where the rule gives 919. Empty for Exact.
std::span<const int> SeriesDecade(PartSeries series);

// The value of the series nearest to v by ratio (the nearer in log v; of two
// equally near the larger), as the double nearest to its decimal text, so
// that 4.7 nF is 4.7e-9 to the last digit. v itself for Exact. NaN for a v
// that is not a positive finite number.
double NearestInSeries(PartSeries series, double v);

// The value `steps` places from v along the series (v a value of it, as
// NearestInSeries gives): +1 the next larger, -1 the next smaller, across
// decades. v itself for Exact.
double StepInSeries(PartSeries series, double v, int steps);
