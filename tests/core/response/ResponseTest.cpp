#include "core/numeric/FloatError.h"
#include "core/response/Response.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using K = FloatErrorKind;

const double kPi = std::acos(-1.0);
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The textbook transfer function of a stage at s = j f / fo, with the gain of
// a TZF stage referred to the side of the notch that H describes.
Complex Textbook(const Stage& s, double f) {
  const Complex jw(0.0, f / s.fo);
  const Complex w2 = jw * jw;  // -(f/fo)^2
  const Complex second = 1.0 + jw / s.q + w2;
  switch (static_cast<int>(s.type)) {
    case 1:
      return s.h / (1.0 + jw);
    case 2:
      return s.h * jw / (1.0 + jw);
    case 3:
      return s.h / second;
    case 4:
      return s.h * w2 / second;
    case 5:
      return s.h * (jw / s.q) / second;
    case 6: {
      const double zero = (s.fn / s.fo) * (s.fn / s.fo);
      const double scale = s.fn > s.fo ? s.h / zero : s.h;
      return scale * (zero + w2) / second;
    }
    case 7:
      return s.h * (1.0 - jw) / (1.0 + jw);
    case 8:
      return s.h * (1.0 - jw / s.q + w2) / second;
  }
  return 0.0;
}

// Group delay -d(phase)/d(omega) by a central difference; the ratio of the two
// values keeps the phase difference away from the branch cut.
double NumericDelay(const Stage& s, double f) {
  const double h = f * 1e-5;
  const double dPhase = std::arg(Textbook(s, f + h) / Textbook(s, f - h));
  return -dPhase / (2.0 * kPi * 2.0 * h);
}

class ResponseTest : public ::testing::Test {
 protected:
  // Prepares the stages of a cascade.
  void Load(std::initializer_list<Stage> stages) { prepared = PrepareStages(stages); }
  // The prepared stage k (0 = the first).
  const PreparedStage& At(int k) const { return prepared.at(k); }
  // `count` prepared stages from stage `first` on.
  std::span<const PreparedStage> Run(int first, int count) const {
    return std::span<const PreparedStage>(prepared).subspan(first, count);
  }

  std::vector<PreparedStage> prepared;
};

const Stage kEveryType[] = {
    {1, 1.5, 1000, 0, 0},     {2, 0.8, 250, 0, 0},   {3, 2.0, 1000, 0.707, 0},
    {4, 1.0, 3300, 2.5, 0},   {5, 3.0, 440, 8.0, 0}, {6, 1.0, 1000, 4.0, 2000},
    {6, 2.0, 1000, 0.6, 450}, {7, 1.2, 1500, 0, 0},  {8, 0.9, 700, 1.3, 0},
    {3, 1.0, 50, 0.3, 0},     {5, 1.0, 1e5, 0.5, 0}, {6, 0.5, 20000, 12, 17000},
};

TEST_F(ResponseTest, GainAndDelayMatchTheTransferFunction) {
  for (const Stage& s : kEveryType) {
    Load({s});
    for (const double ratio : {0.01, 0.3, 0.9, 1.0, 1.17, 3.0, 25.0}) {
      const double f = ratio * s.fo;
      SCOPED_TRACE("type " + std::to_string(s.type) + " at f/fo " + std::to_string(ratio));
      const double gain = std::norm(Textbook(s, f));
      EXPECT_TRUE(NearlyEqual(StageGainSq(At(0), f), gain, 1e-12))
          << StageGainSq(At(0), f) << " vs " << gain;
      EXPECT_TRUE(NearlyEqual(StageValue(At(0), f, true), 10.0 * std::log10(gain), 1e-12));
      const double delay = NumericDelay(s, f);
      EXPECT_TRUE(NearlyEqual(StageDelay(At(0), f), delay, 1e-6))
          << StageDelay(At(0), f) << " vs " << delay;
      EXPECT_EQ(StageValue(At(0), f, false), StageDelay(At(0), f));
    }
  }
}

