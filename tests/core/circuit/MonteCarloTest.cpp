// The tolerance analysis against a Monte Carlo done a second way: the test's
// own generator and draws, each trial judged by brute force on a dense grid
// of the circuits' own responses, not by the as-built stages and the quick
// margin check.

#include "core/check/Requirements.h"
#include "core/circuit/MonteCarlo.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A Chebyshev LPF of order 5 (Ap 1 dB) whose stop band asks 36 dB at
// 2 fc: the nominal parts pass with a little to spare both ways, so that
// tolerances cost part of the yield.
Filter Lowpass() {
  const DesignHeader header{2, 1, 1000.0, 0.0, 1.0, 36.0, 2.0};
  return DesignedFilter(header, design::Design(RequestOf(header, design::Approximation::Chebyshev,
                                                         design::DesignForm::LowPass, 5)));
}

std::vector<StageCircuit> Realised(const Filter& filter) {
  std::vector<StageCircuit> circuits;
  for (const Stage& s : filter.stages) {
    const StageRealisation made =
        RealiseStage(s, nullptr, {10e3, PartSeries::E96, PartSeries::E24});
    EXPECT_TRUE(made.ok()) << made.error;
    circuits.push_back(made.circuit);
  }
  return circuits;
}

double CircuitLevelDb(const std::vector<StageCircuit>& circuits, double f,
                      const OpAmpModel& model = {}) {
  std::complex<double> h = 1.0;
  for (const StageCircuit& c : circuits) h *= StageResponse(c, f, model);
  return 20.0 * std::log10(std::abs(h));
}

// Whether the circuits meet the requirements, judged on 4000 points a band.
bool MeetsOnGrid(const std::vector<StageCircuit>& circuits, const Requirements& r,
                 const OpAmpModel& model = {}) {
  const SearchRange range = SearchRangeOf(r.passBands, r.stopBands);
  const auto worst = [&](const FrequencyBand& band, bool pass) {
    const FrequencyBand part = SearchedPart(band, range);
    double extreme = pass ? -1e300 : 1e300;
    for (int i = 0; i <= 4000; ++i) {
      const double f = part.low * std::pow(part.high / part.low, i / 4000.0);
      const double attenuation = -CircuitLevelDb(circuits, f, model);
      extreme = pass ? std::max(extreme, attenuation) : std::min(extreme, attenuation);
    }
    return extreme;
  };
  for (const FrequencyBand& b : r.passBands)
    if (worst(b, true) > r.ap + 1e-9) return false;
  for (const FrequencyBand& b : r.stopBands)
    if (worst(b, false) < r.as - 1e-9) return false;
  return true;
}

// The second Monte Carlo: the test's own draws, uniform within R 1 %, C 5 %.
double SecondYield(const std::vector<StageCircuit>& nominal, const Requirements& r, int trials,
                   const OpAmpModel& model) {
  std::mt19937 generator(2024);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int met = 0;
  for (int trial = 0; trial < trials; ++trial) {
    std::vector<StageCircuit> circuits = nominal;
    for (StageCircuit& c : circuits)
      for (std::size_t j = 0; j < c.topology->parts.size(); ++j)
        if (Fitted(c.values[j]))
          c.values[j] *= 1.0 + (c.topology->parts[j].kind == PartKind::Resistor ? 0.01 : 0.05) *
                                   unit(generator);
    met += MeetsOnGrid(circuits, r, model);
  }
  return double(met) / trials;
}

// Whether two yields from n1 and n2 trials agree within four standard
// deviations of their difference.
void ExpectSameYield(double a, int n1, double b, int n2) {
  const double p = std::clamp((a + b) / 2.0, 0.01, 0.99);
  const double sigma = std::sqrt(p * (1.0 - p) * (1.0 / n1 + 1.0 / n2));
  EXPECT_LT(std::abs(a - b), 4.0 * sigma) << a << " vs " << b;
}

TEST(MonteCarlo, YieldAgreesWithASecondMonteCarlo) {
  const Filter filter = Lowpass();
  const std::vector<StageCircuit> nominal = Realised(filter);
  const std::optional<Requirements> r = RequirementsOf(filter.header);
  ASSERT_TRUE(r);
  MonteCarloSettings settings;
  settings.trials = 3000;
  settings.seed = 11;
  settings.tolerances = {0.01, 0.05, Distribution::Uniform};
  const MonteCarloResult result = RunMonteCarlo(nominal, &*r, settings, {});
  const double yield = result.Yield();
  EXPECT_GT(yield, 0.1);
  EXPECT_LT(yield, 0.9);

  ExpectSameYield(yield, settings.trials, SecondYield(nominal, *r, 1500, {}), 1500);

  // The costliest parts come first, and none costs more than was lost.
  for (std::size_t i = 0; i < result.costs.size(); ++i) {
    EXPECT_LE(result.costs[i].yield, 1.0 - yield + 1e-12);
    if (i > 0) {
      EXPECT_LE(result.costs[i].yield, result.costs[i - 1].yield);
    }
  }
  EXPECT_FALSE(result.costs.empty());
}

