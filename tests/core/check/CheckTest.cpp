// The check of a filter against its header, against closed forms: the
// margins of designed filters, the peaks of single stages and of the nodes of
// a cascade, the bands of the band forms, and the reports.

#include "TestSupport.h"
#include "core/check/Check.h"
#include "core/check/Requirements.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/response/Response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>

namespace {

using design::Approximation;

const double HalfPowerAp = 10.0 * std::log10(2.0);

// The filter the editor's 設計 makes of this header (order 0: the smallest).
Filter Designed(Approximation approx, int ftype, double f, double fb, double ap, double as,
                double ws, int order = 0) {
  const DesignHeader header{design::ApproximationCode(approx), ftype, f, fb, ap, as, ws};
  const design::DesignResult result =
      design::Design(RequestOf(header, approx, *design::DesignFormOfCode(ftype), order));
  EXPECT_TRUE(result.ok()) << result.message;
  return DesignedFilter(header, result);
}

double TotalDb(const Filter& filter, double f) {
  const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
  return CascadeSum(stages, f, true);
}

TEST(Check, ButterworthIsHalfPowerAtItsEdge) {
  // LPF and HPF at 1 kHz: the worst pass-band point is fc itself, where the
  // attenuation is Ap = 10 log10 2, and the level crosses -3.0103 dB there
  // and nowhere else.
  for (int ftype : {1, 2}) {
    SCOPED_TRACE(ftype);
    const Filter filter = Designed(Approximation::Butterworth, ftype, 1000, 0, HalfPowerAp, 40, 3);
    const CheckReport r = CheckFilter(filter, 10, 100e3);
    ASSERT_TRUE(r.stated);
    EXPECT_TRUE(NearlyEqual(r.passWorstFrequencyHz, 1000, 1e-9)) << r.passWorstFrequencyHz;
    EXPECT_NEAR(r.passWorstAttenuationDb, HalfPowerAp, 1e-9);
    EXPECT_NEAR(r.passMarginDb, 0, 1e-9);
    ASSERT_EQ(r.halfPowerHz.size(), 1u);
    EXPECT_TRUE(NearlyEqual(r.halfPowerHz[0], 1000, 1e-9)) << r.halfPowerHz[0];
    // The stop band falls steadily from its edge.
    EXPECT_EQ(r.stopLeastFrequencyHz, ftype == 1 ? 3000 : 1000.0 / 3);
    EXPECT_GE(r.stopMarginDb, 0);
    EXPECT_TRUE(r.met);
  }
}

TEST(Check, ChebyshevRipplesDownToAp) {
  // The pass band touches -Ap at its valleys and its edge: margin 0.
  for (int ftype : {1, 2, 3}) {
    SCOPED_TRACE(ftype);
    const Filter filter = Designed(Approximation::Chebyshev, ftype, 1000, 300, 0.5, 40, 2);
    const CheckReport r = CheckFilter(filter, 10, 100e3);
    ASSERT_TRUE(r.stated);
    EXPECT_NEAR(r.passMarginDb, 0, 1e-9);
    EXPECT_NEAR(TotalDb(filter, r.passWorstFrequencyHz), -r.passWorstAttenuationDb, 1e-12);
  }
  // A valley inside the band (odd order: the edge and the valleys are all at
  // -Ap; even order starts at -Ap at DC). Here order 6: the valleys inside
  // the band, found by the refinement, are at -Ap too.
  const Filter even = Designed(Approximation::Chebyshev, 1, 1000, 0, 1, 40, 2, 6);
  const CheckReport r = CheckFilter(even, 10, 100e3);
  EXPECT_NEAR(r.passMarginDb, 0, 1e-9);
}

TEST(Check, MinimumOrderMeetsTheStopBandAndOneLessDoesNot) {
  const Approximation approximations[] = {Approximation::Butterworth, Approximation::Chebyshev,
                                          Approximation::InverseChebyshev, Approximation::Elliptic};
  for (int ftype : {1, 3, 4}) {
    for (Approximation approx : approximations) {
      SCOPED_TRACE(design::ApproximationText(approx) + " ftype " + std::to_string(ftype));
      const Filter filter = Designed(approx, ftype, 1000, 200, 1, 50, 1.8);
      const CheckReport r = CheckFilter(filter, 10, 100e3);
      // The equiripple stop bands reach exactly As: allow the rounding of
      // the last digits.
      EXPECT_GE(r.stopMarginDb, -1e-9);
      EXPECT_NEAR(r.passMarginDb, 0, 1e-9);
      const int order = static_cast<int>(filter.header.order) / (ftype == 1 ? 1 : 2);
      const Filter less = Designed(approx, ftype, 1000, 200, 1, 50, 1.8, order - 1);
      const CheckReport s = CheckFilter(less, 10, 100e3);
      EXPECT_LT(s.stopMarginDb, 0);
      EXPECT_FALSE(s.met);
    }
  }
}

// The design chooses its order by the check's own margins and tolerance: the
// smallest order passes, the one below misses, however close As lies to what
// an order just reaches. Among the cases, two that a looser search once
// settled at an order the check failed, and As a hair above and at what the
// closed forms give for order 6.
TEST(Check, TheSmallestOrderAlwaysPassesItsOwnCheck) {
  const auto excess = [](double db) { return std::expm1(db * std::log(10.0) / 10.0); };
  const auto butterworthAs = [&](double ap, double ws, int n) {
    return 10 * std::log10(1 + excess(ap) * std::pow(ws, 2 * n));
  };
  const auto chebyshevAs = [&](double ap, double ws, int n) {
    const double c = std::cosh(n * std::acosh(ws));
    return 10 * std::log10(1 + excess(ap) * c * c);
  };
  const struct {
    Approximation approx;
    double ap, as, ws;
  } cases[] = {
      {Approximation::Elliptic, 0.5, 64.96380815, 1.5},
      {Approximation::Butterworth, 1, 42.296801992, 2},
      {Approximation::Butterworth, 1, butterworthAs(1, 2, 6), 2},
      {Approximation::Butterworth, 1, butterworthAs(1, 2, 6) + 1e-8, 2},
      {Approximation::Chebyshev, 0.5, chebyshevAs(0.5, 1.3, 6), 1.3},
      {Approximation::Chebyshev, 0.5, chebyshevAs(0.5, 1.3, 6) + 1e-8, 1.3},
      {Approximation::InverseChebyshev, 0.5, chebyshevAs(0.5, 1.3, 6) + 1e-8, 1.3},
      {Approximation::Elliptic, 0.1, 80, 1.05},
  };
  for (const auto& c : cases) {
    for (int ftype : {1, 2, 3, 4}) {
      SCOPED_TRACE(design::ApproximationText(c.approx) + " As " + std::to_string(c.as) + " ftype " +
                   std::to_string(ftype));
      const Filter filter = Designed(c.approx, ftype, 1000, 100, c.ap, c.as, c.ws);
      const CheckReport r = CheckFilter(filter, 10, 100e3);
      EXPECT_TRUE(r.met) << r.passMarginDb << " " << r.stopMarginDb;
      const int order = static_cast<int>(filter.header.order) / (ftype <= 2 ? 1 : 2);
      if (order <= 1) continue;
      const Filter less = Designed(c.approx, ftype, 1000, 100, c.ap, c.as, c.ws, order - 1);
      EXPECT_FALSE(CheckFilter(less, 10, 100e3).met);
    }
  }
}

// Extremes that lie between any fixed sweep's points: the valleys of an
// elliptic band-stop's narrow stop band, where the least attenuation is As
// itself and not the 54 dB at the band's edge, and node peaks of narrow
// resonances and of a shallow rise near the view's end.
TEST(Check, ExtremesBetweenSweepPoints) {
  Filter bef = Designed(Approximation::Elliptic, 4, 1000, 100, 0.5, 40, 3, 3);
  CheckReport r = CheckFilter(bef, 10, 100e3);
  EXPECT_NEAR(r.stopLeastAttenuationDb, 40, 1e-9);
  EXPECT_NEAR(r.stopLeastFrequencyHz, 990.572083, 1e-5);
  EXPECT_TRUE(r.met);
  bef.header.as = 50;
  r = CheckFilter(bef, 10, 100e3);
  EXPECT_NEAR(r.stopMarginDb, -10, 1e-9);
  EXPECT_FALSE(r.met);

  const Filter bessel = Designed(Approximation::Bessel, 4, 1000, 1, 0.5, 60, 2, 4);
  r = CheckFilter(bessel, 10, 100e3);
  ASSERT_EQ(r.stagePeaks.size(), 4u);
  EXPECT_NEAR(r.stagePeaks[2].levelDb, 1.3504508553, 1e-9);
  EXPECT_NEAR(r.stagePeaks[2].frequencyHz, 999.657439, 1e-5);

  const Filter chebyshev = Designed(Approximation::Chebyshev, 1, 1000, 0, 0.5, 60, 2, 8);
  r = CheckFilter(chebyshev, 100, 10e3);
  ASSERT_EQ(r.stagePeaks.size(), 4u);
  EXPECT_NEAR(r.stagePeaks[1].levelDb, -0.4481045794, 1e-9);
  EXPECT_NEAR(r.stagePeaks[1].frequencyHz, 100.548232, 1e-5);
}

// A Chebyshev ripple of 3.0103 dB reaches a hair below the half-power level
// in each valley: both crossings of each valley are listed, and fc.
TEST(Check, EveryHalfPowerCrossingIsListed) {
  const Filter filter = Designed(Approximation::Chebyshev, 1, 1000, 0, 3.0103, 40, 2, 5);
  const CheckReport r = CheckFilter(filter, 10, 100e3);
  const double expected[] = {308.990116, 309.043873, 809.000382, 809.033606, 1000};
  ASSERT_EQ(r.halfPowerHz.size(), std::size(expected));
  for (size_t i = 0; i < r.halfPowerHz.size(); ++i) {
    EXPECT_NEAR(r.halfPowerHz[i], expected[i], 1e-5);
    EXPECT_NEAR(TotalDb(filter, r.halfPowerHz[i]), -10 * std::log10(2.0), 1e-9);
  }
  // Ripple valleys just above the level are not crossings.
  const Filter above = Designed(Approximation::Chebyshev, 1, 1000, 0, 3.0102, 40, 2, 5);
  const CheckReport s = CheckFilter(above, 10, 100e3);
  ASSERT_EQ(s.halfPowerHz.size(), 1u);
  EXPECT_NEAR(s.halfPowerHz[0], 1000, 1e-3);
}

TEST(Check, SingleStagePeaks) {
  // A 2nd-Ord LPF with Q > 1/sqrt 2 peaks at 20 log10(Q / sqrt(1 - 1/(4Q^2)))
  // dB at fo sqrt(1 - 1/(2Q^2)); the HPF as high at fo / sqrt(...); a BPF
  // peaks at H exactly at fo.
  const double fo = 1234.5;
  const auto lowPassDb = [](double q) {
    return 20 * std::log10(q / std::sqrt(1 - 1 / (4 * q * q)));
  };
  const auto shift = [](double q) { return std::sqrt(1 - 1 / (2 * q * q)); };
  const struct {
    int type;
    double h;
    double q;
    double peakDb;
    double peakHz;
  } cases[] = {
      {3, 1, 0.8, lowPassDb(0.8), fo * shift(0.8)}, {3, 1, 1, lowPassDb(1), fo * shift(1)},
      {3, 1, 2, lowPassDb(2), fo * shift(2)},       {3, 1, 5, lowPassDb(5), fo * shift(5)},
      {3, 1, 20, lowPassDb(20), fo * shift(20)},    {3, 1, 60, lowPassDb(60), fo * shift(60)},
      {4, 1, 1.5, lowPassDb(1.5), fo / shift(1.5)}, {4, 1, 30, lowPassDb(30), fo / shift(30)},
      {5, 2, 0.3, 20 * std::log10(2.0), fo},        {5, 0.5, 40, 20 * std::log10(0.5), fo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " Q " << c.q);
    const CheckReport r = CheckFilter(FilterOf({{double(c.type), c.h, fo, c.q, 0}}), 10, 100e3);
    ASSERT_EQ(r.stagePeaks.size(), 1u);
    EXPECT_NEAR(r.stagePeaks[0].levelDb, c.peakDb, 1e-9);
    EXPECT_TRUE(NearlyEqual(r.stagePeaks[0].frequencyHz, c.peakHz, 1e-9))
        << r.stagePeaks[0].frequencyHz << " " << c.peakHz;
    EXPECT_EQ(r.firstToClip, 1);
    EXPECT_FALSE(r.stated);
  }
}

TEST(Check, StageOrderDecidesTheHeadroom) {
  Filter filter = Designed(Approximation::Chebyshev, 1, 1000, 0, 0.5, 40, 2, 5);
  ASSERT_EQ(filter.StageCount(), 3);
  const auto byQ = [](const Stage& a, const Stage& b) { return a.q < b.q; };
  std::sort(filter.stages.begin(), filter.stages.end(), byQ);
  CheckReport r = CheckFilter(filter, 10, 100e3);
  for (const StagePeak& peak : r.stagePeaks) {
    EXPECT_GE(peak.levelDb, -0.01);
    EXPECT_LE(peak.levelDb, 1e-12);
  }

  std::reverse(filter.stages.begin(), filter.stages.end());
  r = CheckFilter(filter, 10, 100e3);
  EXPECT_NEAR(r.stagePeaks[0].levelDb, 13.20, 0.005);
  EXPECT_NEAR(r.stagePeaks[1].levelDb, 9.06, 0.005);
  EXPECT_EQ(r.firstToClip, 1);
  // The whole cascade is the same filter in either order.
  EXPECT_NEAR(r.stagePeaks[2].levelDb, 0, 1e-9);
}

TEST(Check, TheBandFormsReportTheRightBand) {
  // A Butterworth BPF or BEF is geometrically symmetric; one more stage
  // makes one band of a pair the worse one.
  const auto bp =
      RequirementsOf(Designed(Approximation::Butterworth, 3, 1000, 200, 1, 30, 3).header);
  const auto bs =
      RequirementsOf(Designed(Approximation::Butterworth, 4, 1000, 200, 1, 30, 3).header);
  ASSERT_TRUE(bp && bs);
  const double s1 = bp->stopBands[0].high;
  const double s2 = bp->stopBands[1].low;
  // The BEF's pass bands end near 905 Hz and begin near 1105 Hz.
  ASSERT_LT(bs->passBands[0].high, 1000);
  const struct {
    const char* what;
    int ftype;
    Stage extra;
    double stopLeastHz;  // 0: not looked at
    double passWorstHz;
  } cases[] = {
      // A gentle first-order tilt at fo: the band on the other side leaks most.
      {"BPF tilted down", 3, {1, 1, 1000, 0, 0}, s1, 0},
      {"BPF tilted up", 3, {2, 1, 1000, 0, 0}, s2, 0},
      // A notch in one of the pass bands of a BEF is its worst point.
      {"BEF notch below", 4, {6, 1, 300, 10, 300}, 0, 300},
      {"BEF notch above", 4, {6, 1, 4000, 10, 4000}, 0, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Filter filter = Designed(Approximation::Butterworth, c.ftype, 1000, 200, 1, 30, 3);
    filter.stages.push_back(c.extra);
    const CheckReport r = CheckFilter(filter, 10, 100e3);
    if (c.stopLeastHz > 0) {
      EXPECT_EQ(r.stopLeastFrequencyHz, c.stopLeastHz);
    }
    if (c.passWorstHz > 0) {
      EXPECT_EQ(r.passWorstFrequencyHz, c.passWorstHz);
      EXPECT_GT(r.passWorstAttenuationDb, 900);
      EXPECT_FALSE(r.met);
    }
  }
}

TEST(Check, GroupDelayPeakOfTheSecondOrderStage) {
  // A 2nd-order LPF with Q = 2 has its largest delay just below fo; within
  // a pass band that ends above it the peak is found, not an edge.
  Filter filter = FilterOf({{3, 1, 1000, 2, 0}});
  filter.header = {2, 1, 1, 2000, 0, 1, 40, 4};
  const CheckReport r = CheckFilter(filter, 10, 100e3);
  ASSERT_TRUE(r.stated);
  EXPECT_GT(r.passMaxDelayFrequencyHz, 900);
  EXPECT_LT(r.passMaxDelayFrequencyHz, 1000);
  const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
  for (double f : {0.999, 1.001}) {
    EXPECT_GE(r.passMaxDelayS, CascadeSum(stages, r.passMaxDelayFrequencyHz * f, false));
  }
  EXPECT_NEAR(r.passMaxDelayS, CascadeSum(stages, r.passMaxDelayFrequencyHz, false), 1e-15);
}

TEST(Check, IncompleteHeaderStillHasTheHeadroom) {
  Filter filter = FilterOf({{3, 1, 1000, 2, 0}, {1, 1, 500, 0, 0}});
  filter.header.ftype = 1;
  filter.header.foFc = 1000;  // Ap, As, Ws not given
  const CheckReport r = CheckFilter(filter, 10, 100e3);
  EXPECT_FALSE(r.stated);
  EXPECT_FALSE(r.met);
  ASSERT_EQ(r.stagePeaks.size(), 2u);
  EXPECT_EQ(r.firstToClip, 1);

  const std::string lines = ReportLines(r);
  EXPECT_EQ(lines.substr(0, 21), "requirements missing\n");
  EXPECT_EQ(lines.find("passband"), std::string::npos);
  EXPECT_NE(lines.find("\nmet no\n"), std::string::npos);
  const QString message = ReportMessage(r);
  EXPECT_TRUE(message.startsWith(RequirementsMissingMessage)) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("段1: 出力最大 +6.30 dB @ 935.414 Hz")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("最初に飽和する段: 段1")));
}

