// The prototypes against published tables and reference designs.

#include "CascadeEvaluator.h"
#include "core/design/Design.h"
#include "core/design/Prototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using design::Approximation;
using design::DesignForm;
using design::DesignRequest;
using design::DesignResult;

const double Pi = std::acos(-1.0);
const double ThreeDb = 10.0 * std::log10(2.0);

DesignResult DesignLowPass(Approximation approx, int order, double ap, double as = 0.0) {
  DesignRequest request;
  request.approx = approx;
  request.form = DesignForm::LowPass;
  request.f = 1.0;
  request.ap = ap;
  request.as = as;
  request.order = order;
  return design::Design(request);
}

// ---- Bessel poles

// C. R. Bond, "Bessel Filters: Polynomials, Poles and Circuit Elements"
// (2003), delay-normalised pole locations, 10 digits: one pole per pair
// (imaginary part >= 0), rising imaginary part.
struct BesselRow {
  int order;
  std::vector<std::complex<double>> poles;
};
const std::vector<BesselRow> BondDelayPoles = {
    {2, {{-1.5000000000, 0.8660254038}}},
    {3, {{-2.3221853546, 0.0}, {-1.8389073227, 1.7543809598}}},
    {4, {{-2.8962106028, 0.8672341289}, {-2.1037893972, 2.6574180419}}},
    {5, {{-3.6467385953, 0.0}, {-3.3519563992, 1.7426614162}, {-2.3246743032, 3.5710229203}}},
    {6,
     {{-4.2483593959, 0.8675096732}, {-3.7357083563, 2.6262723114}, {-2.5159322478, 4.4926729537}}},
    {7,
     {{-4.9717868585, 0.0},
      {-4.7582905282, 1.7392860611},
      {-4.0701391636, 3.5171740477},
      {-2.6856768789, 5.4206941307}}},
    {8,
     {{-5.5878860433, 0.8676144454},
      {-5.2048407906, 2.6161751526},
      {-4.3682892172, 4.4144425005},
      {-2.8389839489, 6.3539112986}}},
    {9,
     {{-6.2970191817, 0.0},
      {-6.1293679043, 1.7378483835},
      {-5.6044218195, 3.4981569179},
      {-4.6384398872, 5.3172716754},
      {-2.9792607982, 7.2914636883}}},
    {10,
     {{-6.9220449054, 0.8676651955},
      {-6.6152909655, 2.6115679208},
      {-5.9675283286, 4.3849471889},
      {-4.8862195669, 6.2249854825},
      {-3.1089162336, 8.2326994591}}},
};

TEST(BesselPolesTest, MatchBondsDelayNormalisedTable) {
  for (const BesselRow& row : BondDelayPoles) {
    const std::vector<std::complex<double>> poles = design::BesselDelayPoles(row.order);
    ASSERT_EQ(poles.size(), row.poles.size()) << "order " << row.order;
    for (std::size_t i = 0; i < poles.size(); ++i) {
      EXPECT_NEAR(poles[i].real(), row.poles[i].real(), 6e-11) << "order " << row.order;
      EXPECT_NEAR(poles[i].imag(), row.poles[i].imag(), 6e-11) << "order " << row.order;
    }
  }
}

