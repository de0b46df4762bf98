// Every topology against two independent references: the stage formulas of
// the response module (what the parts should realise) and the general nodal
// solver run on the circuit as it is wired (what the parts do realise, with
// ideal and single-pole op-amps). The closed forms for the as-built stage
// and for finite op-amp gain must agree with both.

#include "CircuitTestSupport.h"
#include "core/circuit/Realise.h"
#include "core/document/StageTypes.h"
#include "core/response/Response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

Stage StageOf(const TopologyCase& c) {
  Stage s;
  s.type = c.code;
  s.h = c.h;
  s.fo = 1234.5;
  s.q = c.q;
  s.fn = c.fnRatio * s.fo;
  return s;
}

void ExpectRelative(double got, double want, double tolerance, const std::string& what) {
  EXPECT_LE(std::abs(got - want), tolerance * std::abs(want))
      << what << ": " << got << " vs " << want;
}

StageCircuit Realised(const TopologyCase& c, PartSeries r, PartSeries cap) {
  const Topology* t = FindTopology(c.topology, c.code);
  EXPECT_NE(t, nullptr) << CaseName(c);
  const StageRealisation made = RealiseStage(StageOf(c), t, {10e3, r, cap});
  EXPECT_TRUE(made.ok()) << CaseName(c) << ": " << made.error;
  return made.circuit;
}

const double ratios[] = {0.01, 0.2, 0.77, 0.999, 1.0, 1.13, 2.9, 40.0};

TEST(Topology, ExactValuesRealiseTheStage) {
  for (const TopologyCase& c : TopologyCases) {
    const StageCircuit circuit = Realised(c, PartSeries::Exact, PartSeries::Exact);
    if (circuit.topology == nullptr) continue;
    const Stage want = StageOf(c);
    const Stage& got = circuit.built.stage;
    ExpectRelative(got.fo, want.fo, 1e-12, CaseName(c) + " fo");
    ExpectRelative(got.h, want.h, 1e-12, CaseName(c) + " H");
    if (c.q > 0) ExpectRelative(got.q, want.q, 1e-12, CaseName(c) + " Q");
    if (c.fnRatio > 0) ExpectRelative(got.fn, want.fn, 1e-12, CaseName(c) + " fn");
    EXPECT_LT(circuit.built.mismatch, 1e-12) << CaseName(c);
    // The circuit's own response is the stage's, in amplitude.
    const PreparedStage prepared = PrepareStage(want);
    for (const double r : ratios) {
      const double f = want.fo * r;
      if (c.fnRatio > 0 && std::abs(f / want.fn - 1.0) < 1e-3) continue;
      ExpectRelative(std::norm(StageResponseWith(circuit, f, 0.0)), StageGainSq(prepared, f), 1e-10,
                     CaseName(c) + " |H|^2 at " + std::to_string(f));
    }
  }
}

TEST(Topology, ClosedFormsAgreeWithTheNodalSolution) {
  // Rounded values (so that nothing cancels by design), ideal and
  // single-pole op-amps, against the circuit as wired.
  const OpAmpModel models[] = {{}, {false, 2e5, 1e6}, {false, 1e4, 3e4}};
  for (const TopologyCase& c : TopologyCases) {
    const StageCircuit circuit = Realised(c, PartSeries::E24, PartSeries::E6);
    if (circuit.topology == nullptr) continue;
    const CascadeNet cascade = BuildCascade(std::span(&circuit, 1));
    for (const OpAmpModel& model : models) {
      for (const double r : ratios) {
        const double f = circuit.ideal.fo * r;
        const std::vector<Complex> v = cascade.net.Solve(f, model);
        ASSERT_FALSE(v.empty()) << CaseName(c);
        const Complex want = v[std::size_t(cascade.stageOutputs[0])];
        const Complex got = StageResponse(circuit, f, model);
        // Gains of 1e5 beside conductances of 1e-4 make the general
        // elimination lose digits that the closed forms keep.
        const double tolerance = model.ideal ? 1e-9 : 1e-7;
        EXPECT_LE(std::abs(got - want), tolerance * std::abs(want) + 1e-15)
            << CaseName(c) << " at " << f << " ideal " << model.ideal << ": " << got << " vs "
            << want;
      }
    }
  }
}

