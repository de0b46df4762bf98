// Designs checked by their properties, with the evaluator of
// CascadeEvaluator.h: the pass-band edge, the ripple, the stop band, the
// gain, the cascade order, the limits and the refusals.

#include "CascadeEvaluator.h"
#include "TestSupport.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/design/Prototype.h"
#include "core/document/TransferFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using design::Approximation;
using design::DesignErrorKind;
using design::DesignForm;
using design::DesignRequest;
using design::DesignResult;
using design_test::GainDb;
using design_test::LossDb;

// The five approximations each sweep runs through. Nested with the four forms and the other loops,
// the case counts multiply: the pass-band test below designs 5 × 4 forms × 5 orders × 3 values of
// Ap = 300 filters.
const Approximation AllApproximations[] = {Approximation::Butterworth, Approximation::Chebyshev,
                                           Approximation::InverseChebyshev, Approximation::Elliptic,
                                           Approximation::Bessel};
// Listed in the order of the enum's values 0 to 3. Name indexes its texts by that value, and the
// save test turns it into a file code with int(form) + 1, giving 1 to 4.
const DesignForm AllForms[] = {DesignForm::LowPass, DesignForm::HighPass, DesignForm::BandPass,
                               DesignForm::BandStop};

std::string Name(Approximation approx, DesignForm form, int order) {
  // Indexed by static_cast<int>(form), so only forms whose value is 0 to 3 may be passed here.
  const char* forms[] = {"LPF", "HPF", "BPF", "BEF"};
  return design::ApproximationText(approx) + " " + forms[static_cast<int>(form)] + " order " +
         std::to_string(order);
}

// Each test starts from fc = 1000 Hz and fb = 400 Hz and changes single fields afterwards. An
// order of 0 asks the design to find the minimum order that meets As at Ws, as the minimum-order
// and Bessel tests rely on.
DesignRequest Request(Approximation approx, DesignForm form, double ap, double as, double ws,
                      int order) {
  DesignRequest request;
  request.approx = approx;
  request.form = form;
  request.f = 1000.0;
  request.fb = 400.0;
  request.ap = ap;
  request.as = as;
  request.ws = ws;
  request.order = order;
  return request;
}

// Only these two ripple in the pass band. The other three are checked for a pass-band peak at 0 dB
// alone, with no ripple extrema.
bool RipplesInPassBand(Approximation approx) {
  return approx == Approximation::Chebyshev || approx == Approximation::Elliptic;
}

// The gain a form's pass band peaks at, where the form's reference frequency
// lies (DC, high frequencies or fo).
double ReferenceGainDb(const DesignRequest& request, const std::vector<Stage>& stages) {
  // Low-pass and band-stop pass DC, so they are read at f = 0. High-pass is read at 1e7 times the
  // highest stage frequency. Band-pass is read at its centre, request.f.
  switch (request.form) {
    case DesignForm::LowPass:
    case DesignForm::BandStop:
      return GainDb(stages, 0.0);
    case DesignForm::HighPass:
      return design_test::HighFrequencyGainDb(stages);
    case DesignForm::BandPass:
      return GainDb(stages, request.f);
  }
  // Reached only for a form value outside the four cases; it counts as a 0 dB reference.
  return 0.0;
}

// With Ap = 3.0103 dB, 10 log10 2, the edge is also the half-power point. As grows with the order,
// for example 40 + 7 × 30 = 250 dB at order 30, so that high orders stay designable.
TEST(DesignTest, PassBandEdgeLossIsApAndThePassBandPeaksAtZeroDb) {
  for (const Approximation approx : AllApproximations)
    for (const DesignForm form : AllForms)
      for (const int order : {1, 2, 5, 8, 30})
        for (const double ap : {0.1, 1.0, 3.0103}) {
          // A stop band deep enough for the order: a 30th-order elliptic
          // filter with As = 50 dB would need Q = 6e7, beyond what the 15
          // digits of the file keep.
          const DesignRequest request = Request(approx, form, ap, 40.0 + 7.0 * order, 0.0, order);
          // The order was given, so the result must keep it rather than search. The loss must
          // equal Ap within 1e-9 dB at each edge PassBandEdges reports.
          const DesignResult result = design::Design(request);
          const std::string name = Name(approx, form, order) + " Ap " + std::to_string(ap);
          ASSERT_TRUE(result.ok()) << name << ": " << result.message;
          EXPECT_EQ(result.order, order);
          for (const double edge : design::PassBandEdges(request))
            EXPECT_NEAR(LossDb(result.stages, edge), ap, 1e-9) << name << " at " << edge;
          // Even-order ripple designs have their ripple peaks at 0 dB and
          // the reference frequency in a trough.
          const double expected = RipplesInPassBand(approx) && order % 2 == 0 ? -ap : 0.0;
          // For odd orders, and for the designs that do not ripple, the reference frequency sits
          // at 0 dB.
          EXPECT_NEAR(ReferenceGainDb(request, result.stages), expected, 1e-9) << name;
          // A band-stop passes both DC and high frequencies, so its high-frequency side must reach
          // the same level as DC.
          if (form == DesignForm::BandStop) {
            EXPECT_NEAR(design_test::HighFrequencyGainDb(result.stages), expected, 1e-9) << name;
          }
        }
}

