/*
 * Checks the phase, pole-zero and time-domain parts of the response code against reference
 * numbers: phase and step or impulse curves read from a JSON file, closed-form step and impulse
 * responses, textbook poles and zeros, the phase's sign and wrapping rules, step metrics, the
 * default time span, and the faults. Each test builds `Stage` values, turns them into prepared
 * stages with PrepareStages or PrepareStage, and only then evaluates them. The helpers convert
 * JSON arrays and compare whole curves with a tolerance that is relative but floored near zero by
 * a fraction of the curve's peak.
 */
#include "core/numeric/FloatError.h"
#include "core/response/Phase.h"
#include "core/response/PolesZeros.h"
#include "core/response/Response.h"
#include "core/response/TimeResponse.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using K = FloatErrorKind;

std::vector<double> Numbers(const QJsonValue& value) {
  std::vector<double> v;
  for (const QJsonValue& x : value.toArray()) v.push_back(x.toDouble());
  return v;
}

// Starts at 0, so an empty or all-zero curve has peak 0, and ExpectCurve's tolerance is then
// purely relative.
double Peak(const std::vector<double>& v) {
  double peak = 0.0;
  for (const double x : v) peak = std::max(peak, std::abs(x));
  return peak;
}

// Within 1e-9 of the reference, relative, except where the value is near
// zero: 1e-3 of the curve's peak counts as near.
void ExpectCurve(const std::vector<double>& actual, const std::vector<double>& expected,
                 const std::string& what) {
  // Checked first so that the loop below never indexes past the shorter curve.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  // Example: a reference peaking at 2.0 gives near = 0.002, so a point expected at 0 may be off by
  // 2e-12 and a point expected at 1.5 by about 1.5e-9.
  const double near = 1e-3 * Peak(expected);
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_NEAR(actual[i], expected[i], 1e-9 * (std::abs(expected[i]) + near))
        << what << " at point " << i;
}

// The difference of two angles in degrees, brought into (-180, 180].
double AngleDifference(double a, double b) { return WrapDegrees(a - b); }