TEST(Topology, AsBuiltStageIsTheRoundedCircuit) {
  // The as-built stage's formula against the circuit's response with ideal
  // op-amps, and how close the search brought it.
  for (const TopologyCase& c : TopologyCases) {
    const StageCircuit circuit = Realised(c, PartSeries::E96, PartSeries::E12);
    if (circuit.topology == nullptr) continue;
    const Stage& built = circuit.built.stage;
    const Stage want = StageOf(c);
    EXPECT_LT(std::abs(built.fo / want.fo - 1.0), 0.02) << CaseName(c);
    if (c.q > 0) {
      EXPECT_LT(std::abs(built.q / want.q - 1.0), 0.03) << CaseName(c);
    }
    if (c.fnRatio > 0) {
      EXPECT_LT(std::abs(built.fn / want.fn - 1.0), 0.02) << CaseName(c);
    }
    EXPECT_LT(std::abs(built.h / want.h - 1.0), 0.02) << CaseName(c);
    if (circuit.built.mismatch > 0.0) continue;
    const PreparedStage prepared = PrepareStage(built);
    for (const double r : ratios) {
      const double f = want.fo * r;
      ExpectRelative(std::norm(StageResponseWith(circuit, f, 0.0)), StageGainSq(prepared, f), 1e-9,
                     CaseName(c) + " as built at " + std::to_string(f));
    }
  }
}

}  // namespace

namespace {

TEST(Topology, SallenKeySensitivitiesAreThePublishedOnes) {
  // Unity-gain Sallen-Key low-pass: fo has -1/2 to every R and C;
  // S(Q, C1) = +1/2 (the feedback capacitor), S(Q, C2) = -1/2,
  // S(Q, R1) = -S(Q, R2) = (R2 - R1) / (2 (R1 + R2)).
  StageCircuit circuit = Realised({"sallen-key", 3, 1.0, 0.9, 0}, PartSeries::E24, PartSeries::E6);
  PartValues v = circuit.values;
  v[0] = 12e3;    // R1
  v[2] = 33e3;    // R2, to the plus input
  v[3] = 22e-9;   // C1, to the output
  v[4] = 2.2e-9;  // C2, to ground
  SetValues(circuit, v);
  const double r1 = v[0], r2 = v[2];
  const std::vector<PartSensitivity> s = Sensitivities(circuit);
  ASSERT_EQ(s.size(), 4u);
  const double qOfR1 = (r2 - r1) / (2.0 * (r1 + r2));
  const struct {
    int slot;
    double q;
  } want[] = {{0, qOfR1}, {2, -qOfR1}, {3, 0.5}, {4, -0.5}};
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].slot, want[i].slot);
    EXPECT_NEAR(s[i].fo, -0.5, 1e-8);
    EXPECT_NEAR(s[i].q, want[i].q, 1e-8);
    EXPECT_NEAR(s[i].h, 0.0, 1e-8);
    EXPECT_TRUE(std::isnan(s[i].fn));
  }
}

}  // namespace