// Local extrema of the loss over [lo, hi] on a logarithmic grid, each refined
// by golden-section search.
std::vector<double> LossExtrema(const std::vector<Stage>& stages, double lo, double hi,
                                bool maxima) {
  // The scan uses 4001 log-spaced points from lo to hi. Only interior points 1 to 3999 can be
  // reported, so an extremum at lo or hi, such as the Ap loss at the pass-band edge fc, is never
  // counted.
  const int points = 4000;
  const auto at = [&](int i) { return lo * std::pow(hi / lo, double(i) / points); };
  // Troughs are found by maximising the negated loss with the same search, and are negated back at
  // the push.
  const auto value = [&](double f) { return maxima ? LossDb(stages, f) : -LossDb(stages, f); };
  std::vector<double> extrema;
  for (int i = 1; i < points; ++i) {
    const double v = value(at(i));
    // A point qualifies when it is strictly above its left neighbour and not below its right one.
    // On a flat run of equal values, only the first point meets this, so a plateau counts once.
    if (!(v > value(at(i - 1)) && v >= value(at(i + 1)))) continue;
    double a = at(i - 1);
    double b = at(i + 1);
    // The bracket spans two grid steps around the point. 100 golden-section steps shrink it by
    // 0.618^100, about 1e-21, far below double resolution.
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int k = 0; k < 100; ++k) {
      const double c = b - g * (b - a);
      const double d = a + g * (b - a);
      // If value(c) > value(d), the maximum lies in [a, d], so b moves down. Otherwise it lies in
      // [c, b], so a moves up. Both points are re-evaluated each step.
      if (value(c) > value(d))
        b = d;
      else
        a = c;
    }
    // Read at the bracket's midpoint and returned as a loss in dB, whether the search looked for a
    // peak or a trough.
    extrema.push_back(maxima ? value(0.5 * (a + b)) : -value(0.5 * (a + b)));
  }
  return extrema;
}

TEST(DesignTest, EquirippleBandsHaveExtremaAtApAndAs) {
  for (const Approximation approx : AllApproximations)
    for (const int order : {3, 4, 7, 10}) {
      const double ap = 0.5;
      const double as = 60.0;
      const DesignRequest request = Request(approx, DesignForm::LowPass, ap, as, 0.0, order);
      const DesignResult result = design::Design(request);
      ASSERT_TRUE(result.ok());
      const std::string name = Name(approx, DesignForm::LowPass, order);
      const double fc = request.f;
      // Scanning from fc / 1000 to fc leaves out DC and the edge, so an order-n ripple design
      // shows n - 1 interior extrema. Order 4 gives two troughs at 0 dB and one peak at Ap. Order
      // 3 gives one of each.
      if (RipplesInPassBand(approx)) {
        // Ripple between 0 and Ap: every peak and every trough of the loss
        // inside the pass band is at Ap or at 0.
        const std::vector<double> peaks = LossExtrema(result.stages, fc * 1e-3, fc, true);
        const std::vector<double> troughs = LossExtrema(result.stages, fc * 1e-3, fc, false);
        EXPECT_EQ(peaks.size() + troughs.size(), std::size_t(order - 1)) << name;
        for (const double peak : peaks) EXPECT_NEAR(peak, ap, 1e-9) << name;
        for (const double trough : troughs) EXPECT_NEAR(trough, 0.0, 1e-9) << name;
      }
      // Only these two place transmission zeros in the stop band, so only their stop band is
      // equiripple.
      if (approx == Approximation::InverseChebyshev || approx == Approximation::Elliptic) {
        // Stop band from its edge: the loss between the zeros comes back up
        // to exactly As, never below.
        const std::optional<double> edge = design::AchievedStopBandRatio(request, order);
        ASSERT_TRUE(edge.has_value()) << name;
        // The stop-band edge from AchievedStopBandRatio must carry exactly As.
        EXPECT_NEAR(LossDb(result.stages, fc * *edge), as, 1e-8) << name;
        // Starting a factor 1.0000001 above the edge keeps the edge itself, a local low of the
        // loss at As, out of the count. The troughs between notches then number (order - 1) / 2 in
        // integer division: 1, 1, 3 and 4 for orders 3, 4, 7 and 10.
        const std::vector<double> troughs =
            LossExtrema(result.stages, fc * *edge * 1.0000001, fc * 1e4, false);
        EXPECT_EQ(troughs.size(), std::size_t((order - 1) / 2)) << name;
        for (const double trough : troughs) EXPECT_NEAR(trough, as, 1e-8) << name;
      }
    }
}

