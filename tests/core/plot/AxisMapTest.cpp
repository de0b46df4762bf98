#include "core/numeric/FloatError.h"
#include "core/plot/AxisMap.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using K = FloatErrorKind;

const double kInf = std::numeric_limits<double>::infinity();

// Each rule puts the limits at the ends of the span and its own middle value
// (the arithmetic or the geometric mean) in the middle, and maps back.
TEST(AxisMap, MapsTheLimitsToTheEndsAndTheMiddleToTheMiddle) {
  const struct {
    const char* what;
    double lower, upper;
    int span;
    bool log;
    PixelOrder order;
    double middle;
  } cases[] = {
      {"logarithmic frequencies", 100.0, 10000.0, 696, true, PixelOrder::Fraction, 1000.0},
      {"linear frequencies", 100.0, 10000.0, 696, false, PixelOrder::Fraction, 5050.0},
      {"reversed linear frequencies", 696.0, 0.0, 696, false, PixelOrder::Fraction, 348.0},
      {"levels", -60.0, 20.0, 384, false, PixelOrder::Scale, -20.0},
      {"delays", 0.0, 0.01, 384, false, PixelOrder::Scale, 0.005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AxisMap map(c.lower, c.upper, c.span, c.log, c.order);
    EXPECT_EQ(map.ToPixel(c.lower), 0.0);
    EXPECT_TRUE(NearlyEqual(map.ToPixel(c.upper), c.span, 1e-12));
    EXPECT_TRUE(NearlyEqual(map.ToPixel(c.middle), c.span / 2.0, 1e-12));
    EXPECT_TRUE(NearlyEqual(map.ToValue(0), c.lower, 1e-12));
    EXPECT_TRUE(NearlyEqual(map.ToValue(c.span), c.upper, 1e-12));
    EXPECT_TRUE(NearlyEqual(map.ToValue(c.span / 2), c.middle, 1e-12));
    const UncheckedAxisMap unchecked(c.lower, c.upper, c.span, c.log, c.order);
    EXPECT_EQ(unchecked.ToPixel(c.middle), map.ToPixel(c.middle));
  }
}

// The two orders differ in the last bit now and then, and a pixel rounded
// from there moves: 0 .. 0.3 over 7 pixels puts this value exactly on 6.5 by
// the fraction of the axis, just above it by the pixels per unit. The
// pictures depend on each axis keeping its order.
TEST(AxisMap, EachOrderRoundsAsItsAxisAlwaysHas) {
  const double v = 0.2785714285714286;
  const double byFraction = AxisMap(0.0, 0.3, 7, false).ToPixel(v);
  const double byScale = AxisMap(0.0, 0.3, 7, false, PixelOrder::Scale).ToPixel(v);
  EXPECT_EQ(byFraction, (v - 0.0) / 0.3 * 7);
  EXPECT_EQ(byScale, 7 / 0.3 * (v - 0.0));
  EXPECT_EQ(std::rint(byFraction), 6.0);
  EXPECT_EQ(std::rint(byScale), 7.0);
  EXPECT_EQ(AxisMap(0.0, 0.3, 7, false, PixelOrder::Scale).Scale(), 7 / 0.3);
}

// The checked map raises the plot's errors, where the map is made or where a
// value is mapped, the first fault first; the unchecked one goes on with
// infinities and NaNs.
TEST(AxisMap, CheckedMapsRaiseWhereUncheckedOnesGoOn) {
  const struct {
    const char* what;
    double lower, upper;
    bool log;
    PixelOrder order;
    double v;
    K fault;
    bool whenMade;
    double unchecked;  // the unchecked ToPixel(v)
  } cases[] = {
      {"0 Hz on a logarithmic axis", 100.0, 10000.0, true, PixelOrder::Fraction, 0.0,
       K::DivisionByZero, false, -kInf},
      {"a negative frequency on a logarithmic axis", 100.0, 10000.0, true, PixelOrder::Fraction,
       -1.0, K::InvalidOperation, false, std::nan("")},
      {"a logarithmic axis from 0 Hz", 0.0, 10000.0, true, PixelOrder::Fraction, 100.0,
       K::DivisionByZero, true, std::nan("")},
      {"a logarithmic axis from 0 Hz to 0 Hz: the extent's fault first", 0.0, 0.0, true,
       PixelOrder::Fraction, 100.0, K::InvalidOperation, true, std::nan("")},
      {"equal limits, pixels per unit", -60.0, -60.0, false, PixelOrder::Scale, 0.0,
       K::DivisionByZero, true, kInf},
      {"equal limits, fraction of the axis", 100.0, 100.0, false, PixelOrder::Fraction, 100.0,
       K::InvalidOperation, false, std::nan("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FaultOf([&] { AxisMap(c.lower, c.upper, 696, c.log, c.order); }),
              c.whenMade ? std::optional(c.fault) : std::nullopt);
    EXPECT_EQ(FaultOf([&] { AxisMap(c.lower, c.upper, 696, c.log, c.order).ToPixel(c.v); }),
              c.fault);
    const double pixel = UncheckedAxisMap(c.lower, c.upper, 696, c.log, c.order).ToPixel(c.v);
    if (std::isnan(c.unchecked))
      EXPECT_TRUE(std::isnan(pixel)) << pixel;
    else
      EXPECT_EQ(pixel, c.unchecked);
  }
  // Equal limits map every pixel to the limit.
  EXPECT_EQ(AxisMap(100.0, 100.0, 696, false).ToValue(3), 100.0);
  // A pixel far beyond a wide logarithmic axis overflows.
  EXPECT_EQ(FaultOf([] { AxisMap(1.0, 1e300, 1, true).ToValue(1000); }), K::Overflow);
}

}  // namespace