namespace {

TEST(Topology, RefusalsSayWhy) {
  const struct {
    const char* topology;
    int code;
    double h, q;
    PartSeries capacitors;
    const char* reason;  // empty: realised
  } cases[] = {
      // The multiple-feedback high-pass's gain is C1 / C2: E12 has no pair
      // within 1 % of 1.3, E96 has.
      {"mfb", 4, 1.3, 0.7071, PartSeries::E12, "コンデンサの比"},
      {"mfb", 4, 1.3, 0.7071, PartSeries::E96, ""},
      {"sallen-key", 3, 1.0, 20.0, PartSeries::E12, "state-variable"},
      {"mfb", 3, 1.0, 12.0, PartSeries::E12, "容量比"},
      {"mfb", 5, 9.0, 2.0, PartSeries::E12, "2Q²"},
      {"sallen-key", 6, 1.0, 2.0, PartSeries::E12, "state-variable"},
      {"rc", 3, 1.0, 0.7, PartSeries::E12, "sallen-key, mfb, state-variable"},
  };
  for (const auto& c : cases) {
    Stage s;
    s.type = c.code;
    s.h = c.h;
    s.fo = 1000.0;
    s.q = c.q;
    s.fn = 1500.0;
    const Topology* t = nullptr;
    for (const Topology& candidate : Topologies())
      if (candidate.id == c.topology && (t == nullptr || candidate.fits(c.code))) t = &candidate;
    const StageRealisation made = RealiseStage(s, t, {10e3, PartSeries::E96, c.capacitors});
    EXPECT_EQ(made.ok(), std::string(c.reason).empty()) << c.topology << " " << c.code;
    EXPECT_NE(made.error.find(c.reason), std::string::npos) << made.error;
  }
  Stage zeroGain;
  zeroGain.type = 3;
  zeroGain.fo = 1000.0;
  zeroGain.q = 0.7;
  EXPECT_FALSE(RealiseStage(zeroGain, nullptr, {}).ok());
  Stage unlisted = zeroGain;
  unlisted.type = 0;
  unlisted.h = 1.0;
  EXPECT_FALSE(RealiseStage(unlisted, nullptr, {}).ok());
}

}  // namespace

namespace {

// The largest deviation in dB of a stage's circuit with op-amps of gain
// GBW / f from its response with ideal ones, from fo / 100 to fo * 100
// where that response is no more than 40 dB below |H|: over 30011 points
// (none of the search's own) and at the edges of that part between them.
double LargestDeviationDb(const StageCircuit& c, double gbw) {
  const double fo = c.ideal.fo;
  const double floor = std::abs(c.built.stage.h) * 1e-2;
  const auto counts = [&](double f) { return std::abs(StageResponseWith(c, f, 0.0)) >= floor; };
  const auto deviation = [&](double f) {
    const Complex real = StageResponseWith(c, f, Complex(0.0, f / gbw));
    return std::abs(20.0 * std::log10(std::abs(real / StageResponseWith(c, f, 0.0))));
  };
  double largest = 0.0;
  double previous = fo / 100.0;
  for (int i = 0; i <= 30011; ++i) {
    const double f = fo / 100.0 * std::pow(1e4, i / 30011.0);
    const bool in = counts(f);
    if (i > 0 && in != counts(previous)) {
      double inside = in ? f : previous, outside = in ? previous : f;
      for (int k = 0; k < 60; ++k) {
        const double mid = (inside + outside) / 2.0;
        (counts(mid) ? inside : outside) = mid;
      }
      largest = std::max(largest, deviation(inside));
    }
    if (in) largest = std::max(largest, deviation(f));
    previous = f;
  }
  return largest;
}

TEST(Topology, GbwRequiredIsTheLeastThatHoldsTheStage) {
  // Against brute force on a grid fifteen times finer: half a percent more
  // holds every stage within the accuracy, half a percent less does not.
  for (const TopologyCase& c : TopologyCases) {
    const StageCircuit circuit = Realised(c, PartSeries::E96, PartSeries::E12);
    const double fo = circuit.ideal.fo;
    const double gbw = GbwRequired(circuit, fo / 100.0, fo * 100.0);
    ASSERT_TRUE(std::isfinite(gbw)) << CaseName(c);
    EXPECT_LE(LargestDeviationDb(circuit, gbw * 1.005), GbwAccuracyDb) << CaseName(c);
    EXPECT_GT(LargestDeviationDb(circuit, gbw / 1.005), GbwAccuracyDb) << CaseName(c);
  }
}

}  // namespace