// Four specifications run against every approximation and form: 80 searches. Ws is the stop-band
// edge ratio the search must meet.
TEST(DesignTest, MinimumOrderMeetsAsAtWsAndTheOrderBelowDoesNot) {
  const struct {
    double ap, as, ws;
  } wanted[] = {{1.0, 40.0, 2.0}, {0.5, 60.0, 1.5}, {3.0, 20.0, 3.0}, {0.1, 80.0, 1.2}};
  for (const Approximation approx : AllApproximations)
    for (const DesignForm form : AllForms)
      for (const auto& want : wanted) {
        const DesignRequest request = Request(approx, form, want.ap, want.as, want.ws, 0);
        const DesignResult result = design::Design(request);
        const std::string name = Name(approx, form, 0) + " Ws " + std::to_string(want.ws);
        // For a refusal and for the order below, only the first stop-band edge is checked. The
        // found order must meet As at every edge, with 1e-9 dB of slack.
        const std::vector<double> edges = design::StopBandEdges(request, want.ws);
        if (!result.ok()) {
          // Refused only when even the highest order misses As at Ws.
          EXPECT_EQ(result.error, DesignErrorKind::NoOrderMeets) << name;
          // A refusal must be proven: the highest allowed order, designed outright, must still
          // fall short of As at Ws.
          DesignRequest highest = request;
          highest.order = design::MaxOrder(form);
          const DesignResult limit = design::Design(highest);
          ASSERT_TRUE(limit.ok()) << name;
          EXPECT_LT(LossDb(limit.stages, edges.front()), want.as) << name;
          continue;
        }
        for (const double edge : edges)
          EXPECT_GE(LossDb(result.stages, edge), want.as - 1e-9) << name << " at " << edge;
        // Minimality: one order less must miss As, so the search cannot overshoot. Order 1 has no
        // lower order to try.
        if (result.order > 1) {
          DesignRequest lower = request;
          lower.order = result.order - 1;
          const DesignResult below = design::Design(lower);
          ASSERT_TRUE(below.ok()) << name;
          EXPECT_LT(LossDb(below.stages, edges.front()), want.as) << name;
        }
      }
}

TEST(DesignTest, BesselSearchesUpwardsAndRefusesWhatNoOrderMeets) {
  // Ap = 1 dB at fc, 10 dB at 3 fc: reached at order 4; the loss at 3 fc
  // then falls again with the order and never reaches 12 dB.
  DesignRequest request = Request(Approximation::Bessel, DesignForm::LowPass, 1.0, 10.0, 3.0, 0);
  DesignResult result = design::Design(request);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.order, 4);
  // At 12 dB, no order up to the limit reaches the loss at 3 fc. The refusal then carries
  // NoOrderMeets, its fixed message and no stages.
  request.as = 12.0;
  result = design::Design(request);
  EXPECT_EQ(result.error, DesignErrorKind::NoOrderMeets);
  EXPECT_EQ(result.message, "指定された次数の範囲(段数30以内)では仕様を満たせません");
  EXPECT_TRUE(result.stages.empty());
}

TEST(DesignTest, StageTypesCountsAndCascadeOrder) {
  for (const Approximation approx : AllApproximations)
    for (const DesignForm form : AllForms)
      for (const int order : {1, 4, 7, 30}) {
        // As deep enough for the order, as above: with As = 50 dB the
        // elliptic band forms of order 30 need a Q of 3e8 and are refused.
        const DesignResult result =
            design::Design(Request(approx, form, 1.0, 40.0 + 7.0 * order, 0.0, order));
        const std::string name = Name(approx, form, order);
        ASSERT_TRUE(result.ok()) << name;
        const bool band = form == DesignForm::BandPass || form == DesignForm::BandStop;
        // A band form of order n has n second-order stages. Low-pass and high-pass have (n + 1) /
        // 2 stages, the odd one first-order: order 7 gives 4 stages and 1 + 2 × 3 = 7 poles,
        // checked in total below.
        EXPECT_EQ(int(result.stages.size()), band ? order : (order + 1) / 2) << name;
        int total = 0;
        for (std::size_t i = 0; i < result.stages.size(); ++i) {
          const Stage& s = result.stages[i];
          // Types 1 and 2 are the first-order stages of the evaluator, each adding one pole. Every
          // other type adds two.
          total += s.type <= 2 ? 1 : 2;
          if (i > 0) {
            // Only the first stage may carry the cascade's gain; all later ones have H = 1.
            EXPECT_EQ(s.h, 1.0) << name;
          }
          // The types each form allows.
          const bool zero = approx == Approximation::InverseChebyshev ||
                            approx == Approximation::Elliptic || form == DesignForm::BandStop;
          switch (form) {
            case DesignForm::LowPass:
              EXPECT_TRUE(s.type == 1 || s.type == (zero ? 6 : 3)) << name;
              break;
            case DesignForm::HighPass:
              EXPECT_TRUE(s.type == 2 || s.type == (zero ? 6 : 4)) << name;
              break;
            case DesignForm::BandPass:
              EXPECT_TRUE(s.type == 5 || (zero && s.type == 6)) << name;
              break;
            case DesignForm::BandStop:
              EXPECT_EQ(s.type, 6) << name;
              break;
          }
          // fn is meaningful only for type 6 and must stay exactly 0 elsewhere. Q must be 0 on
          // first-order stages.
          if (s.type != 6) {
            EXPECT_EQ(s.fn, 0.0) << name;
          }
          if (s.type <= 2) {
            EXPECT_EQ(s.q, 0.0) << name;
          }
          if (i == 0) continue;
          // First-order stages first, then rising Q, ties by rising fo.
          const Stage& p = result.stages[i - 1];
          const bool pFirst = p.type <= 2;
          const bool sFirst = s.type <= 2;
          // A first-order stage never follows a second-order one. Among second-order stages, Q
          // must not fall, and equal Q values must have strictly rising fo. Two first-order stages
          // are not compared.
          EXPECT_FALSE(sFirst && !pFirst) << name;
          if (pFirst == sFirst && !sFirst) {
            EXPECT_LE(p.q, s.q) << name;
            if (p.q == s.q) {
              EXPECT_LT(p.fo, s.fo) << name;
            }
          }
        }
        EXPECT_EQ(total, band ? 2 * order : order) << name;
      }
}