TEST_F(ResponseTest, DelayClosedFormsAtZeroCornerAndFarAbove) {
  const double fo = 800.0, q = 2.5;
  const double base = 1.0 / (2.0 * kPi * fo);
  struct Case {
    int type;
    double atZero, atFo, times400SquaredFarAbove;
  };
  // Far above fo (x = 400^2) the first-order delays fall as 1/x and the
  // second-order ones as 1/(Q x).
  const Case cases[] = {
      {1, base, base / 2, base},
      {2, base, base / 2, base},
      {7, 2 * base, base, 2 * base},
      {3, base / q, 2 * q * base, base / q},
      {4, base / q, 2 * q * base, base / q},
      {5, base / q, 2 * q * base, base / q},
      {6, base / q, 2 * q * base, base / q},
      {8, 2 * base / q, 4 * q * base, 2 * base / q},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Load({{double(c.type), 1.0, fo, q, 3 * fo}});
    EXPECT_TRUE(NearlyEqual(StageDelay(At(0), 0.0), c.atZero, 1e-14));
    EXPECT_TRUE(NearlyEqual(StageDelay(At(0), fo), c.atFo, 1e-14));
    EXPECT_TRUE(
        NearlyEqual(StageDelay(At(0), 400 * fo) * 400 * 400, c.times400SquaredFarAbove, 1e-4));
  }
}

TEST_F(ResponseTest, GainAtZeroFrequencyAndAtTheCorner) {
  const double h = 1.7, q = 3.0, fo = 1200.0;
  // At f = 0 the low-pass and all-pass stages pass H, the high- and band-pass
  // stages are exactly zero.
  const struct {
    int type;
    double atZero;
  } zeroCases[] = {{1, h * h}, {2, 0}, {3, h * h}, {4, 0}, {5, 0}, {7, h * h}, {8, h * h}};
  for (const auto& c : zeroCases) {
    SCOPED_TRACE(c.type);
    Load({{double(c.type), h, fo, q, 0}});
    EXPECT_EQ(StageGainSq(At(0), 0.0), c.atZero);
    EXPECT_EQ(StageValue(At(0), 0.0, true), c.atZero == 0 ? ZeroGainLevel : 10 * SafeLog10(h * h));
  }
  // At f = fo the second-order low- and high-pass peak at H Q, the band-pass
  // at exactly H.
  for (const int type : {3, 4}) {
    Load({{double(type), h, fo, q, 0}});
    EXPECT_TRUE(NearlyEqual(StageGainSq(At(0), fo), h * h * q * q, 1e-14)) << type;
  }
  Load({{5, h, fo, q, 0}});
  EXPECT_EQ(StageGainSq(At(0), fo), h * h);
}

TEST_F(ResponseTest, TzfGainIsReferredToTheSideAwayFromTheNotch) {
  const double sixteenth = 10.0 * std::log10(1.0 / 16.0);  // about -12.04 dB
  Load({{6, 1.0, 1000, 0.7, 2000}});
  EXPECT_EQ(At(0).z, 4.0);
  EXPECT_EQ(At(0).g, 1.0 / 16.0);
  EXPECT_NEAR(StageValue(At(0), 0.0, true), 0.0, 1e-12);
  EXPECT_NEAR(StageValue(At(0), 1e7, true), sixteenth, 1e-5);

  Load({{6, 1.0, 1000, 0.7, 500}});
  EXPECT_EQ(At(0).z, 0.25);
  EXPECT_EQ(At(0).g, 1.0);
  EXPECT_NEAR(StageValue(At(0), 0.0, true), sixteenth, 1e-12);
  EXPECT_NEAR(StageValue(At(0), 1e7, true), 0.0, 1e-5);

  // H scales the whole stage: at f = 0 the zero-above stage passes H^2.
  Load({{6, 3.0, 1000, 0.7, 2000}});
  EXPECT_EQ(StageGainSq(At(0), 0.0), 9.0);
}