// The same table's scale factors from unit delay to -3 dB at 1 rad/s: a
// Bessel design with Ap = 3.0103 dB at fc = 1 has its poles at the
// delay-normalised ones divided by the factor.
TEST(BesselPolesTest, ThreeDecibelScalingMatchesBondsFactors) {
  const std::vector<std::pair<int, double>> factors = {
      {2, 1.36165412871613}, {3, 1.75567236868121}, {4, 2.11391767490422},
      {5, 2.42741070215263}, {6, 2.70339506120292}, {7, 2.95172214703872},
      {8, 3.17961723751065}, {9, 3.39169313891166}, {10, 3.59098059456916}};
  for (const auto& [order, factor] : factors) {
    const DesignResult result = DesignLowPass(Approximation::Bessel, order, ThreeDb);
    ASSERT_TRUE(result.ok());
    std::vector<double> designed;
    for (const Stage& stage : result.stages) designed.push_back(stage.fo);
    std::vector<double> expected;
    for (const std::complex<double>& pole : design::BesselDelayPoles(order))
      expected.push_back(std::abs(pole) / factor);
    std::sort(designed.begin(), designed.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(designed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(designed[i], expected[i], 1e-12 * expected[i]) << "order " << order;
  }
}

// The poles the program keeps are the ones the engine's own solution gives,
// for every order.
TEST(BesselPolesTest, TheKeptTableIsTheSolutionOfEveryOrder) {
  for (int order = 1; order <= 60; ++order) {
    const std::vector<std::complex<double>> kept = design::BesselDelayPoles(order);
    const std::vector<std::complex<double>> solved = design::ComputeBesselDelayPoles(order);
    ASSERT_EQ(kept.size(), solved.size()) << "order " << order;
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_LE(std::abs(kept[i] - solved[i]), 4e-16 * std::abs(solved[i]))
          << "order " << order << ", pole " << i;
  }
  EXPECT_TRUE(design::BesselDelayPoles(0).empty());
  EXPECT_TRUE(design::BesselDelayPoles(61).empty());
}

// Far beyond the printed tables, where the companion matrix of the
// polynomial gives no correct digit near the real axis: roots of orders 40
// and 60 computed with 60 significant digits (mpmath), the lowest and the
// highest of each, and the identities every order must satisfy.
TEST(BesselPolesTest, HighOrdersKeepFullAccuracy) {
  const struct {
    int order;
    std::complex<double> lowest;
    std::complex<double> highest;
  } references[] = {
      {40, {-26.8315861669864297, 0.8677550288554998}, {-5.2584112552574704, 37.1631024073641757}},
      {60, {-40.0896026482345526, 0.8677585967325335}, {-6.0811373798191449, 56.7258097468563967}},
  };
  for (const auto& reference : references) {
    const std::vector<std::complex<double>> poles = design::BesselDelayPoles(reference.order);
    ASSERT_EQ(poles.size(), std::size_t(reference.order / 2));
    EXPECT_LT(std::abs(poles.front() - reference.lowest), 2e-15 * std::abs(reference.lowest));
    EXPECT_LT(std::abs(poles.back() - reference.highest), 2e-15 * std::abs(reference.highest));
  }
  for (int order = 1; order <= 60; ++order) {
    const std::vector<std::complex<double>> poles = design::BesselDelayPoles(order);
    ASSERT_EQ(poles.size(), std::size_t((order + 1) / 2)) << "order " << order;
    // Sum of the roots: minus the coefficient of s^(n-1), n (n + 1) / 2.
    // Group delay at DC, the sum of -1/p: 1.
    double sum = 0.0;
    double delay = 0.0;
    for (const std::complex<double>& pole : poles) {
      const double count = pole.imag() == 0.0 ? 1.0 : 2.0;
      EXPECT_LT(pole.real(), 0.0);
      sum += count * pole.real();
      delay += count * (-1.0 / pole).real();
    }
    EXPECT_NEAR(sum, -order * (order + 1) / 2.0, 1e-13 * order * order) << "order " << order;
    EXPECT_NEAR(delay, 1.0, 1e-14) << "order " << order;
  }
}

// ---- Other prototypes

TEST(PrototypeTest, ButterworthQualityIsOneOverTwoSinTheta) {
  for (int order = 1; order <= 12; ++order) {
    const DesignResult result = DesignLowPass(Approximation::Butterworth, order, ThreeDb);
    ASSERT_TRUE(result.ok());
    std::vector<double> q;
    for (const Stage& stage : result.stages) {
      EXPECT_NEAR(stage.fo, 1.0, 1e-14) << "order " << order;  // -3 dB at fc
      if (stage.type == 3) q.push_back(stage.q);
    }
    std::vector<double> expected;
    for (int k = 1; k <= order / 2; ++k)
      expected.push_back(1.0 / (2.0 * std::sin((2.0 * k - 1.0) * Pi / (2.0 * order))));
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(q.size(), expected.size());  // the design orders them by rising Q
    for (std::size_t i = 0; i < q.size(); ++i)
      EXPECT_NEAR(q[i], expected[i], 1e-13 * expected[i]) << "order " << order;
  }
}

// Reference sections (f0/fc, Q, fn/fc) in cascade order.
struct Section {
  int type;
  double fo;
  double q;
  double fn;
};
void ExpectSections(const DesignResult& result, const std::vector<Section>& expected) {
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(result.stages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Stage& stage = result.stages[i];
    EXPECT_EQ(stage.type, expected[i].type) << "stage " << i + 1;
    EXPECT_NEAR(stage.fo, expected[i].fo, 1e-6) << "stage " << i + 1;
    EXPECT_NEAR(stage.q, expected[i].q, 1e-6) << "stage " << i + 1;
    EXPECT_NEAR(stage.fn, expected[i].fn, 1e-6) << "stage " << i + 1;
  }
}

TEST(PrototypeTest, ReferenceSections) {
  // Elliptic 0.5 dB / 60 dB, order 5.
  ExpectSections(DesignLowPass(Approximation::Elliptic, 5, 0.5, 60.0),
                 {{1, 0.402789, 0.0, 0.0},
                  {6, 0.735403, 1.272734, 2.847078},
                  {6, 1.016555, 5.551352, 1.852260}});
  // Chebyshev 0.5 dB, order 5.
  ExpectSections(
      DesignLowPass(Approximation::Chebyshev, 5, 0.5),
      {{1, 0.362320, 0.0, 0.0}, {3, 0.690483, 1.177806, 0.0}, {3, 1.017735, 4.544963, 0.0}});
  // Butterworth order 3 as a band-pass of Q = fo/fb = 5.
  DesignRequest band;
  band.approx = Approximation::Butterworth;
  band.form = DesignForm::BandPass;
  band.f = 1.0;
  band.fb = 0.2;
  band.ap = ThreeDb;
  band.order = 3;
  ExpectSections(
      design::Design(band),
      {{5, 1.0, 5.0, 0.0}, {5, 0.917042, 10.037523, 0.0}, {5, 1.090462, 10.037523, 0.0}});
}

TEST(PrototypeTest, MinimumOrdersOfTheClassicalFormulas) {
  const struct {
    double ws, ap, as;
    int butterworth, chebyshev, inverse, elliptic;
  } cases[] = {
      {2.0, 1.0, 40.0, 8, 5, 5, 4},
      {1.5, 0.5, 60.0, 20, 9, 9, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(design::MinimumOrder(Approximation::Butterworth, c.ap, c.as, c.ws, 60, 1),
              c.butterworth);
    EXPECT_EQ(design::MinimumOrder(Approximation::Chebyshev, c.ap, c.as, c.ws, 60, 1), c.chebyshev);
    EXPECT_EQ(design::MinimumOrder(Approximation::InverseChebyshev, c.ap, c.as, c.ws, 60, 1),
              c.inverse);
    EXPECT_EQ(design::MinimumOrder(Approximation::Elliptic, c.ap, c.as, c.ws, 60, 1), c.elliptic);
  }
}

}  // namespace