// Rising Q keeps every node of the usual designs at the pass-band level: the
// cumulative response after each stage peaks at no more than 0 dB (+13 dB
// after the first stage in the reverse order).
TEST(DesignTest, LowQFirstKeepsIntermediateNodesWithinThePassBandLevel) {
  // As = 0 is accepted because these three approximations do not use As, as the refusal test
  // shows. Each cumulative product is scanned from 0 to 20 kHz, that is 20 fc, in 10 Hz steps, and
  // must peak below 0.01 dB.
  for (const Approximation approx :
       {Approximation::Butterworth, Approximation::Chebyshev, Approximation::Bessel}) {
    const DesignResult result =
        design::Design(Request(approx, DesignForm::LowPass, 0.5, 0.0, 0.0, 5));
    ASSERT_TRUE(result.ok());
    std::vector<Stage> partial;
    for (const Stage& stage : result.stages) {
      partial.push_back(stage);
      double peak = -1e9;
      for (int i = 0; i <= 2000; ++i) peak = std::max(peak, GainDb(partial, 10.0 * i));
      EXPECT_LT(peak, 0.01) << design::ApproximationText(approx) << " after stage "
                            << partial.size();
    }
  }
}

// Low-pass and high-pass accept up to order 60; the band forms, which double the poles, accept up
// to 30. A negative order is refused as Order rather than treated as a request to search.
TEST(DesignTest, OrderLimits) {
  const struct {
    DesignForm form;
    int order;
    bool ok;
  } cases[] = {
      {DesignForm::LowPass, 60, true},   {DesignForm::HighPass, 60, true},
      {DesignForm::LowPass, 61, false},  {DesignForm::BandPass, 30, true},
      {DesignForm::BandStop, 30, true},  {DesignForm::BandPass, 31, false},
      {DesignForm::BandStop, 31, false}, {DesignForm::LowPass, -1, false},
  };
  for (const Approximation approx : AllApproximations)
    for (const auto& c : cases) {
      const DesignResult result =
          design::Design(Request(approx, c.form, 1.0, 40.0 + 7.0 * c.order, 0.0, c.order));
      EXPECT_EQ(result.ok(), c.ok) << Name(approx, c.form, c.order);
      if (c.ok) {
        // Both limits give the same stage count: order 60 gives (60 + 1) / 2 = 30 stages, and a
        // band order of 30 gives 30, so StageLimit must equal 30 for these cases to pass.
        EXPECT_EQ(result.stages.size(), std::size_t(design::StageLimit));
      } else {
        EXPECT_EQ(result.error, DesignErrorKind::Order);
      }
    }
}