TEST_F(ResponseTest, TzfAtItsZeroFrequency) {
  // x and z are formed in different orders; for fn = 2 fo both are exactly 4
  // and the stage is exactly zero.
  Load({{6, 1.0, 1000, 0.7, 2000}});
  EXPECT_EQ(StageGainSq(At(0), 2000.0), 0.0);
  EXPECT_EQ(StageValue(At(0), 2000.0, true), ZeroGainLevel);

  // For fn = 1100 they differ in the last bit: a finite, very deep notch.
  Load({{6, 1.0, 1000, 0.7, 1100}});
  const double notch = StageValue(At(0), 1100.0, true);
  EXPECT_GT(StageGainSq(At(0), 1100.0), 0.0);
  EXPECT_LT(notch, -200.0);
  EXPECT_GT(notch, ZeroGainLevel);
}

TEST_F(ResponseTest, AllPassStagesAreFlat) {
  Load({{7, 0.5, 300, 0, 0}, {8, 4.0, 3000, 0.4, 0}});
  for (const double f : {0.0, 10.0, 300.0, 3000.0, 1e6}) {
    EXPECT_EQ(StageGainSq(At(0), f), 0.25);
    EXPECT_EQ(StageGainSq(At(1), f), 16.0);
    EXPECT_NEAR(StageValue(At(0), f, true), 20 * std::log10(0.5), 1e-12);
    EXPECT_NEAR(StageValue(At(1), f, true), 20 * std::log10(4.0), 1e-12);
  }
}

// The decibels come from the program's own logarithm; they must stay within
// a few units in the last place of 10 log10 across the whole range of
// squared gains, near 1 (0 dB) as much as far from it.
TEST_F(ResponseTest, DecibelsAreAccurateToTheLastPlaces) {
  std::vector<double> gains;
  std::mt19937_64 random(2026);
  for (int i = 0; i < 20000; ++i)
    gains.push_back(std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random),
                               std::uniform_int_distribution<int>(-1000, 1000)(random)));
  for (int k = 1; k < 2000; k += 7) {
    gains.push_back(1.0 + k * 0x1p-52);
    gains.push_back(1.0 - k * 0x1p-53);
    gains.push_back(1.0 + k * 1e-6);
  }
  for (const double edge : {0x1p-1022, 0x1.fffffffffffffp1023, std::sqrt(2.0), std::sqrt(0.5)})
    gains.push_back(edge);
  for (const double h : gains) {
    // The stage's prepared squared gain is H * H rounded; the reference is
    // taken from exactly that number.
    Load({{7, std::sqrt(h), 1000, 0, 0}});
    const long double exact = 10.0L * std::log10((long double)At(0).g);
    const double db = StageValue(At(0), 1000.0, true);
    // A gain of exactly 1 must give exactly 0 dB.
    const long double ulp =
        exact == 0 ? 0.0L : std::ldexp(1.0L, std::ilogb(static_cast<double>(exact)) - 52);
    EXPECT_LE(std::fabs((long double)db - exact), 3 * ulp) << std::hexfloat << At(0).g;
  }
}

TEST_F(ResponseTest, UnlistedTypesContributeNothingWithoutFault) {
  // Q = 0 and fn = 0 would fault in a listed second-order or TZF stage.
  // Codes beyond the range of a 32-bit integer are as unlisted as 9.
  for (const double type : {0.0, 9.0, -1.0, 100.0, 0.4, 2147483647.5, 2147483648.0, -2147483649.0,
                            4294967296.0, 1e300, -1e300}) {
    SCOPED_TRACE(type);
    Load({{type, 2.0, 1000, 0, 0}});
    for (const double f : {0.0, 1000.0, 5e4}) {
      EXPECT_EQ(FaultOf([&] { return StageGainSq(At(0), f); }), std::nullopt);
      EXPECT_EQ(StageGainSq(At(0), f), 0.0);
      EXPECT_EQ(StageValue(At(0), f, true), ZeroGainLevel);
      EXPECT_EQ(FaultOf([&] { return StageDelay(At(0), f); }), std::nullopt);
      EXPECT_EQ(StageDelay(At(0), f), 0.0);
    }
  }
}