TEST(Check, LinearAxisFromZero) {
  // A first-order low-pass peaks at 0 Hz, the left end of a linear axis.
  const CheckReport r = CheckFilter(FilterOf({{1, 2, 1000, 0, 0}}), 0, 10e3);
  ASSERT_EQ(r.stagePeaks.size(), 1u);
  EXPECT_EQ(r.stagePeaks[0].frequencyHz, 0);
  EXPECT_NEAR(r.stagePeaks[0].levelDb, 20 * std::log10(2.0), 1e-12);
}

TEST(Check, ReversedLimitsShowTheSameRange) {
  // A second-order peak at 1 kHz over 100 Hz .. 10 kHz, the limits either way.
  const Filter filter = FilterOf({{3, 1, 1000, 5, 0}});
  const CheckReport forward = CheckFilter(filter, 100, 10e3);
  const CheckReport reversed = CheckFilter(filter, 10e3, 100);
  ASSERT_EQ(reversed.stagePeaks.size(), 1u);
  EXPECT_EQ(reversed.stagePeaks[0].levelDb, forward.stagePeaks[0].levelDb);
  EXPECT_EQ(reversed.stagePeaks[0].frequencyHz, forward.stagePeaks[0].frequencyHz);
  EXPECT_GT(forward.stagePeaks[0].levelDb, 13.0);
}