TEST(DesignTest, RefusalsHaveTheirOwnMessagesAndNoStages) {
  const double nan = std::nan("");
  const struct {
    DesignRequest request;
    DesignErrorKind kind;
  } cases[] = {
      {Request(Approximation::Butterworth, DesignForm::LowPass, 1, 40, 2, 0),
       DesignErrorKind::None},
      {[&] {
         // Each lambda, called in place, changes one field of a request that is otherwise
         // accepted, so the expected kind can come only from that field.
         DesignRequest r = Request(Approximation::Butterworth, DesignForm::LowPass, 1, 40, 2, 0);
         r.f = 0.0;
         return r;
       }(),
       DesignErrorKind::Frequency},
      {[&] {
         DesignRequest r = Request(Approximation::Butterworth, DesignForm::HighPass, 1, 40, 2, 0);
         r.f = nan;
         return r;
       }(),
       DesignErrorKind::Frequency},
      {[&] {
         DesignRequest r = Request(Approximation::Chebyshev, DesignForm::BandPass, 1, 40, 2, 0);
         r.fb = -5.0;
         return r;
       }(),
       DesignErrorKind::Bandwidth},
      {[&] {
         // A given order does not bypass the checks: fb = 0 is still refused as Bandwidth.
         DesignRequest r = Request(Approximation::Chebyshev, DesignForm::BandStop, 1, 40, 2, 3);
         r.fb = 0.0;
         return r;
       }(),
       DesignErrorKind::Bandwidth},
      {Request(Approximation::Elliptic, DesignForm::LowPass, 0, 40, 2, 0),
       DesignErrorKind::PassBand},
      {Request(Approximation::Elliptic, DesignForm::LowPass, nan, 40, 2, 4),
       DesignErrorKind::PassBand},
      {Request(Approximation::Butterworth, DesignForm::LowPass, 1, 40, 1, 0),
       DesignErrorKind::StopBandEdge},
      {Request(Approximation::Butterworth, DesignForm::LowPass, 1, 40, nan, 0),
       DesignErrorKind::StopBandEdge},
      {Request(Approximation::Butterworth, DesignForm::LowPass, 1, 1, 2, 0),
       DesignErrorKind::StopBandLevel},
      // As is the stop-band level of W-T and T-T even with an order...
      {Request(Approximation::InverseChebyshev, DesignForm::LowPass, 1, 0, 0, 4),
       DesignErrorKind::StopBandLevel},
      {Request(Approximation::Elliptic, DesignForm::HighPass, 3, 2, 0, 4),
       DesignErrorKind::StopBandLevel},
      // ... and unused, like Ws, by the others.
      {Request(Approximation::Chebyshev, DesignForm::LowPass, 1, 0, 0, 4), DesignErrorKind::None},
      {Request(Approximation::Butterworth, DesignForm::LowPass, 1, 40, 2, 61),
       DesignErrorKind::Order},
      {Request(Approximation::Butterworth, DesignForm::LowPass, 1, 200, 1.01, 0),
       DesignErrorKind::NoOrderMeets},
      {Request(Approximation::Elliptic, DesignForm::BandPass, 0.01, 150, 1.001, 0),
       DesignErrorKind::NoOrderMeets},
  };
  // Even the accepted cases must carry DesignErrorMessage(None) as their message. Each refused
  // case must return no stages.
  for (const auto& c : cases) {
    const DesignResult result = design::Design(c.request);
    EXPECT_EQ(result.error, c.kind) << result.message;
    EXPECT_EQ(result.message, design::DesignErrorMessage(c.kind));
    if (c.kind != DesignErrorKind::None) {
      EXPECT_TRUE(result.stages.empty());
    }
  }
  // The set's size equals int(NotFinite) only when the kinds run without gaps from Approximation =
  // 1 to NotFinite and no two share a text. None stays out of the set.
  std::set<std::string> messages;
  for (int kind = int(DesignErrorKind::Approximation); kind <= int(DesignErrorKind::NotFinite);
       ++kind) {
    const std::string message = design::DesignErrorMessage(DesignErrorKind(kind));
    EXPECT_FALSE(message.empty());
    messages.insert(message);
  }
  EXPECT_EQ(messages.size(), std::size_t(int(DesignErrorKind::NotFinite)));
}

// Extreme but valid numbers either design with finite numbers everywhere or
// are refused; nothing in between.
TEST(DesignTest, ExtremeRequestsNeverGiveNonFiniteNumbers) {
  // 3 frequencies × 4 values of Ap × 3 values of Ws × 4 orders × 5 approximations × 4 forms = 2880
  // requests. As = 3 Ap + 1 keeps As above Ap, and fb = f / 1000 scales the band with f.
  const double fs[] = {1e-300, 1e-6, 1e300};
  const double aps[] = {1e-12, 0.5, 400.0, 1e5};
  const double wss[] = {1.0 + 1e-12, 1.5, 1e300};
  for (const Approximation approx : AllApproximations)
    for (const DesignForm form : AllForms)
      for (const double f : fs)
        for (const double ap : aps)
          for (const double ws : wss)
            for (const int order : {0, 1, 6, 30}) {
              DesignRequest request = Request(approx, form, ap, ap * 3.0 + 1.0, ws, order);
              request.f = f;
              request.fb = f * 1e-3;
              const DesignResult result = design::Design(request);
              // A refusal may happen anywhere in this range, but it must not return a partial list
              // of stages.
              if (!result.ok()) {
                EXPECT_TRUE(result.stages.empty());
                continue;
              }
              for (const Stage& s : result.stages) {
                EXPECT_TRUE(std::isfinite(s.h) && std::isfinite(s.fo) && std::isfinite(s.q) &&
                            std::isfinite(s.fn))
                    << Name(approx, form, order);
                EXPECT_GT(s.fo, 0.0);
                EXPECT_GT(s.h, 0.0);
                // Neither subnormal nor 0 where the type uses the value.
                EXPECT_TRUE(std::isnormal(s.h) && std::isnormal(s.fo) &&
                            (s.type <= 2 || std::isnormal(s.q)) &&
                            (s.type != 6 || std::isnormal(s.fn)))
                    << Name(approx, form, order) << " f " << f << " Ap " << ap;
              }
            }
}