TEST_F(ResponseTest, TypeIsRoundedHalvesToEven) {
  // 2.5 reads as the first-order high-pass (zero at f = 0), 3.5 as the
  // second-order high-pass, 2.6 as 3 (low-pass, H at f = 0).
  const struct {
    double stored;
    int code;
  } cases[] = {{2.5, 2}, {3.5, 4}, {2.6, 3}, {1.4999, 1}, {6.5, 6}, {7.5, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Load({{c.stored, 1.3, 900, 1.8, 1400}});
    Stage asCode{double(c.code), 1.3, 900, 1.8, 1400};
    for (const double f : {0.0, 450.0, 2000.0}) {
      EXPECT_TRUE(NearlyEqual(StageGainSq(At(0), f), std::norm(Textbook(asCode, f)), 1e-12)) << f;
    }
  }
  // PrepareStages reads the TZF code the same way.
  Load({{5.5, 1.0, 1000, 0.7, 2000}});
  EXPECT_EQ(At(0).code, 6);
  EXPECT_EQ(At(0).z, 4.0);
  EXPECT_EQ(At(0).g, 1.0 / 16.0);
}

TEST_F(ResponseTest, SafeLog10) {
  EXPECT_TRUE(NearlyEqual(SafeLog10(1000.0), 3.0, 1e-15));
  EXPECT_EQ(SafeLog10(1.0), 0.0);
  EXPECT_TRUE(NearlyEqual(SafeLog10(0.01), -2.0, 1e-15));
  EXPECT_EQ(SafeLog10(kInf), kInf);
  for (const double bad : {0.0, -0.0, -1.0, -kInf, kNan}) {
    EXPECT_EQ(FaultOf([&] { return SafeLog10(bad); }), std::nullopt) << bad;
    EXPECT_TRUE(std::isnan(SafeLog10(bad))) << bad;
  }
  // A subnormal squared gain still has a finite level below the zero level.
  EXPECT_LT(10 * SafeLog10(5e-324), ZeroGainLevel + 1);
}

TEST_F(ResponseTest, CascadeSumAddsStagesInOrder) {
  Load({{3, 2.0, 1000, 0.9, 0}, {2, 1.0, 100, 0, 0}, {6, 1.0, 3000, 5, 6000}, {8, 1, 500, 2, 0}});
  for (const bool amplitude : {true, false}) {
    for (const double f : {10.0, 1000.0, 4321.0}) {
      double expected = 0.0;
      for (int k = 0; k < 4; ++k) expected += StageValue(At(k), f, amplitude);
      EXPECT_EQ(CascadeSum(Run(0, 4), f, amplitude), expected);
      EXPECT_EQ(CascadeSum(Run(2, 1), f, amplitude), StageValue(At(2), f, amplitude));
      EXPECT_EQ(CascadeSum(Run(1, 0), f, amplitude), 0.0);
      // The same sum with the stage values kept.
      double values[4] = {};
      EXPECT_EQ(CascadeValues(Run(0, 4), f, amplitude, values), expected);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], StageValue(At(k), f, amplitude));
    }
  }
  // dB values add where gains multiply.
  const double f = 777.0;
  const double product = StageGainSq(At(0), f) * StageGainSq(At(1), f) * StageGainSq(At(2), f);
  EXPECT_TRUE(NearlyEqual(CascadeSum(Run(0, 3), f, true), 10 * std::log10(product), 1e-12));
  // A stage at its zero pulls the cascade down by about a thousand decibels.
  EXPECT_NEAR(CascadeSum(Run(0, 4), 0.0, true), ZeroGainLevel + 20 * std::log10(2.0), 1e-9);
}

TEST_F(ResponseTest, EmptyCascade) {
  EXPECT_TRUE(PrepareStages({}).empty());
  EXPECT_EQ(CascadeSum({}, 1000.0, true), 0.0);
  EXPECT_EQ(CascadeSum({}, 1000.0, false), 0.0);
}

