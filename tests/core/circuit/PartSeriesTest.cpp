// The E series against the published tables, and the rounding of part values
// to them.

#include "core/circuit/PartSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the series' table of three-figure values into a vector, so whole decades compare with one
// EXPECT_EQ.
std::vector<int> Decade(PartSeries series) {
  const std::span<const int> d = SeriesDecade(series);
  return {d.begin(), d.end()};
}

// std::to_chars without a format writes the shortest text that reads back to the same double.
// Comparing that text checks the exact value, so 4.7e-09 passes but a neighbour of it would not.
std::string Shortest(double x) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, x);
  return std::string(text, r.ptr);
}

// Each table holds one decade as integers from 100 up to, but not including, 1000.
TEST(PartSeries, DecadesAreThePublishedTables) {
  EXPECT_EQ(Decade(PartSeries::E6), (std::vector<int>{100, 150, 220, 330, 470, 680}));
  EXPECT_EQ(Decade(PartSeries::E12),
            (std::vector<int>{100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820}));
  EXPECT_EQ(Decade(PartSeries::E24),
            (std::vector<int>{100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                              330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910}));
  // IEC 60063's E96.
  const std::vector<int> e96{100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137,
                             140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191,
                             196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255, 261, 267,
                             274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374,
                             383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523,
                             536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                             750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
  EXPECT_EQ(Decade(PartSeries::E96), e96);
  // E48 is every other E96 value, E96 every other E192 value; E192 has 920
  // where the rule gives 919.
  const std::vector<int> e48 = Decade(PartSeries::E48);
  const std::vector<int> e192 = Decade(PartSeries::E192);
  ASSERT_EQ(e48.size(), 48u);
  ASSERT_EQ(e192.size(), 192u);
  for (std::size_t i = 0; i < 48; ++i) EXPECT_EQ(e48[i], e96[2 * i]) << i;
  for (std::size_t i = 0; i < 96; ++i) EXPECT_EQ(e192[2 * i], e96[i]) << i;
  EXPECT_EQ(e192[185], 920);
  // Exact has no table, since it keeps values as given.
  EXPECT_TRUE(Decade(PartSeries::Exact).empty());
}

// Every series name must read back to its series. Unknown names, a trailing space or a bare prefix
// give nothing.
TEST(PartSeries, NamesReadBackLetterCaseIgnored) {
  for (PartSeries s : {PartSeries::E6, PartSeries::E12, PartSeries::E24, PartSeries::E48,
                       PartSeries::E96, PartSeries::E192, PartSeries::Exact})
    EXPECT_EQ(PartSeriesOfText(PartSeriesText(s)), s);
  EXPECT_EQ(PartSeriesOfText("e24"), PartSeries::E24);
  EXPECT_EQ(PartSeriesOfText("EXACT"), PartSeries::Exact);
  for (const char* bad : {"", "E", "E3", "E12 ", "E100", "exactly"})
    EXPECT_FALSE(PartSeriesOfText(bad)) << bad;
}

// Nearest means nearest by ratio, so the choice turns at the geometric mean of two neighbours. In
// E24, 9.6e3 lies above sqrt(9.1e3 × 10e3) ≈ 9.54e3 and rounds up into the next decade.
TEST(PartSeries, NearestByRatioAcrossDecades) {
  const struct {
    PartSeries series;
    double v;
    std::string nearest;  // as the shortest text of the double
  } cases[] = {
      {PartSeries::E12, 4.6e-9, "4.7e-09"},
      {PartSeries::E12, 4.7e-9, "4.7e-09"},
      {PartSeries::E12, 1.09, "1"},  // below sqrt(1.2) = 1.0954
      {PartSeries::E12, 1.1, "1.2"},
      {PartSeries::E24, 9.6e3, "10000"},  // nearer the next decade's 1.0
      {PartSeries::E24, 0.999, "1"},
      {PartSeries::E6, 8.2e-12, "6.8e-12"},  // sqrt(6.8 * 10) = 8.25
      {PartSeries::E6, 8.3e-11, "1e-10"},
      {PartSeries::E96, 15915.49, "15800"},
      {PartSeries::E192, 9.2e5, "920000"},
      {PartSeries::Exact, 12345.678, "12345.678"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shortest(NearestInSeries(c.series, c.v)), c.nearest)
        << PartSeriesText(c.series) << " " << c.v;
  // Zero, negative, NaN and infinite values give NaN.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL})
    EXPECT_TRUE(std::isnan(NearestInSeries(PartSeries::E12, bad)));
}

// Random values spread evenly in exponent from 1e-13 to 1e7. The fixed seed repeats the same
// values on every run.
TEST(PartSeries, NoValueOfTheSeriesIsNearer) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> exponent(-13.0, 7.0);
  for (PartSeries s : {PartSeries::E6, PartSeries::E12, PartSeries::E24, PartSeries::E48,
                       PartSeries::E96, PartSeries::E192}) {
    const std::vector<int> decade = Decade(s);
    for (int trial = 0; trial < 2000; ++trial) {
      const double v = std::pow(10.0, exponent(rng));
      const double r = NearestInSeries(s, v);
      // A value of the series: its three figures are in the decade's list.
      const double m = r / std::pow(10.0, std::floor(std::log10(r)) - 2);
      EXPECT_NE(std::find(decade.begin(), decade.end(), static_cast<int>(std::lround(m))),
                decade.end())
          << r;
      // The scaled value must sit on an integer, not merely round to one, so r is the table value
      // itself.
      EXPECT_NEAR(m, std::round(m), 1e-9 * m);
      // Its neighbours are no nearer by ratio.
      const double distance = std::fabs(std::log(v / r));
      for (int step : {-1, 1})
        EXPECT_GE(std::fabs(std::log(v / StepInSeries(s, r, step))), distance) << v;
    }
  }
}

// Steps carry across decades. In E6, seven steps down from 1e-12 pass 1e-13 after six and land on
// 6.8e-14; Exact ignores the step.
TEST(PartSeries, StepsAlongTheSeriesAcrossDecades) {
  EXPECT_EQ(StepInSeries(PartSeries::E12, 8.2e3, 1), 1e4);
  EXPECT_EQ(StepInSeries(PartSeries::E12, 1.0, -1), 0.82);
  EXPECT_EQ(StepInSeries(PartSeries::E12, 4.7e-9, 12), 4.7e-8);
  EXPECT_EQ(StepInSeries(PartSeries::E96, 1e3, 96), 1e4);
  EXPECT_EQ(StepInSeries(PartSeries::E6, 1e-12, -7), 6.8e-14);
  EXPECT_EQ(StepInSeries(PartSeries::Exact, 1234.5, 3), 1234.5);
}

}  // namespace
