#include "core/circuit/PartSeries.h"

#include "core/text/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr std::array<int, 6> E6{100, 150, 220, 330, 470, 680};
constexpr std::array<int, 12> E12{100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};
constexpr std::array<int, 24> E24{100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                  330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};

// 10^(i/n) in hundredths, rounded: E48, E96 and E192, the last with 920 for
// the rule's 919.
std::vector<int> Geometric(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) {
    int v = static_cast<int>(std::lround(100.0 * std::pow(10.0, double(i) / n)));
    if (n == 192 && v == 919) v = 920;
    values.push_back(v);
  }
  return values;
}

constexpr struct {
  PartSeries series;
  std::string_view text;
} Names[] = {
    {PartSeries::E6, "E6"},       {PartSeries::E12, "E12"}, {PartSeries::E24, "E24"},
    {PartSeries::E48, "E48"},     {PartSeries::E96, "E96"}, {PartSeries::E192, "E192"},
    {PartSeries::Exact, "exact"},
};

// A place in a series: the value decade[index] times 10^exponent.
struct Place {
  int index = 0;
  int exponent = 0;
};

// The double nearest to the decimal value of a place.
double ValueOf(std::span<const int> decade, Place place) {
  char text[32];
  std::snprintf(text, sizeof text, "%de%d", decade[std::size_t(place.index)], place.exponent);
  return std::strtod(text, nullptr);
}

// The place of the series value nearest to v (> 0, finite) by ratio.
Place NearestPlace(std::span<const int> decade, double v) {
  const int n = static_cast<int>(decade.size());
  int exponent = static_cast<int>(std::floor(std::log10(v))) - 2;
  // v in hundredths of its decade: 100 <= m < 1000, but for the rounding
  // of the logarithm, which the candidates below allow for.
  const double m = v / std::pow(10.0, exponent);
  int above = static_cast<int>(std::lower_bound(decade.begin(), decade.end(), m) - decade.begin());
  // The candidates: the value at or above m and the one below, across the
  // decade's ends.
  Place high{above, exponent};
  if (above == n) high = {0, exponent + 1};
  Place low{above - 1, exponent};
  if (above == 0) low = {n - 1, exponent - 1};
  const auto distance = [&](Place p) {
    return std::fabs(std::log(v) - std::log(decade[std::size_t(p.index)]) -
                     p.exponent * std::log(10.0));
  };
  return distance(low) < distance(high) ? low : high;
}

}  // namespace

std::optional<PartSeries> PartSeriesOfText(std::string_view text) {
  for (const auto& name : Names)
    if (SameTextIgnoringCase(text, name.text)) return name.series;
  return std::nullopt;
}

std::string_view PartSeriesText(PartSeries series) {
  for (const auto& name : Names)
    if (name.series == series) return name.text;
  return {};
}

std::span<const int> SeriesDecade(PartSeries series) {
  static const std::vector<int> e48 = Geometric(48);
  static const std::vector<int> e96 = Geometric(96);
  static const std::vector<int> e192 = Geometric(192);
  switch (series) {
    case PartSeries::E6:
      return E6;
    case PartSeries::E12:
      return E12;
    case PartSeries::E24:
      return E24;
    case PartSeries::E48:
      return e48;
    case PartSeries::E96:
      return e96;
    case PartSeries::E192:
      return e192;
    case PartSeries::Exact:
      break;
  }
  return {};
}

double NearestInSeries(PartSeries series, double v) {
  if (!(v > 0.0 && v < std::numeric_limits<double>::infinity()))
    return std::numeric_limits<double>::quiet_NaN();
  const std::span<const int> decade = SeriesDecade(series);
  if (decade.empty()) return v;
  return ValueOf(decade, NearestPlace(decade, v));
}

double StepInSeries(PartSeries series, double v, int steps) {
  if (!(v > 0.0 && v < std::numeric_limits<double>::infinity()))
    return std::numeric_limits<double>::quiet_NaN();
  const std::span<const int> decade = SeriesDecade(series);
  if (decade.empty()) return v;
  const int n = static_cast<int>(decade.size());
  const Place at = NearestPlace(decade, v);
  // Counted from the first value of the decade at exponent 0.
  const long long position = static_cast<long long>(at.exponent) * n + at.index + steps;
  const long long exponent = position >= 0 ? position / n : -((-position + n - 1) / n);
  return ValueOf(decade, {static_cast<int>(position - exponent * n), static_cast<int>(exponent)});
}