TEST_F(ResponseTest, PrepareStagesPreparesEveryStageInOrder) {
  std::vector<Stage> stages(MaxStages, Stage{3, 2.0, 1000, 1, 0});
  stages.back() = {6, 1.0, 500, 0.7, 1000};
  const std::vector<PreparedStage> all = PrepareStages(stages);
  ASSERT_EQ(all.size(), stages.size());
  for (int k = 0; k + 1 < MaxStages; ++k) {
    EXPECT_EQ(all[k].code, 3) << k;
    EXPECT_EQ(all[k].g, 4.0) << k;
    EXPECT_EQ(all[k].fo, 1000.0) << k;
    EXPECT_EQ(all[k].q, 1.0) << k;
  }
  EXPECT_EQ(all.back().code, 6);
  EXPECT_EQ(all.back().z, 4.0);
  EXPECT_EQ(all.back().g, 1.0 / 16.0);
}

TEST_F(ResponseTest, NanTableValuesGiveNanSilently) {
  const Stage cases[] = {
      {3, 1, 1000, kNan, 0}, {5, 1, 1000, kNan, 0}, {6, 1, 1000, 0.7, kNan}, {1, kNan, 1000, 0, 0},
      {4, 1, kNan, 1, 0},    {8, 1, 1000, kNan, 0}, {6, 1, kNan, 0.7, 2000},
  };
  for (const Stage& s : cases) {
    SCOPED_TRACE(s.type);
    EXPECT_EQ(FaultOf([&] {
                Load({s});
                return 0.0;
              }),
              std::nullopt);
    for (const double f : {0.0, 1000.0}) {
      EXPECT_EQ(FaultOf([&] { return StageValue(At(0), f, true) + StageDelay(At(0), f); }),
                std::nullopt);
    }
    EXPECT_TRUE(std::isnan(StageValue(At(0), 500.0, true)) || std::isnan(StageDelay(At(0), 500.0)));
  }
  Load({{3, 1, 1000, kNan, 0}});
  EXPECT_TRUE(std::isnan(StageValue(At(0), 500.0, true)));
  EXPECT_TRUE(std::isnan(StageDelay(At(0), 500.0)));
  EXPECT_TRUE(std::isnan(CascadeSum(Run(0, 1), 500.0, true)));
}

struct FaultCase {
  const char* name;
  Stage stage;
  double f;
  bool amplitude;
  std::optional<FloatErrorKind> fault;
};

TEST_F(ResponseTest, FaultsOfTheEvaluations) {
  const FaultCase cases[] = {
      // fo|fa = 0 fails for every code, unlisted ones included.
      {"LPF fo 0", {1, 1, 0, 0, 0}, 100, true, K::DivisionByZero},
      {"LPF fo 0 at f 0", {1, 1, 0, 0, 0}, 0, true, K::InvalidOperation},
      {"APF2 fo 0 delay", {8, 1, 0, 1, 0}, 100, false, K::DivisionByZero},
      {"type 0 fo 0", {0, 0, 0, 0, 0}, 100, true, K::DivisionByZero},
      {"type 9 fo 0 delay at f 0", {9, 0, 0, 0, 0}, 0, false, K::InvalidOperation},
      // Q = 0 in the gain of codes 3 to 6 at every f.
      {"LPF2 Q 0", {3, 1, 1000, 0, 0}, 500, true, K::DivisionByZero},
      {"HPF2 Q 0 at f 0", {4, 1, 1000, 0, 0}, 0, true, K::InvalidOperation},
      {"BPF Q 0", {5, 1, 1000, 0, 0}, 1000, true, K::DivisionByZero},
      {"TZF Q 0", {6, 1, 1000, 0, 500}, 20, true, K::DivisionByZero},
      {"APF2 Q 0 gain", {8, 1, 1000, 0, 0}, 0, true, std::nullopt},
      // Q = 0 in the delay of the second-order codes only at f = 0.
      {"LPF2 Q 0 delay at f 0", {3, 1, 1000, 0, 0}, 0, false, K::DivisionByZero},
      {"TZF Q 0 delay at f 0", {6, 1, 1000, 0, 500}, 0, false, K::DivisionByZero},
      {"APF2 Q 0 delay at f 0", {8, 1, 1000, 0, 0}, 0, false, K::DivisionByZero},
      {"BPF Q 0 delay", {5, 1, 1000, 0, 0}, 10, false, std::nullopt},
      {"APF2 Q 0 delay", {8, 1, 1000, 0, 0}, 10, false, std::nullopt},
      // First-order stages ignore Q.
      {"LPF Q 0 delay at f 0", {1, 1, 1000, 0, 0}, 0, false, std::nullopt},
      {"APF Q inf at fo", {7, 1, 1000, kInf, 0}, 1000, false, std::nullopt},
      // Extreme values overflow where the arithmetic does.
      {"LPF2 tiny fo", {3, 1, 1e-300, 1, 0}, 1e10, true, K::Overflow},
      {"HPF2 tiny Q", {4, 1, 1000, 1e-300, 0}, 10, true, K::Overflow},
      {"LPF subnormal fa delay", {1, 1, 1e-309, 0, 0}, 0, false, K::Overflow},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Prepare with fo = 1 so that only the evaluation itself can fail.
    Stage forPreparing = c.stage;
    forPreparing.fo = 1.0;
    Load({forPreparing});
    prepared[0].fo = c.stage.fo;
    EXPECT_EQ(FaultOf([&] { return StageValue(At(0), c.f, c.amplitude); }), c.fault);
    EXPECT_EQ(FaultOf([&] { return CascadeSum(Run(0, 1), c.f, c.amplitude); }), c.fault);
  }
}