// Designs the stored stages cannot hold: the stages as the file keeps them
// would miss Ap at the pass-band edge (or the prototype at Ws) by far, or hold
// numbers outside the normal doubles. Each is refused with its cause.
TEST(DesignTest, RefusesWhatItsStoredStagesCannotHold) {
  // Request plus the two frequencies, so each case below states all seven numbers in place.
  const auto request = [](Approximation approx, DesignForm form, double f, double fb, double ap,
                          double as, double ws, int order) {
    DesignRequest r = Request(approx, form, ap, as, ws, order);
    r.f = f;
    r.fb = fb;
    return r;
  };
  // Butterworth: the lowest sigma of order n, sin(pi / 2n) eps^(-1/n).
  const auto butterworthSigma = [](int n, double ap) {
    return std::sin(std::numbers::pi / (2 * n)) * std::pow(std::pow(10.0, ap / 10) - 1, -0.5 / n);
  };
  const struct {
    const char* what;
    DesignRequest request;
    DesignErrorKind kind;
    double q;  // the highest Q the message names, to 1 %; 0: any above 1e7
  } cases[] = {
      {"Ws a hair above 1 asks order 50 of Q 3e15",
       request(Approximation::Elliptic, DesignForm::LowPass, 1000, 0, 1, 40, 1.000000000000001, 0),
       DesignErrorKind::QualityTooHigh, 0},
      {"an elliptic band-pass whose prototype, not its band, has Q 1e8",
       request(Approximation::Elliptic, DesignForm::BandPass, 1000, 400, 1, 50, 0, 30),
       DesignErrorKind::QualityTooHigh, 0},
      {"fb = 1e-15 fo: a Butterworth prototype of Q 3.2 made Q 6e15",
       request(Approximation::Butterworth, DesignForm::BandPass, 1, 1e-15, 1, 0, 0, 10),
       DesignErrorKind::NarrowBand, 1 / (1e-15 * butterworthSigma(10, 1))},
      {"the same for a band-stop",
       request(Approximation::Chebyshev, DesignForm::BandStop, 1e6, 1e-6, 0.5, 0, 0, 3),
       DesignErrorKind::NarrowBand, 0},
      {"fc the smallest subnormal",
       request(Approximation::Butterworth, DesignForm::LowPass, 4.9e-324, 0, 1, 0, 0, 4),
       DesignErrorKind::OutOfRange, 0},
      {"fo beyond the largest double",
       request(Approximation::Butterworth, DesignForm::LowPass, 1e308, 0, 0.001, 0, 0, 1),
       DesignErrorKind::OutOfRange, 0},
      {"Ap = 1e308 dB, which no Bessel prototype reaches",
       request(Approximation::Bessel, DesignForm::LowPass, 1000, 0, 1e308, 0, 0, 60),
       DesignErrorKind::OutOfRange, 0},
  };
  // Every refusal's message begins with its kind's text. Only the two Q kinds add anything after
  // it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DesignResult result = design::Design(c.request);
    EXPECT_EQ(result.error, c.kind) << result.message;
    EXPECT_TRUE(result.stages.empty());
    const std::string cause = design::DesignErrorMessage(c.kind);
    EXPECT_EQ(result.message.substr(0, cause.size()), cause) << result.message;
    if (c.kind != DesignErrorKind::QualityTooHigh && c.kind != DesignErrorKind::NarrowBand) {
      EXPECT_EQ(result.message, cause);
      continue;
    }
    // " (最大の Q: 5.975e+15)" after the cause.
    const std::string named = " (最大の Q: ";
    // stod reads the number after the fixed prefix and stops at the closing parenthesis. The whole
    // message must then equal DesignErrorMessage(kind, q), so the printed Q reproduces the same
    // text.
    ASSERT_EQ(result.message.substr(cause.size(), named.size()), named) << result.message;
    const double q = std::stod(result.message.substr(cause.size() + named.size()));
    EXPECT_EQ(result.message, design::DesignErrorMessage(c.kind, q));
    if (c.q > 0) {
      EXPECT_NEAR(q, c.q, 0.01 * c.q);
    } else {
      EXPECT_GT(q, 1e7);
    }
  }
}