TEST(MonteCarlo, DrawsFollowTheirDistribution) {
  const std::vector<StageCircuit> nominal = Realised(Lowpass());
  for (const Distribution d : {Distribution::Uniform, Distribution::Gauss}) {
    std::mt19937_64 generator(5);
    std::vector<PartValues> values;
    double sum = 0.0, sumSq = 0.0, largest = 0.0;
    int n = 0;
    for (int trial = 0; trial < 4000; ++trial) {
      DrawTrialValues(nominal, {0.02, 0.02, d}, generator, values);
      for (std::size_t k = 0; k < nominal.size(); ++k)
        for (std::size_t j = 0; j < MaxParts; ++j) {
          if (!Fitted(nominal[k].values[j])) continue;
          const double x = values[k][j] / nominal[k].values[j] - 1.0;
          sum += x;
          sumSq += x * x;
          largest = std::max(largest, std::abs(x));
          ++n;
        }
    }
    const double mean = sum / n;
    const double sd = std::sqrt(sumSq / n - mean * mean);
    EXPECT_LT(std::abs(mean), 4.0 * sd / std::sqrt(n));
    if (d == Distribution::Uniform) {
      EXPECT_LE(largest, 0.02);
      EXPECT_NEAR(sd, 0.02 / std::sqrt(3.0), 0.02 * 0.02);
    } else {
      EXPECT_NEAR(sd, 0.02 / 3.0, 0.02 * 0.02);
      EXPECT_GT(largest, 0.02);  // the tails reach beyond three sigma
    }
  }
}

TEST(MonteCarlo, SameSeedSameTrialsAndTheEnvelopeHoldsThem) {
  const std::vector<StageCircuit> nominal = Realised(Lowpass());
  const std::vector<double> fs = {300.0, 1000.0, 1500.0, 5000.0};
  MonteCarloSettings settings;
  settings.trials = 4000;
  settings.seed = 99;
  const MonteCarloResult a = RunMonteCarlo(nominal, nullptr, settings, fs);
  const MonteCarloResult b = RunMonteCarlo(nominal, nullptr, settings, fs);
  EXPECT_EQ(a.envelope.p5Db, b.envelope.p5Db);
  EXPECT_EQ(a.envelope.maxDb, b.envelope.maxDb);

  // The same draws again, every level kept: the exact extremes and the
  // quantiles the streaming estimate approaches.
  std::mt19937_64 generator(settings.seed);
  std::vector<PartValues> values;
  std::vector<std::vector<double>> levels(fs.size());
  for (int trial = 0; trial < settings.trials; ++trial) {
    DrawTrialValues(nominal, settings.tolerances, generator, values);
    std::vector<StageCircuit> circuits = nominal;
    for (std::size_t k = 0; k < circuits.size(); ++k) circuits[k].values = values[k];
    for (std::size_t i = 0; i < fs.size(); ++i)
      levels[i].push_back(CircuitLevelDb(circuits, fs[i]));
  }
  for (std::size_t i = 0; i < fs.size(); ++i) {
    std::vector<double>& l = levels[i];
    std::sort(l.begin(), l.end());
    const auto at = [&l](double p) { return l[std::size_t(p * double(l.size() - 1))]; };
    EXPECT_NEAR(a.envelope.minDb[i], l.front(), 1e-9);
    EXPECT_NEAR(a.envelope.maxDb[i], l.back(), 1e-9);
    EXPECT_GE(a.envelope.p5Db[i], at(0.03));
    EXPECT_LE(a.envelope.p5Db[i], at(0.07));
    EXPECT_GE(a.envelope.p95Db[i], at(0.93));
    EXPECT_LE(a.envelope.p95Db[i], at(0.97));
  }
}

TEST(MonteCarlo, OpAmpShareAgreesWithTheRealCircuits) {
  // A fast op-amp changes nothing; one of 20 kHz raises the Q of the
  // 1 kHz stages and so the pass band (the mask limits attenuation, not
  // gain), which the second Monte Carlo on the circuits' own responses with
  // that op-amp must confirm; one of 2 kHz fails every trial.
  const Filter filter = Lowpass();
  const std::vector<StageCircuit> nominal = Realised(filter);
  const std::optional<Requirements> r = RequirementsOf(filter.header);
  MonteCarloSettings settings;
  settings.trials = 600;
  const int ideal = RunMonteCarlo(nominal, &*r, settings, {}).met;
  settings.opAmp = {false, 1e7, 1e12};
  EXPECT_NEAR(RunMonteCarlo(nominal, &*r, settings, {}).met, ideal, 1);
  const OpAmpModel slow{false, 1e5, 2e4};
  settings.opAmp = slow;
  ExpectSameYield(RunMonteCarlo(nominal, &*r, settings, {}).Yield(), settings.trials,
                  SecondYield(nominal, *r, 600, slow), 600);
  settings.opAmp = {false, 1e5, 2e3};
  EXPECT_EQ(RunMonteCarlo(nominal, &*r, settings, {}).met, 0);
}

}  // namespace