TEST_F(ResponseTest, FaultsOfPrepareStages) {
  const struct {
    const char* name;
    Stage stage;
    std::optional<FloatErrorKind> fault;
  } cases[] = {
      {"TZF fo 0", {6, 1, 0, 1, 500}, K::DivisionByZero},
      {"TZF fo 0 fn 0", {6, 1, 0, 1, 0}, K::InvalidOperation},
      {"LPF2 fo 0 prepares", {3, 1, 0, 1, 500}, std::nullopt},
      {"huge H", {1, 1e200, 1000, 0, 0}, K::Overflow},
      {"type NaN", {kNan, 1, 1000, 1, 0}, K::InvalidOperation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaultOf([&] {
                Load({c.stage});
                return 0.0;
              }),
              c.fault);
  }
  // The first fault ends the preparation of a cascade.
  EXPECT_EQ(FaultOf([] {
              PrepareStages({{3, 1, 1000, 1, 0}, {6, 1, 0, 1, 500}, {kNan, 1, 1, 1, 0}});
            }),
            K::DivisionByZero);
  // A type that cannot be rounded: the code is read once, when preparing.
  for (const double type : {kNan, kInf, -kInf}) {
    EXPECT_EQ(FaultOf([&] { PrepareStage({type, 1, 1000, 1, 0}); }), K::InvalidOperation) << type;
  }
}