TEST(Check, StageThatCannotBeEvaluatedRaises) {
  const struct {
    const char* what;
    Stage stage;
  } cases[] = {
      {"fo = 0", {3, 1, 0, 1, 0}},
      {"TZF with fo = 0", {6, 1, 0, 1, 100}},
      {"type that cannot be rounded", {std::nan(""), 1, 100, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Filter filter = Designed(Approximation::Butterworth, 1, 1000, 0, 1, 40, 2);
    filter.stages.push_back(c.stage);
    EXPECT_TRUE(FaultOf([&] { CheckFilter(filter, 10, 100e3); }).has_value());
  }
}

TEST(Check, MarginTextAgreesWithTheVerdict) {
  // Three decimals with the sign; a met margin never reads negative, a missed
  // one never reads +0.000 or 0: it gets the digits that show it.
  const double tolerance = MarginToleranceDb;
  const struct {
    double margin;
    const char* text;
  } cases[] = {
      {12.039, "+12.039 dB"},
      {0.25, "+0.250 dB"},
      {4.4e-6, "+0.000 dB"},
      {0.0, "+0.000 dB"},
      {-0.0, "+0.000 dB"},
      {-5e-10, "+0.000 dB"},
      {-tolerance, "+0.000 dB"},
      {std::nextafter(-tolerance, -1.0), "-0.0000000010 dB"},
      {-1.5e-9, "-0.0000000015 dB"},
      {-4.4e-6, "-0.0000044 dB"},
      {-9.96e-6, "-0.000010 dB"},
      {-4.5e-4, "-0.00045 dB"},
      {-5e-4, "-0.001 dB"},
      {-0.25, "-0.250 dB"},
      {-12.5, "-12.500 dB"},
      {std::numeric_limits<double>::infinity(), "+INF dB"},
      {-std::numeric_limits<double>::infinity(), "-INF dB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.margin);
    const QString text = MarginText(c.margin);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(MarginMet(c.margin), text.startsWith(u'+'));
  }
  EXPECT_FALSE(MarginMet(std::nan("")));
}

TEST(Check, ReportOfAMarginJustMissedOrJustMet) {
  // The README's Chebyshev: its ripple reaches Ap = 0.5 dB to within
  // rounding. Asking a few microdecibels less misses it; asking less than
  // the tolerance less still meets it, with the margin 0.
  const Filter designed = Designed(Approximation::Chebyshev, 1, 1000, 0, 0.5, 30, 2, 5);
  const struct {
    double ap;
    bool met;
    const char* margin;
  } cases[] = {
      {0.5, true, "+0.000 dB"},
      {0.5 - 2e-10, true, "+0.000 dB"},
      {0.5 - 4.4e-6, false, "-0.0000044 dB"},
      {0.499, false, "-0.001 dB"},
      {0.6, true, "+0.100 dB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ap);
    Filter filter = designed;
    filter.header.ap = c.ap;
    const CheckReport r = CheckFilter(filter, 100, 10e3);
    ASSERT_TRUE(r.stated);
    EXPECT_EQ(r.met, c.met);
    // The margin's own sign says the same.
    EXPECT_EQ(r.passMarginDb >= 0, c.met) << r.passMarginDb;
    // Which of the equal valleys is the worst is a matter of rounding.
    const QStringList lines = ReportMessage(r).split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("通過域の最大減衰: 0.500 dB @ ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("（余裕 %1）").arg(c.margin)))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1].toStdString(), "阻止域の最小減衰: 42.039 dB @ 2.000kHz（余裕 +12.039 dB）");
    EXPECT_EQ(lines[4].toStdString(), c.met ? "判定: 仕様を満たす" : "判定: 仕様を満たさない");
    // The plain lines carry the same margin.
    std::istringstream in(ReportLines(r));
    std::map<std::string, std::string> values;
    for (std::string name, value; in >> name >> value;) values[name] = value;
    EXPECT_EQ(std::stod(values["passband_margin_db"]), r.passMarginDb);
    EXPECT_EQ(values["met"], c.met ? "yes" : "no");
  }
}

TEST(Check, ReportLinesReadBackExactly) {
  const Filter filter = Designed(Approximation::Elliptic, 1, 1000, 0, 0.5, 60, 1.5);
  const CheckReport r = CheckFilter(filter, 100, 10e3);
  std::multimap<std::string, std::string> values;
  std::istringstream in(ReportLines(r));
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    ASSERT_EQ(line.find(' ', space + 1), std::string::npos) << line;
    values.emplace(line.substr(0, space), line.substr(space + 1));
  }
  const auto number = [&](const std::string& name) {
    EXPECT_EQ(values.count(name), 1u) << name;
    return std::stod(values.find(name)->second);
  };
  EXPECT_EQ(values.find("requirements")->second, "stated");
  EXPECT_EQ(number("passband_worst_attenuation_db"), r.passWorstAttenuationDb);
  EXPECT_EQ(number("passband_worst_frequency_hz"), r.passWorstFrequencyHz);
  EXPECT_EQ(number("passband_margin_db"), r.passMarginDb);
  EXPECT_EQ(number("stopband_least_attenuation_db"), r.stopLeastAttenuationDb);
  EXPECT_EQ(number("stopband_least_frequency_hz"), r.stopLeastFrequencyHz);
  EXPECT_EQ(number("stopband_margin_db"), r.stopMarginDb);
  EXPECT_EQ(number("passband_max_group_delay_s"), r.passMaxDelayS);
  EXPECT_EQ(number("passband_max_group_delay_frequency_hz"), r.passMaxDelayFrequencyHz);
  EXPECT_EQ(values.count("half_power_frequency_hz"), r.halfPowerHz.size());
  for (int k = 1; k <= 3; ++k) {
    const std::string stage = "stage_" + std::to_string(k);
    EXPECT_EQ(number(stage + "_peak_db"), r.stagePeaks[k - 1].levelDb);
    EXPECT_EQ(number(stage + "_peak_frequency_hz"), r.stagePeaks[k - 1].frequencyHz);
  }
  EXPECT_EQ(number("first_to_clip_stage"), r.firstToClip);
  EXPECT_EQ(values.find("met")->second, r.met ? "yes" : "no");
  // The elliptic design of the README: its stop band reaches 60 dB from
  // about 1401 Hz on, so 1.5 kHz is met with room to spare.
  EXPECT_TRUE(r.met);
  EXPECT_NEAR(r.stopLeastAttenuationDb, 60, 1e-6);

  const QString message = ReportMessage(r);
  EXPECT_TRUE(message.contains(QStringLiteral("判定: 仕様を満たす"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("通過域の最大減衰: 0.500 dB")));
}

}  // namespace
