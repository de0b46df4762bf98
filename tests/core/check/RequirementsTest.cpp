// The bands a header asks for, and the headers that ask for nothing.

#include "core/check/Requirements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Inf stands for the open upper edge of a band that runs on without end.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Only the fields a test varies are arguments; rtype is fixed at 1 for every header these tests
// build.
FilterHeader Header(double ftype, double f, double fb, double ap, double as, double ws) {
  FilterHeader h;
  h.rtype = 1;
  h.ftype = ftype;
  h.foFc = f;
  h.fb = fb;
  h.ap = ap;
  h.as = as;
  h.ws = ws;
  return h;
}

void ExpectBand(const FrequencyBand& band, double low, double high) {
  EXPECT_DOUBLE_EQ(band.low, low);
  EXPECT_DOUBLE_EQ(band.high, high);
}

// Form codes 1 and 6 must give the same low-pass bands: pass from 0 to fc, stop from Ws times fc
// upward, here 2 × 1000 = 2000 Hz.
TEST(Requirements, BandsOfEachForm) {
  for (double ftype : {1.0, 6.0}) {
    const auto lp = RequirementsOf(Header(ftype, 1000, 0, 1, 40, 2));
    ASSERT_TRUE(lp);
    ASSERT_EQ(lp->passBands.size(), 1u);
    ASSERT_EQ(lp->stopBands.size(), 1u);
    ExpectBand(lp->passBands[0], 0, 1000);
    ExpectBand(lp->stopBands[0], 2000, Inf);
    EXPECT_EQ(lp->ap, 1);
    EXPECT_EQ(lp->as, 40);
  }

  // The high-pass stop band ends at fc / Ws, here 1000 / 4 = 250 Hz.
  const auto hp = RequirementsOf(Header(2, 1000, 0, 1, 40, 4));
  ASSERT_TRUE(hp);
  ExpectBand(hp->stopBands[0], 0, 250);
  ExpectBand(hp->passBands[0], 1000, Inf);

  // Band edges: f2 - f1 = width, f1 f2 = fo^2.
  const auto edges = [](double fo, double width) {
    // Solving f2 - f1 = width with f1 f2 = fo^2 gives this root. For fo 1000 and width 200, f2 ≈
    // 1104.99 and f1 = 1e6 / 1104.99 ≈ 904.99.
    const double f2 = width / 2 + std::sqrt(width * width / 4 + fo * fo);
    return std::pair{fo * fo / f2, f2};
  };
  // The band-pass stop bands lie outside a width of Ws times fb, here 3 × 200 = 600 Hz, centred
  // geometrically on fo.
  const auto bp = RequirementsOf(Header(3, 1000, 200, 1, 40, 3));
  ASSERT_TRUE(bp);
  ASSERT_EQ(bp->passBands.size(), 1u);
  ASSERT_EQ(bp->stopBands.size(), 2u);
  const auto [p1, p2] = edges(1000, 200);
  const auto [s1, s2] = edges(1000, 600);
  ExpectBand(bp->passBands[0], p1, p2);
  ExpectBand(bp->stopBands[0], 0, s1);
  ExpectBand(bp->stopBands[1], s2, Inf);
  EXPECT_NEAR(bp->passBands[0].high - bp->passBands[0].low, 200, 1e-9);

  // The band-stop pass edges are those of the 200 Hz band above. Its stop band narrows to fb / Ws,
  // here 200 / 4 = 50 Hz.
  const auto bs = RequirementsOf(Header(4, 1000, 200, 1, 40, 4));
  ASSERT_TRUE(bs);
  ASSERT_EQ(bs->passBands.size(), 2u);
  ASSERT_EQ(bs->stopBands.size(), 1u);
  const auto [q1, q2] = edges(1000, 50);
  ExpectBand(bs->passBands[0], 0, p1);
  ExpectBand(bs->passBands[1], p2, Inf);
  ExpectBand(bs->stopBands[0], q1, q2);
}

// Each header lacks a usable field or has an unsupported form, so RequirementsOf must return an
// empty result. In the overflow case, fc of 1e300 squared leaves the double range.
TEST(Requirements, IncompleteHeadersAskForNothing) {
  const struct {
    const char* what;
    FilterHeader header;
  } cases[] = {
      {"no form", Header(0, 1000, 0, 1, 40, 2)},
      {"Equalizer", Header(5, 1000, 0, 1, 40, 2)},
      {"Other", Header(7, 1000, 0, 1, 40, 2)},
      {"form NaN", Header(NaN, 1000, 0, 1, 40, 2)},
      {"no fc", Header(1, 0, 0, 1, 40, 2)},
      {"negative fc", Header(1, -1000, 0, 1, 40, 2)},
      {"infinite fc", Header(1, Inf, 0, 1, 40, 2)},
      {"band without fb", Header(3, 1000, 0, 1, 40, 2)},
      {"stop band without fb", Header(4, 1000, -5, 1, 40, 2)},
      {"no Ap", Header(1, 1000, 0, 0, 40, 2)},
      {"Ap NaN", Header(1, 1000, 0, NaN, 40, 2)},
      {"no As", Header(1, 1000, 0, 1, 0, 2)},
      {"As equal to Ap", Header(1, 1000, 0, 3, 3, 2)},
      {"As infinite", Header(1, 1000, 0, 1, Inf, 2)},
      {"no Ws", Header(1, 1000, 0, 1, 40, 0)},
      {"Ws 1", Header(1, 1000, 0, 1, 40, 1)},
      {"Ws NaN", Header(1, 1000, 0, 1, 40, NaN)},
      {"band edges overflow", Header(3, 1e300, 1e300, 1, 40, 1e10)},
  };
  // Streaming the case name makes a failure say which header was accepted.
  for (const auto& c : cases) EXPECT_FALSE(RequirementsOf(c.header)) << c.what;
}

}  // namespace