TEST_F(ResponseTest, FaultMessages) {
  const struct {
    Stage stage;
    double f;
    const char* message;
  } cases[] = {
      {{1, 1, 0, 0, 0}, 0.0, "不正な浮動小数点数演算命令"},
      {{1, 1, 0, 0, 0}, 50.0, "0 による浮動小数点数除算"},
      {{3, 1, 1e-300, 1, 0}, 1e10, "浮動小数点数のオーバーフロー"},
  };
  for (const auto& c : cases) {
    Load({c.stage});
    try {
      CascadeSum(Run(0, 1), c.f, true);
      ADD_FAILURE() << "no fault for " << c.message;
    } catch (const FloatError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(ResponseTest, AFaultInALaterStageEndsTheSum) {
  Load({{1, 1, 1000, 0, 0}, {3, 1, 1000, 0, 0}});
  EXPECT_EQ(FaultOf([&] { return CascadeSum(Run(0, 1), 100.0, true); }), std::nullopt);
  EXPECT_EQ(FaultOf([&] { return CascadeSum(Run(0, 2), 100.0, true); }), K::DivisionByZero);
  double values[2] = {};
  EXPECT_EQ(FaultOf([&] { return CascadeValues(Run(0, 2), 100.0, true, values); }),
            K::DivisionByZero);
}

// The block sweep of the redraw must give StageValue's numbers to the last
// bit, and must give up wherever StageValue would raise.
TEST_F(ResponseTest, BlockSweepMatchesStageByStageValues) {
  const Stage stages[] = {
      {1, 1, 1000, 0, 0},
      {2, 2, 150, 0, 0},
      {3, 1, 1000, 0.7071, 0},
      {4, 0.5, 300, 2.5, 0},
      {5, 1.5, 2000, 10, 0},
      {6, 1, 1000, 0.8, 1700},
      {6, 2, 1000, 1.2, 600},
      {6, 1, 1000, 0.8, 1000},
      {7, 0.5, 2000, 0, 0},
      {8, 1, 500, 0.9, 0},
      {0, 1, 1000, 1, 0},
      {9, 1, 1000, 1, 0},
      {-1, 1, 1000, 1, 0},
      {3, 1, 1e-300, 1, 0},
      {4, 1e150, 30, 1, 0},
      {1, 1, 0, 0, 0},
      {3, 1, 1000, 0, 0},
      {3, 1, 1000, kNan, 0},
      {2.5, 1, 1000, 1, 0},
      {kNan, 1, 1000, 1, 0},
      {1, 1, kInf, 1, 0},
      {5, 1, 1000, 1e200, 0},
      // An overflow that a later division turns into 0: x / Q / Q in the
      // gain, Q * Q in the delay.
      {3, 1, 1000, 1e-300, 0},
      {3, 1, 1000, 1e200, 0},
      {6, 1, 1e-200, 1, 1e200},
      {8, 1, 1e-300, 1e10, 0},
      {2147483648.0, 1, 1000, 1, 0},
      {-1e300, 1, 1000, 1, 0},
  };
  // A log sweep over 1 Hz .. 1 GHz, exact notch frequencies, 0 Hz, a NaN.
  std::vector<double> freqs = {0.0, 1000.0, 600.0, 1700.0, kNan};
  for (int i = 0; freqs.size() % StageSweepBlock != 0 || i < 2 * StageSweepBlock; ++i)
    freqs.push_back(std::pow(10.0, 9.0 * i / (2.0 * StageSweepBlock)));
  int swept = 0, refused = 0;
  for (const Stage& s : stages) {
    for (const bool amplitude : {true, false}) {
      if (FaultOf([&] { Load({s}); })) continue;  // the sweep never starts
      for (std::size_t first = 0; first < freqs.size(); first += StageSweepBlock) {
        SCOPED_TRACE(testing::Message()
                     << "type " << s.type << " fo " << s.fo << " Q " << s.q
                     << (amplitude ? " level" : " delay") << " from " << freqs[first]);
        double f[StageSweepBlock];
        double out[StageSweepBlock];
        std::copy_n(freqs.begin() + first, StageSweepBlock, f);
        bool raises = false;
        for (const double fi : f)
          raises = raises || FaultOf([&] { StageValue(At(0), fi, amplitude); }).has_value();
        const bool ok = StageValuesAt(At(0), f, amplitude, out);
        if (raises) {
          EXPECT_FALSE(ok);
        }
        if (!ok) {
          ++refused;
          continue;
        }
        ++swept;
        for (int i = 0; i < StageSweepBlock; ++i) {
          const double expected = StageValue(At(0), f[i], amplitude);
          EXPECT_TRUE(std::memcmp(&expected, &out[i], sizeof expected) == 0 ||
                      (std::isnan(expected) && std::isnan(out[i])))
              << "f = " << f[i] << ": " << out[i] << " instead of " << expected;
        }
      }
    }
  }
  // Both paths were taken.
  EXPECT_GT(swept, 20);
  EXPECT_GT(refused, 10);
}

}  // namespace