// Ordinary designs, band forms down to fb = fo / 1000, keep Ap at their
// pass-band edges and the prototype's attenuation at their stop-band edges to
// far better than the refusals' 1e-6 dB, as the file holds them: every value
// at the file's 15 digits, so that a saved and reloaded design is the same
// bit for bit.
TEST(DesignTest, OrdinaryDesignsHoldTheirEdgesAtTheFilesDigits) {
  // The stages are compared as raw bit patterns, so -0 against 0 or any change in the last bit
  // counts as a difference. bit_cast of s.type needs it to be 8 bytes wide, like the doubles.
  const auto bits = [](const Stage& s) {
    return std::vector<std::uint64_t>{
        std::bit_cast<std::uint64_t>(s.type), std::bit_cast<std::uint64_t>(s.h),
        std::bit_cast<std::uint64_t>(s.fo), std::bit_cast<std::uint64_t>(s.q),
        std::bit_cast<std::uint64_t>(s.fn)};
  };
  for (const Approximation approx : AllApproximations)
    for (const DesignForm form : AllForms)
      for (const int order : {1, 3, 6})
        for (const double bandwidth : {0.001, 0.01, 0.1, 0.5}) {
          const bool band = form == DesignForm::BandPass || form == DesignForm::BandStop;
          // Only band-pass and band-stop use fb, so the other forms run once, at fb = 0.5 fc.
          if (!band && bandwidth != 0.5) continue;
          DesignRequest request = Request(approx, form, 0.5, 60.0, 1.5, order);
          request.fb = bandwidth * request.f;
          const DesignResult result = design::Design(request);
          const std::string name =
              Name(approx, form, order) + " fb/fo " + std::to_string(bandwidth);
          ASSERT_TRUE(result.ok()) << name << ": " << result.message;

          for (const double edge : design::PassBandEdges(request))
            EXPECT_NEAR(LossDb(result.stages, edge), request.ap, 1e-9) << name << " at " << edge;
          // The stop-band reference is the prototype's own attenuation at Ws, not As. A fixed
          // order of 1, 3 or 6 need not reach As there.
          const design::Prototype prototype =
              design::MakePrototype(approx, order, request.ap, request.as);
          const double stopLoss = design::PrototypeAttenuationDb(prototype, request.ws);
          // The stop-band edges lie nearer the notches, where the rounding
          // of a stage moves the loss more.
          for (const double edge : design::StopBandEdges(request, request.ws))
            EXPECT_NEAR(LossDb(result.stages, edge), stopLoss, 1e-8) << name << " at " << edge;

          // Each stored value must be a fixed point of FileRoundedNumber, that is, already at the
          // file's 15 digits.
          for (const Stage& s : result.stages)
            for (const double value : {s.h, s.fo, s.q, s.fn})
              EXPECT_EQ(std::bit_cast<std::uint64_t>(FileRoundedNumber(value)),
                        std::bit_cast<std::uint64_t>(value))
                  << name << ": " << value;
          // The form code is int(form) + 1, giving 1 to 4, the codes DesignFormOfCode maps back to
          // the same forms.
          const DesignHeader header{design::ApproximationCode(approx),
                                    int(form) + 1,
                                    request.f,
                                    request.fb,
                                    request.ap,
                                    request.as,
                                    request.ws};
          // Save to bytes, decode and parse. Each stage must come back with the same bits, so
          // loading and saving again changes nothing.
          const Filter saved = DesignedFilter(header, result);
          const TransferFileContent loaded =
              ParseTransferLines(DecodeTransferLines(TransferFileBytes(saved)));
          ASSERT_TRUE(loaded.ok) << name;
          ASSERT_EQ(loaded.filter.stages.size(), result.stages.size()) << name;
          for (std::size_t k = 0; k < result.stages.size(); ++k)
            EXPECT_EQ(bits(loaded.filter.stages[k]), bits(result.stages[k]))
                << name << " stage " << k + 1;
        }
}

// The design evaluates its stages by the table of stage types: GainSq up to
// fo, GainSqAbove beyond it. Every type against its transfer function on both
// sides of fo, and the limit at f = infinity, which only the second form
// reaches.
TEST(DesignTest, CascadeGainSqFollowsTheStageTypesUpToInfinity) {
  // The stage type is the first field of each Stage literal and fn is the last. Q is 0 where the
  // type ignores it.
  const double inf = std::numeric_limits<double>::infinity();
  const double h = 1.5, fo = 1000.0;
  const struct {
    Stage stage;
    double atInfinity;
  } cases[] = {
      {{1, h, fo, 0, 0}, 0.0},
      {{2, h, fo, 0, 0}, h * h},
      {{3, h, fo, 0.7, 0}, 0.0},
      {{4, h, fo, 3.0, 0}, h * h},
      {{5, h, fo, 8.0, 0}, 0.0},
      {{6, h, fo, 2.0, 2500}, h * h * std::pow(fo / 2500, 4)},  // H is the gain below the zero
      {{6, h, fo, 0.6, 400}, h * h},                            // and above it here
      {{6, h, fo, 4.0, fo}, h * h},
      {{7, h, fo, 0, 0}, h * h},
      {{8, h, fo, 1.3, 0}, h * h},
      {{0, h, fo, 1, 0}, 0.0},  // no listed type
      {{9, h, fo, 1, 0}, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.stage.type << " fn " << c.stage.fn);
    const std::vector<Stage> one = {c.stage};
    // Ratios below 1 take GainSq and those above take GainSqAbove, and 1.0 lies exactly on the
    // border between them.
    for (const double ratio : {0.0, 1e-3, 0.5, 0.999, 1.0, 1.001, 2.0, 40.0, 1e6}) {
      const double expected = std::norm(design_test::StageResponse(c.stage, ratio * fo));
      const double got = design::CascadeGainSq(one, ratio * fo);
      // Where the reference is exactly zero, the result must be exactly zero. For example, type 6
      // with fn = fo at f = fo gives s² + z = -1 + 1 = 0, and types 2, 4 and 5 give 0 at f = 0.
      // Types 0 and 9 give 0 at every frequency.
      EXPECT_TRUE(expected == 0.0 ? got == 0.0 : NearlyEqual(got, expected, 1e-13))
          << "at f/fo " << ratio << ": " << got << " instead of " << expected;
    }
    EXPECT_TRUE(NearlyEqual(design::CascadeGainSq(one, inf), c.atInfinity, 1e-15))
        << design::CascadeGainSq(one, inf) << " instead of " << c.atInfinity;
  }
  // A cascade multiplies its stages' values, and a high-pass design's
  // reference gain is its value at infinity.
  const std::vector<Stage> pair = {cases[1].stage, cases[3].stage};
  // Types 2 and 4 each tend to H² at infinity, so the pair gives H^4. The attenuation is -10
  // log10(H^4), the same as -20 log10(H²), compared exactly.
  EXPECT_EQ(design::CascadeGainSq(pair, inf), h * h * h * h);
  EXPECT_EQ(design::AttenuationDb(pair, inf), -20.0 * std::log10(h * h));
}