// Phases, step and impulse responses of every type, of repeated identical
// stages, of mixes and of 30 stages against scipy.signal
// (tests/tools/make_time_references.py).
TEST(TimeResponse, MatchesScipyReferences) {
  // The data directory comes from a build-time macro that is pasted in as a string literal.
  QFile file(QStringLiteral(KESTO_TEST_DATA_DIR "/response/time-references.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).object()["cases"].toArray();
  // The case count is pinned, so a file that holds fewer cases fails here instead of quietly
  // testing less.
  ASSERT_EQ(cases.size(), 15);
  for (const QJsonValue& value : cases) {
    const QJsonObject c = value.toObject();
    const std::string name = c["name"].toString().toStdString();
    SCOPED_TRACE(name);
    std::vector<Stage> stages;
    for (const QJsonValue& s : c["stages"].toArray()) {
      const std::vector<double> v = Numbers(s);
      // Each stage is five numbers in Stage's field order: type, H, fo, Q, fn.
      stages.push_back(Stage{v[0], v[1], v[2], v[3], v[4]});
    }
    const std::vector<PreparedStage> prepared = PrepareStages(stages);
    const std::vector<double> f = Numbers(c["frequencies"]);

    const PhaseCurves phase = PhaseAlong(prepared, f);
    const std::vector<double> wrapped = Numbers(c["phase_total_wrapped"]);
    // Compared through AngleDifference, so phases that differ by a whole turn count as equal; the
    // tolerance is 1e-9 relative, and never below 1e-9 degrees.
    for (size_t i = 0; i < f.size(); ++i)
      ASSERT_NEAR(AngleDifference(phase.total[i], wrapped[i]), 0.0,
                  1e-9 * std::max(1.0, std::abs(wrapped[i])))
          << "f = " << f[i];
    const QJsonArray stageWrapped = c["phase_stages_wrapped"].toArray();
    for (size_t k = 0; k < stages.size(); ++k) {
      const std::vector<double> expected = Numbers(stageWrapped[int(k)]);
      for (size_t i = 0; i < f.size(); ++i)
        ASSERT_NEAR(AngleDifference(phase.stages[k][i], expected[i]), 0.0,
                    1e-9 * std::max(1.0, std::abs(expected[i])))
            << "stage " << k + 1 << ", f = " << f[i];
    }
    // The unwrapped total is checked only in cases whose reference carries it.
    if (c.contains("phase_total_unwrapped"))
      ExpectCurve(phase.total, Numbers(c["phase_total_unwrapped"]), "unwrapped phase");
    // With the third argument set, the total must lie in (-180, 180], the same range that
    // WrapDegrees uses.
    const PhaseCurves wrappedCurves = PhaseAlong(prepared, f, true);
    for (size_t i = 0; i < f.size(); ++i) {
      EXPECT_GT(wrappedCurves.total[i], -180.0);
      EXPECT_LE(wrappedCurves.total[i], 180.0);
    }

    const double tmax = c["tmax"].toDouble();
    const int points = c["points"].toInt();
    // The same prepared cascade is run once for each input; the key names both the JSON field and
    // the trace.
    for (const auto& [key, input] :
         {std::pair{"step", TimeInput::Step}, std::pair{"impulse", TimeInput::Impulse}}) {
      const TimeResponse r = ComputeTimeResponse(prepared, input, points, tmax);
      ASSERT_EQ(r.times.size(), size_t(points));
      // The last sample must be exactly tmax, not tmax with rounding drift.
      EXPECT_EQ(r.times.back(), tmax);
      const QJsonArray nodes = c[key].toArray();
      ASSERT_EQ(r.nodes.size(), size_t(nodes.size()));
      for (size_t k = 0; k < r.nodes.size(); ++k)
        ExpectCurve(r.nodes[k], Numbers(nodes[int(k)]),
                    std::string(key) + " node " + std::to_string(k + 1));
      // The total is the output of the last stage, compared bit for bit.
      EXPECT_EQ(r.total, r.nodes.back());
    }
  }
}

// Closed forms, among them a pole of multiplicity 30 (thirty identical
// first-order stages), where partial fractions would fail.
TEST(TimeResponse, MatchesClosedForms) {
  const double fo = 1000.0;
  // The closed forms below are written in x = w t, with w the angular corner frequency.
  const double w = TwoPi * fo;
  const double h = 2.5;
  const int points = 2000;
  const double tmax = 5e-3;
  struct Form {
    const char* name;
    std::vector<Stage> stages;
    TimeInput input;
    std::function<double(double)> y;  // x = w t
    // The cascade's gain as s grows without bound: H for the high-pass, -H for the all-pass, 0 for
    // the low-pass. It is checked against r.totalDirect.
    double direct;
  };
  std::vector<Stage> thirty(30, Stage{1, 1.0, fo, 0, 0});
  const std::vector<Form> forms = {
      {"1st LPF step",
       {{1, h, fo, 0, 0}},
       TimeInput::Step,
       [&](double x) { return h * -std::expm1(-x); },
       0.0},
      {"1st LPF impulse",
       {{1, h, fo, 0, 0}},
       TimeInput::Impulse,
       [&](double x) { return h * w * std::exp(-x); },
       0.0},
      {"1st HPF step",
       {{2, h, fo, 0, 0}},
       TimeInput::Step,
       [&](double x) { return h * std::exp(-x); },
       h},
      {"1st HPF impulse",
       {{2, h, fo, 0, 0}},
       TimeInput::Impulse,
       [&](double x) { return -h * w * std::exp(-x); },
       h},
      {"1st APF step",
       {{7, h, fo, 0, 0}},
       TimeInput::Step,
       [&](double x) { return h * (1.0 - 2.0 * std::exp(-x)); },
       -h},
      {"critically damped 2nd LPF step",
       {{3, 1.0, fo, 0.5, 0}},
       TimeInput::Step,
       [](double x) { return 1.0 - (1.0 + x) * std::exp(-x); },
       0.0},
      {"negative H",
       {{1, -h, fo, 0, 0}},
       TimeInput::Step,
       [&](double x) { return -h * -std::expm1(-x); },
       0.0},
      {"30 identical 1st LPF step", thirty, TimeInput::Step,
       [](double x) {
         // 1 - e^-x sum_{k < 30} x^k / k!
         double term = 1.0, sum = 1.0;
         // Each term is built from the last as x^k/k!, so no factorial is ever formed and nothing
         // overflows.
         for (int k = 1; k < 30; ++k) sum += term *= x / k;
         return 1.0 - std::exp(-x) * sum;
       },
       0.0},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    // Thirty equal poles delay the rise; a span 20 times longer (x up to about 628) lets this
    // curve reach its final value.
    const double span = form.stages.size() == 30 ? 20 * tmax : tmax;
    const TimeResponse r =
        ComputeTimeResponse(PrepareStages(form.stages), form.input, points, span);
    std::vector<double> expected;
    for (const double t : r.times) expected.push_back(form.y(w * t));
    ExpectCurve(r.total, expected, form.name);
    EXPECT_DOUBLE_EQ(r.totalDirect, form.direct);
  }
}

// The poles, zeros and gain of every type give back its amplitude and phase,
// and the numbers are the textbook ones for a few.
TEST(PolesZeros, GiveEveryTypesResponse) {
  const std::vector<Stage> stages = {
      {1, 2.0, 1000, 0, 0},     {2, 1.5, 500, 0, 0},      {3, 1.0, 200, 1.0, 0},
      {3, 1.0, 1000, 0.3, 0},   {4, 1.0, 2000, 2.0, 0},   {5, 3.0, 1000, 5.0, 0},
      {6, 1.0, 1000, 3.0, 2e3}, {6, 0.8, 1000, 1.2, 500}, {7, 1.0, 300, 0, 0},
      {8, 1.0, 1000, 0.9, 0},   {3, -2.0, 1000, 1.5, 0},  {6, 1.0, 1000, 2.0, 0},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(testing::PrintToString(stage));
    const PreparedStage s = PrepareStage(stage);
    const StageZpk zpk = StagePolesZeros(s);
    // Each code has as many poles as StageOrder gives, and never more zeros than poles.
    EXPECT_EQ(int(zpk.poles.size()), StageOrder(s.code));
    EXPECT_LE(zpk.zeros.size(), zpk.poles.size());
    for (const double f : {1.0, 150.0, 700.0, 1234.0, 3e4}) {
      // H(jw) is rebuilt as gain times the product of (jw - z) over the product of (jw - p), then
      // its norm and its phase modulo 360 degrees are compared with the direct evaluations.
      const Complex jw(0.0, TwoPi * f);
      Complex hz = zpk.gain;
      for (const Complex& z : zpk.zeros) hz *= jw - z;
      for (const Complex& p : zpk.poles) hz /= jw - p;
      EXPECT_TRUE(NearlyEqual(std::norm(hz), StageGainSq(s, f), 1e-12)) << f;
      EXPECT_NEAR(
          AngleDifference(std::arg(hz) * DegreesPerRadian, StagePhase(s, f) * DegreesPerRadian),
          0.0, 1e-9)
          << f;
    }
  }
  // The 2nd-order LPF at 200 Hz with Q = 1: -628.3 +- 1088.3j.
  const StageZpk lpf = StagePolesZeros(PrepareStage({3, 1.0, 200, 1.0, 0}));
  // The poles are -w/(2Q) ± j w sqrt(1 - 1/(4Q^2)); for Q = 1 this gives -w/2 ± j w sqrt(0.75).
  const double w = TwoPi * 200;
  ASSERT_EQ(lpf.poles.size(), 2u);
  EXPECT_DOUBLE_EQ(lpf.poles[0].real(), -w / 2);
  EXPECT_DOUBLE_EQ(lpf.poles[0].imag(), w * std::sqrt(0.75));
  EXPECT_EQ(lpf.poles[1], std::conj(lpf.poles[0]));
  // A gain of w^2 makes H(0) = w^2 / |p|^2 = 1, since |p| = w.
  EXPECT_DOUBLE_EQ(lpf.gain, w * w);
  // A TZF's zeros on the j axis at fn.
  const StageZpk tzf = StagePolesZeros(PrepareStage({6, 1.0, 1000, 3.0, 2000}));
  ASSERT_EQ(tzf.zeros.size(), 2u);
  // The notch zeros lie on the imaginary axis at ±2π fn.
  EXPECT_EQ(tzf.zeros[0].real(), 0.0);
  EXPECT_DOUBLE_EQ(tzf.zeros[0].imag(), TwoPi * 2000);
  // An unlisted type: nothing; H = 0: poles but gain 0 and no zeros.
  const StageZpk none = StagePolesZeros(PrepareStage({0, 1.0, 1000, 1.0, 0}));
  EXPECT_TRUE(none.poles.empty() && none.zeros.empty() && none.gain == 0.0);
  // With H = 0 the code's two poles remain, but the gain and the zeros vanish.
  const StageZpk silent = StagePolesZeros(PrepareStage({4, 0.0, 1000, 1.0, 0}));
  EXPECT_EQ(silent.poles.size(), 2u);
  EXPECT_TRUE(silent.zeros.empty() && silent.gain == 0.0);
}

// The phase's conventions: the value at DC, the notch's step of +180
// degrees (+90 at fn), the inversion of a negative H, the wrapped form.
TEST(Phase, FollowsItsConventions) {
  const auto degrees = [](const Stage& stage, double f) {
    return StagePhase(PrepareStage(stage), f) * DegreesPerRadian;
  };
  struct Case {
    Stage stage;
    double f;
    double expected;
  };
  // Worked values: the LPF at fo gives arg 1/(1+j) = -45. APF2 at fo gives (-j/Q)/(j/Q) = -1,
  // reported as -180 rather than +180, and -360 far above. For the TZF at fn = 3000 (x = 3, Q = 2)
  // the denominator is -8 + 1.5j, with arg 180 - atan(1.5/8), and the zero numerator counts as
  // +90.
  const std::vector<Case> cases = {
      {{1, 1.0, 1000, 0, 0}, 0.0, 0.0},
      {{1, 1.0, 1000, 0, 0}, 1000, -45.0},
      {{2, 1.0, 1000, 0, 0}, 0.0, 90.0},
      {{4, 1.0, 1000, 1.0, 0}, 0.0, 180.0},
      {{4, 1.0, 1000, 1.0, 0}, 1000, 90.0},
      {{5, 1.0, 1000, 4.0, 0}, 1000, 0.0},
      {{7, 1.0, 1000, 0, 0}, 1000, -90.0},
      {{8, 1.0, 1000, 0.7, 0}, 1000, -180.0},
      {{8, 1.0, 1000, 0.7, 0}, 1e12, -360.0},
      {{3, -1.0, 1000, 1.0, 0}, 0.0, 180.0},
      {{3, 1.0, 1000, 1.0, 0}, 1e12, -180.0},
      {{6, 1.0, 1000, 2.0, 3000}, 3000, 90.0 - (180.0 - std::atan(1.5 / 8) * DegreesPerRadian)},
      {{0, 1.0, 1000, 1.0, 0}, 500, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(degrees(c.stage, c.f), c.expected, 1e-6)
        << testing::PrintToString(c.stage) << " at " << c.f;
  // The notch: just below fn, just above it 180 degrees more.
  const Stage tzf{6, 1.0, 1000, 2.0, 3000};
  // Crossing fn flips the sign of the real numerator zero + w2, and the phase steps up by 180
  // rather than down.
  EXPECT_NEAR(degrees(tzf, 3000 * (1 + 1e-9)) - degrees(tzf, 3000 * (1 - 1e-9)), 180.0, 1e-5);
  // The results lie in (-180, 180]: -180 maps to 180, 540 to 180 and 725 to 5.
  for (const auto& [in, out] : std::vector<std::pair<double, double>>{
           {0, 0}, {180, 180}, {-180, 180}, {540, 180}, {-190, 170}, {725, 5}, {-360, 0}})
    EXPECT_EQ(WrapDegrees(in), out) << in;
}

// Rise time, overshoot and settling time against closed forms.
TEST(StepMetrics, MatchClosedForms) {
  const double fo = 1000.0;
  // tau is the first-order time constant, so the step is 1 - e^(-t/tau).
  const double tau = 1.0 / (TwoPi * fo);
  const auto measure = [](const std::vector<Stage>& stages, double tmax) {
    const std::vector<PreparedStage> s = PrepareStages(stages);
    const TimeResponse r = ComputeTimeResponse(s, TimeInput::Step, 20001, tmax);
    // The final value comes from CascadeDcGain rather than from the last sample.
    return MeasureStep(r.times, r.total, CascadeDcGain(s));
  };
  const StepMetrics first = measure({{1, 2.0, fo, 0, 0}}, 20 * tau);
  EXPECT_EQ(first.finalValue, 2.0);
  // 10 % to 90 % takes tau ln(0.9/0.1) = tau ln 9; entering the 1 % band, e^(-t/tau) = 0.01, takes
  // tau ln 100.
  EXPECT_NEAR(*first.riseTime, tau * std::log(9.0), 1e-7 * tau);
  EXPECT_EQ(*first.overshootPercent, 0.0);
  EXPECT_NEAR(*first.settlingTime, tau * std::log(100.0), 1e-7 * tau);
  // A second-order LPF: overshoot exp(-pi zeta / sqrt(1 - zeta^2)).
  const double q = 2.0;
  // Q = 2 gives zeta = 0.25, and the overshoot is exp(-0.785/0.968), about 44.4 %; with H = -1 the
  // overshoot is still measured as a positive percentage beyond the final value -1.
  const double zeta = 1.0 / (2 * q);
  const StepMetrics second = measure({{3, -1.0, fo, q, 0}}, 40 * tau);
  EXPECT_EQ(second.finalValue, -1.0);
  EXPECT_NEAR(*second.overshootPercent, 100 * std::exp(-M_PI * zeta / std::sqrt(1 - zeta * zeta)),
              1e-4);
  EXPECT_TRUE(second.riseTime && second.settlingTime);
  // A high-pass settles to 0: no rise time or overshoot; the band is 1 % of
  // the peak, e^-t/tau = 0.01.
  const StepMetrics high = measure({{2, 1.0, fo, 0, 0}}, 20 * tau);
  EXPECT_EQ(high.finalValue, 0.0);
  // A final value of 0 leaves no rise time and no overshoot to report.
  EXPECT_FALSE(high.riseTime || high.overshootPercent);
  EXPECT_NEAR(*high.settlingTime, tau * std::log(100.0), 1e-7 * tau);
  // Not settled within the span.
  EXPECT_FALSE(measure({{1, 1.0, fo, 0, 0}}, tau).settlingTime);
}

// The default span shows the step response settling, in its first half and
// not far from its start, for quick and slow, simple and long cascades.
TEST(TimeResponse, DefaultSpanShowsSettling) {
  std::vector<Stage> butterworth;
  // The 30 second-order sections of a 60th-order Butterworth low-pass: Q_k = 1/(2
  // sin((2k-1)π/120)).
  for (int k = 1; k <= 30; ++k)
    butterworth.push_back({3, 1.0, 1000.0, 1.0 / (2.0 * std::sin((2 * k - 1) * M_PI / 120)), 0});
  const std::vector<std::vector<Stage>> filters = {
      {{1, 1.0, 1000, 0, 0}},
      {{5, 1.0, 1000, 20.0, 0}},
      {{2, 1.0, 10, 0, 0}, {3, 1.0, 1e5, 0.7, 0}},
      std::vector<Stage>(30, Stage{1, 1.0, 1000, 0, 0}),
      butterworth,
  };
  for (const std::vector<Stage>& stages : filters) {
    SCOPED_TRACE(testing::PrintToString(stages.front()));
    const std::vector<PreparedStage> s = PrepareStages(stages);
    const double span = DefaultTimeSpan(s);
    // The span must be 1, 2 or 5 times a power of ten; for example, 0.002 gives decade 0.001 and
    // mantissa 2.
    const double decade = std::pow(10.0, std::floor(std::log10(span)));
    const double mantissa = span / decade;
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                std::abs(mantissa - 5) < 1e-9)
        << span;
    const TimeResponse r = ComputeTimeResponse(s, TimeInput::Step, 2000, span);
    const StepMetrics m = MeasureStep(r.times, r.total, CascadeDcGain(s));
    ASSERT_TRUE(m.settlingTime);
    // Settling must fall within [span/20, span/2].
    EXPECT_LE(*m.settlingTime, 0.5 * span);
    EXPECT_GE(*m.settlingTime, span / 20);
  }
  EXPECT_EQ(DefaultTimeSpan({}), 1.0);
}

// Faults: fo = 0 and Q = 0 raise the program's errors; a bad span or too
// few points are refused; an unlisted stage silences what follows it.
TEST(TimeResponse, FaultsAndUnlistedStages) {
  const auto run = [](const std::vector<Stage>& stages) {
    ComputeTimeResponse(PrepareStages(stages), TimeInput::Step, 10, 1e-3);
  };
  // fo = 0 and Q = 0 surface as the program's division-by-zero fault while the response is being
  // computed.
  EXPECT_EQ(FaultOf([&] { run({{1, 1.0, 0.0, 0, 0}}); }), K::DivisionByZero);
  EXPECT_EQ(FaultOf([&] { run({{3, 1.0, 1000, 0.0, 0}}); }), K::DivisionByZero);
  EXPECT_EQ(FaultOf([&] {
              StagePhase(PrepareStage({3, 1.0, 0.0, 1.0, 0}), 10.0);
            }),
            K::DivisionByZero);
  const std::vector<PreparedStage> one = PrepareStages({{1, 1.0, 1000, 0, 0}});
  // Fewer than two points, a zero span or a NaN span throw std::invalid_argument, not a
  // FloatError.
  EXPECT_THROW(ComputeTimeResponse(one, TimeInput::Step, 1, 1e-3), std::invalid_argument);
  EXPECT_THROW(ComputeTimeResponse(one, TimeInput::Step, 10, 0.0), std::invalid_argument);
  EXPECT_THROW(ComputeTimeResponse(one, TimeInput::Step, 10, NAN), std::invalid_argument);
  // The unlisted middle stage outputs zero, so the high-pass after it sees no input and outputs
  // zero as well.
  const TimeResponse r = ComputeTimeResponse(
      PrepareStages({{1, 1.0, 1000, 0, 0}, {0, 1.0, 1000, 0, 0}, {2, 1.0, 1000, 0, 0}}),
      TimeInput::Step, 50, 1e-3);
  // At 1e-3 s, x is about 6.28, so the first low-pass stands near 1 - e^-6.28, about 0.998.
  EXPECT_GT(r.nodes[0].back(), 0.5);
  for (const std::vector<double>& node : {r.nodes[1], r.nodes[2]})
    for (const double v : node) EXPECT_EQ(v, 0.0);
  // No stages: the input itself.
  const TimeResponse none = ComputeTimeResponse({}, TimeInput::Step, 5, 1.0);
  // With no stages, the total is the unit step itself at every sample.
  EXPECT_EQ(none.total, std::vector<double>(5, 1.0));
}

}  // namespace