TEST(DesignTest, CodesAndListTexts) {
  const struct {
    double code;
    std::optional<Approximation> approx;
  } rtypes[] = {
      {1, Approximation::Butterworth},
      {2, Approximation::Chebyshev},
      {3, Approximation::InverseChebyshev},
      {4, Approximation::Elliptic},
      {5, Approximation::Bessel},
      {4.6, Approximation::Bessel},
      {2.5, Approximation::Chebyshev},  // halves to even
      {3.5, Approximation::Elliptic},
      {6, std::nullopt},
      {0, std::nullopt},
      {-1, std::nullopt},
      {std::nan(""), std::nullopt},
      {1e300, std::nullopt},
  };
  // Non-integer codes round half to even: 2.5 gives 2, 3.5 gives 4, and 4.6 gives 5. Codes outside
  // 1 to 5, NaN and 1e300 have no approximation.
  for (const auto& c : rtypes) EXPECT_EQ(design::ApproximationOfCode(c.code), c.approx) << c.code;

  const struct {
    double code;
    std::optional<DesignForm> form;
  } ftypes[] = {
      {1, DesignForm::LowPass},
      {2, DesignForm::HighPass},
      {3, DesignForm::BandPass},
      {4, DesignForm::BandStop},
      {6, DesignForm::LowPass},
      {5, std::nullopt},
      {7, std::nullopt},
      {0, std::nullopt},
      {-std::numeric_limits<double>::infinity(), std::nullopt},
  };
  // Code 6 reads as low-pass, while 5, 7, 0 and minus infinity read as none.
  for (const auto& c : ftypes) EXPECT_EQ(design::DesignFormOfCode(c.code), c.form) << c.code;

  const struct {
    const char* text;
    std::optional<Approximation> approx;
  } approxTexts[] = {
      {"W-W", Approximation::Butterworth},
      {"t-w", Approximation::Chebyshev},
      {"W-t", Approximation::InverseChebyshev},
      {"T-T", Approximation::Elliptic},
      {"BESSEL", Approximation::Bessel},
      {"Other", std::nullopt},
      {"", std::nullopt},
      {"W-W ", std::nullopt},
      {"Butterworth", std::nullopt},
  };
  // Case is ignored, but the text must otherwise match exactly: a trailing space or a full name is
  // refused.
  for (const auto& c : approxTexts)
    EXPECT_EQ(design::ApproximationOfText(c.text), c.approx) << c.text;

  const struct {
    const char* text;
    std::optional<DesignForm> form;
  } formTexts[] = {
      {"LPF", DesignForm::LowPass},
      {"hpf", DesignForm::HighPass},
      {"Bpf", DesignForm::BandPass},
      {"BEF", DesignForm::BandStop},
      {"normalized lpf", DesignForm::LowPass},
      {"Equalizer", std::nullopt},
      {"Other", std::nullopt},
      {"", std::nullopt},
      {"LP", std::nullopt},
  };
  // "normalized lpf" also reads as low-pass, while a prefix like "LP" does not.
  for (const auto& c : formTexts) EXPECT_EQ(design::DesignFormOfText(c.text), c.form) << c.text;

  // Text and code must each round-trip through the conversion in both directions for all five
  // approximations.
  for (const Approximation approx : AllApproximations) {
    EXPECT_EQ(design::ApproximationOfText(design::ApproximationText(approx)), approx);
    EXPECT_EQ(design::ApproximationOfCode(design::ApproximationCode(approx)), approx);
  }
  const std::vector<std::string_view> approxNames = {"W-W", "T-W", "W-T", "T-T", "Bessel"};
  const std::vector<std::string_view> formNames = {"LPF", "HPF", "BPF", "BEF", "Normalized LPF"};
  // The list texts and their order are fixed; the form list has five entries, one more than the
  // design forms.
  EXPECT_EQ(design::ApproximationNames(), approxNames);
  EXPECT_EQ(design::DesignFormNames(), formNames);
}

}  // namespace
