#include "core/check/Check.h"

#include "core/check/Requirements.h"
#include "core/response/Response.h"
#include "core/text/NumberText.h"

#include <QStringList>

#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The bands are searched this far beyond their outermost edges.
constexpr double SearchReach = 1000.0;
// Sweep points per decade. Beyond a decade past the outermost band edges
// (and outside the view) the sweep is sparser: the search range reaches
// DenseReach times further.
constexpr double PointsPerDecade = 128.0;
constexpr double SparsePointsPerDecade = 32.0;
constexpr double DenseReach = 100.0;
// At most this many points per stretch: a view typed over hundreds of
// decades gets a coarser sweep rather than a slow one.
constexpr double MaxSweepPoints = 65536.0;
// Points on either side of a resonance, within half its width.
constexpr int ResonancePoints = 3;
// A linear axis that starts at 0 Hz is swept from this fraction of its end
// (0 Hz itself is looked at separately).
constexpr double LinearFloor = 1e-6;
// The candidates refined for each extremum: the highest few by the
// parabolas through the sweep's local maxima, while they come this close to
// the best value found (dB; for delays a share of the largest on the sweep).
// The parabolas are within far less than that of the true peaks.
constexpr int RefinedCandidates = 4;
constexpr double LevelWindowDb = 1e-3;
constexpr double DelayWindowShare = 1e-4;
// Local maxima of the sweep further below its highest point than this many
// windows (3 dB for levels) are not candidates: the sweep, with its points
// around every resonance, is never that far below a peak it passes.
constexpr double CandidateReach = 3000.0;
// Half the step of the derivative's central differences in ln f, at most.
constexpr double StencilStep = 1e-4;
// The solvers stop when the bracket is this narrow, relative in f (which is
// absolute in ln f).
constexpr double SolverTolerance = 1e-12;
constexpr std::uintmax_t SolverIterations = 100;

// -10 log10 2: the level of half the power.
const double HalfPowerDb = -10.0 * std::log10(2.0);

// NaN counts as lower than any number.
bool Higher(double a, double b) { return a > b || (std::isnan(b) && !std::isnan(a)); }

// Logarithmically spaced points from low to high, both left out, at about
// `perDecade` per decade (fewer over very wide ranges).
void AddLogPoints(double low, double high, double perDecade, std::vector<double>& f) {
  const double decades = std::log10(high / low);
  if (!(decades > 0.0)) return;
  const int n = static_cast<int>(std::min(std::ceil(decades * perDecade), MaxSweepPoints));
  const double lnLow = std::log(low);
  const double step = (std::log(high) - lnLow) / n;
  for (int i = 1; i < n; ++i) f.push_back(std::exp(lnLow + step * i));
}

// The frequencies of the sweep, rising: a logarithmic grid, dense over
// [denseLow, denseHigh] (the band edges and the view) and sparse beyond,
// where the response only falls away, and the points that matter exactly
// (band edges, the stages' fo and fn, the ends of the ranges).
std::vector<double> SweepFrequencies(double low, double high, double denseLow, double denseHigh,
                                     const std::vector<double>& exact) {
  denseLow = std::clamp(denseLow, low, high);
  denseHigh = std::clamp(denseHigh, denseLow, high);
  std::vector<double> f{low, denseLow, denseHigh, high};
  AddLogPoints(low, denseLow, SparsePointsPerDecade, f);
  AddLogPoints(denseLow, denseHigh, PointsPerDecade, f);
  AddLogPoints(denseHigh, high, SparsePointsPerDecade, f);
  for (double x : exact)
    if (x >= low && x <= high) f.push_back(x);
  std::sort(f.begin(), f.end());
  f.erase(std::unique(f.begin(), f.end()), f.end());
  return f;
}

// One stage's values at every sweep frequency, added into sum: the fast
// block sweep where it stays finite, the checked single evaluations (which
// raise where the arithmetic fails) elsewhere.
void AddStageValues(const PreparedStage& stage, const std::vector<double>& f, bool amplitude,
                    size_t from, size_t to, std::vector<double>& sum) {
  double in[StageSweepBlock];
  double out[StageSweepBlock];
  for (size_t start = from; start < to; start += StageSweepBlock) {
    const size_t count = std::min<size_t>(StageSweepBlock, to - start);
    for (size_t j = 0; j < StageSweepBlock; ++j) in[j] = f[start + std::min(j, count - 1)];
    if (!StageValuesAt(stage, in, amplitude, out))
      for (size_t j = 0; j < count; ++j) out[j] = StageValue(stage, in[j], amplitude);
    for (size_t j = 0; j < count; ++j) sum[start + j] += out[j];
  }
}

// The sweep's frequencies with their logarithms, and which of them are a
// stage's zero (a TZF's fn), where the level drops to ZeroGainLevel.
struct Sweep {
  std::vector<double> f;
  std::vector<double> u;
  std::vector<char> zero;
};

struct Extremum {
  double value = NaN;
  double f = NaN;
};

// The index range [first, last] of the sweep points within [low, high].
struct IndexRange {
  size_t first = 0;
  size_t last = 0;
  bool empty = true;
};

IndexRange IndicesWithin(const std::vector<double>& f, double low, double high) {
  IndexRange r;
  const auto a = std::lower_bound(f.begin(), f.end(), low);
  const auto b = std::upper_bound(f.begin(), f.end(), high);
  if (a >= b) return r;
  r.first = static_cast<size_t>(a - f.begin());
  r.last = static_cast<size_t>(b - f.begin()) - 1;
  r.empty = false;
  return r;
}

using Response = std::function<double(double)>;

// A quantity to maximise: `exact` gives the figures reported; `search`, which
// the solver evaluates many times, the same to within rounding, faster.
struct Objective {
  Response search;
  Response exact;
};

// 10 log10 of the product of the stages' squared gains: CascadeSum's level
// to within rounding, with one logarithm instead of one per stage.
// CascadeSum itself where a partial product leaves the normal numbers.
double ProductLevel(std::span<const PreparedStage> stages, double f) {
  double product = 1.0;
  for (const PreparedStage& stage : stages) {
    product *= StageGainSq(stage, f);
    if (!(product >= std::numeric_limits<double>::min() &&
          product <= std::numeric_limits<double>::max())) [[unlikely]]
      return CascadeSum(stages, f, true);
  }
  return std::log10(product) * 10.0;
}

Objective LevelOf(std::span<const PreparedStage> stages, double sign) {
  return {[stages, sign](double f) { return sign * ProductLevel(stages, f); },
          [stages, sign](double f) { return sign * CascadeSum(stages, f, true); }};
}

// The derivative of the response with respect to ln f at u = ln f, by the
// five-point central difference (error of order h^4).
double Slope(const Response& value, double u, double h) {
  const double a = value(std::exp(u - 2 * h));
  const double b = value(std::exp(u - h));
  const double c = value(std::exp(u + h));
  const double d = value(std::exp(u + 2 * h));
  return (a - 8 * b + 8 * c - d) / (12 * h);
}

bool SolverDone(double a, double b) { return std::fabs(b - a) <= SolverTolerance; }

// The sweep's local maximum at point i as the parabola through it and its
// neighbours (in ln f) sees it: where it lies and how high.
struct Vertex {
  double u = 0.0;
  double value = 0.0;
};

Vertex ParabolaVertex(const Sweep& sweep, const std::vector<double>& v, size_t i) {
  const double u0 = sweep.u[i - 1];
  const double u1 = sweep.u[i];
  const double u2 = sweep.u[i + 1];
  // Beside a zero the level is no parabola.
  if (sweep.zero[i - 1] || sweep.zero[i + 1]) return {u1, v[i]};
  const double d01 = (v[i] - v[i - 1]) / (u1 - u0);
  const double d12 = (v[i + 1] - v[i]) / (u2 - u1);
  const double curve = (d12 - d01) / (u2 - u0);
  if (!(curve < 0.0)) return {u1, v[i]};
  // v = v[i] + d01 (u - u1) + curve (u - u0)(u - u1), written around u1.
  const double slope = d01 + curve * (u1 - u0);
  const double du = std::clamp(-slope / (2 * curve), u0 - u1, u2 - u1);
  return {u1 + du, v[i] + slope * du + curve * du * du};
}

// The maximum of the response near sweep point i, a local maximum of the
// sweep: the root of its slope between the neighbours, when the slope
// changes sign there; else the sweep point itself. The solver starts on a
// narrow bracket around the parabola's vertex when that holds the root.
Extremum RefineMaximum(const Objective& objective, const Sweep& sweep, const std::vector<double>& v,
                       size_t i, const Vertex& vertex) {
  const std::vector<double>& f = sweep.f;
  Extremum best{v[i], f[i]};
  double ua = sweep.u[i - 1];
  double ub = sweep.u[i + 1];
  const double h = std::clamp((ub - ua) / 8, 1e-7, StencilStep);
  const auto slope = [&](double u) { return Slope(objective.search, u, h); };
  const double near = (ub - ua) / 64;
  double sa = slope(vertex.u - near);
  double sb = slope(vertex.u + near);
  if (sa > 0.0 && sb < 0.0) {
    ua = vertex.u - near;
    ub = vertex.u + near;
  } else {
    if (sa > 0.0)
      ua = vertex.u - near;
    else
      sa = slope(ua);
    if (sb < 0.0)
      ub = vertex.u + near;
    else
      sb = slope(ub);
    if (!(sa > 0.0 && sb < 0.0)) return best;
  }
  std::uintmax_t iterations = SolverIterations;
  const auto [lo, hi] = boost::math::tools::toms748_solve(
      slope, ua, ub, sa, sb, [](double a, double b) { return SolverDone(a, b); }, iterations);
  const double fx = std::clamp(std::exp((lo + hi) / 2), f[i - 1], f[i + 1]);
  const double vx = objective.exact(fx);
  if (Higher(vx, best.value)) best = {vx, fx};
  return best;
}

// The largest value of the response over the sweep points [r.first, r.last]
// and between them: the ends as they are, and the local maxima of the sweep
// refined, highest first by their parabolas, as long as a parabola comes
// within `window` of the best refined value (at most RefinedCandidates).
Extremum Maximum(const Objective& objective, const Sweep& sweep, const std::vector<double>& v,
                 IndexRange r, double window) {
  const std::vector<double>& f = sweep.f;
  Extremum best;
  if (r.empty) return best;
  for (size_t i : {r.first, r.last})
    if (Higher(v[i], best.value)) best = {v[i], f[i]};
  // Local maxima far below the sweep's highest point cannot win.
  double top = best.value;
  for (size_t i = r.first + 1; i < r.last; ++i)
    if (Higher(v[i], top)) top = v[i];
  const double reach = top - std::max(window * CandidateReach, 0.0);
  std::vector<std::pair<size_t, Vertex>> peaks;
  for (size_t i = r.first + 1; i < r.last; ++i)
    if (v[i] > v[i - 1] && v[i] >= v[i + 1] && v[i] >= reach)
      peaks.push_back({i, ParabolaVertex(sweep, v, i)});
  std::sort(peaks.begin(), peaks.end(),
            [](const auto& a, const auto& b) { return a.second.value > b.second.value; });
  const size_t count = std::min<size_t>(peaks.size(), RefinedCandidates);
  for (size_t n = 0; n < count; ++n) {
    const auto& [i, vertex] = peaks[n];
    if (vertex.value < best.value - window) break;
    const Extremum e = RefineMaximum(objective, sweep, v, i, vertex);
    if (Higher(e.value, best.value)) best = e;
  }
  return best;
}

// The frequencies, rising, where the response crosses the level over the
// sweep points of r: each change of side between neighbours solved to
// SolverTolerance relative, and the points that lie on the level exactly.
std::vector<double> Crossings(const Response& value, const std::vector<double>& f,
                              const std::vector<double>& v, IndexRange r, double level) {
  std::vector<double> found;
  if (r.empty) return found;
  for (size_t i = r.first; i <= r.last; ++i) {
    const double d = v[i] - level;
    if (d == 0.0) {
      found.push_back(f[i]);
      continue;
    }
    if (i == r.last) break;
    const double e = v[i + 1] - level;
    if (!((d < 0.0 && e > 0.0) || (d > 0.0 && e < 0.0))) continue;
    const auto offset = [&](double x) { return value(x) - level; };
    std::uintmax_t iterations = SolverIterations;
    const auto [lo, hi] = boost::math::tools::toms748_solve(
        offset, f[i], f[i + 1], d, e,
        [](double a, double b) { return std::fabs(b - a) <= SolverTolerance * std::min(a, b); },
        iterations);
    // The end nearer the level.
    found.push_back(std::fabs(offset(lo)) <= std::fabs(offset(hi)) ? lo : hi);
  }
  return found;
}

std::string Number(double value) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// A frequency or a delay in engineering form with its unit: "1.000kHz",
// "100.000 Hz" (FormatEng's blank prefix letter is the space), "2.500ms".
QString EngWithUnit(double value, const QString& unit) {
  return FormatEng(value, 1, 3, Padding::None) + unit;
}

// Levels in dB as fixed-point numbers, the margins and the stage rows with
// their sign always shown.
QString Decibels(double value) { return FormatFixed(value, 1, 3, Padding::None) + " dB"; }

// A margin within the tolerance below 0 is met, and 0 as reported.
double Judged(double marginDb) { return MarginMet(marginDb) && marginDb <= 0.0 ? 0.0 : marginDb; }

QString SignedDecibels(double value, int decimals) {
  QString text = FormatFixed(value, 1, decimals, Padding::None);
  if (!text.startsWith(u'-') && !std::isnan(value)) text.prepend(u'+');
  return text + " dB";
}

}  // namespace

bool MarginMet(double marginDb) { return marginDb >= -MarginToleranceDb; }

QString MarginText(double marginDb) {
  if (MarginMet(marginDb)) return SignedDecibels(Judged(marginDb), 3);
  // Missed: the three decimals unless they round to 0.000 (which has no
  // sign), else as many as the first significant digit needs and one more.
  // The margin is below -MarginToleranceDb, so a few more do.
  int decimals = 3;
  while (!std::isnan(marginDb) && decimals < 17 &&
         !FormatFixed(marginDb, 1, decimals, Padding::None).startsWith(u'-'))
    ++decimals;
  if (decimals > 3) ++decimals;
  return SignedDecibels(marginDb, decimals);
}

const QString RequirementsMissingMessage =
    QStringLiteral("ヘッダに仕様（形式・周波数・Ap・As・Ws）が揃っていません。");

CheckReport CheckFilter(const Filter& filter, double freqStart, double freqEnd) {
  const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
  const std::optional<Requirements> requirements = RequirementsOf(filter.header);

  CheckReport report;
  report.stated = requirements.has_value();

  // The ranges: the bands' search range, and the view's.
  std::vector<double> exact;
  double searchLow = NaN;
  double searchHigh = NaN;
  if (requirements) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = 0.0;
    for (const auto* bands : {&requirements->passBands, &requirements->stopBands})
      for (const FrequencyBand& band : *bands)
        for (double edge : {band.low, band.high})
          if (edge > 0.0 && std::isfinite(edge)) {
            exact.push_back(edge);
            lowest = std::min(lowest, edge);
            highest = std::max(highest, edge);
          }
    searchLow = lowest / SearchReach;
    searchHigh = highest * SearchReach;
  }
  // Limits the other way round (a reversed axis) show the same range.
  const double shownLow = std::fmin(freqStart, freqEnd);
  const double shownHigh = std::fmax(freqStart, freqEnd);
  const bool viewValid =
      shownHigh > 0.0 && std::isfinite(shownHigh) && !std::isnan(freqStart) && !std::isnan(freqEnd);
  const bool viewFromZero = viewValid && !(shownLow > 0.0);
  double viewLow = viewFromZero ? shownHigh * LinearFloor : shownLow;
  double viewHigh = shownHigh;
  if (!viewValid) viewLow = viewHigh = NaN;
  // Every stage's fo and fn, and around the fo of a stage with Q above 1
  // points a fraction of its resonance's width apart, so that a peak
  // narrower than the sweep's step is not missed.
  for (const Stage& stage : filter.stages) {
    for (double x : {stage.fo, stage.fn})
      if (x > 0.0 && std::isfinite(x)) exact.push_back(x);
    if (stage.fo > 0.0 && std::isfinite(stage.fo) && stage.q > 1.0 && std::isfinite(stage.q))
      for (int j = -ResonancePoints; j <= ResonancePoints; ++j)
        if (j != 0) exact.push_back(stage.fo * std::exp(j / (ResonancePoints * 2 * stage.q)));
  }
  exact.push_back(viewLow);
  exact.push_back(viewHigh);
  double low = std::fmin(searchLow, viewLow);
  double high = std::fmax(searchHigh, viewHigh);
  Sweep sweep;
  if (low > 0.0 && high >= low && std::isfinite(high))
    sweep.f = SweepFrequencies(low, high, std::fmin(searchLow * DenseReach, viewLow),
                               std::fmax(searchHigh / DenseReach, viewHigh), exact);
  const std::vector<double>& f = sweep.f;
  const size_t n = f.size();
  sweep.u.resize(n);
  sweep.zero.assign(n, 0);
  for (size_t i = 0; i < n; ++i) sweep.u[i] = std::log(f[i]);
  for (const PreparedStage& stage : stages)
    if (stage.code == stagetypes::SecondOrderTzf::info.code) {
      const double fn = stage.fo * std::sqrt(stage.z);
      const IndexRange at = IndicesWithin(f, fn * (1 - 1e-12), fn * (1 + 1e-12));
      for (size_t i = at.first; !at.empty && i <= at.last; ++i) sweep.zero[i] = 1;
    }
  const IndexRange view = viewValid ? IndicesWithin(f, viewLow, viewHigh) : IndexRange{};

  // The nodes one after another: the cumulative level after stage k over
  // the sweep, and its peak over the view.
  std::vector<double> level(n, 0.0);
  const std::span<const PreparedStage> all(stages);
  for (size_t k = 0; k < stages.size(); ++k) {
    AddStageValues(stages[k], f, true, 0, n, level);
    const auto node = all.first(k + 1);
    Extremum peak = Maximum(LevelOf(node, 1.0), sweep, level, view, LevelWindowDb);
    if (viewFromZero) {
      const double atZero = CascadeSum(node, 0.0, true);
      if (Higher(atZero, peak.value)) peak = {atZero, 0.0};
    }
    report.stagePeaks.push_back({peak.value, peak.f});
    if (report.firstToClip == 0 ||
        Higher(peak.value, report.stagePeaks[report.firstToClip - 1].levelDb))
      report.firstToClip = static_cast<int>(k) + 1;
  }
  if (!requirements) return report;

  const Response totalLevel = [all](double x) { return CascadeSum(all, x, true); };
  std::vector<double> loss(n);
  for (size_t i = 0; i < n; ++i) loss[i] = -level[i];
  const auto within = [&](const FrequencyBand& band) {
    return IndicesWithin(f, std::max(band.low, searchLow), std::min(band.high, searchHigh));
  };

  // The pass bands: the largest attenuation and the largest delay.
  std::vector<double> delay(n, 0.0);
  const Response totalDelay = [all](double x) { return CascadeSum(all, x, false); };
  const Objective delayObjective{totalDelay, totalDelay};
  Extremum worst;
  Extremum slowest;
  for (const FrequencyBand& band : requirements->passBands) {
    const IndexRange r = within(band);
    if (r.empty) continue;
    for (const PreparedStage& stage : stages)
      AddStageValues(stage, f, false, r.first, r.last + 1, delay);
    const Extremum e = Maximum(LevelOf(all, -1.0), sweep, loss, r, LevelWindowDb);
    if (Higher(e.value, worst.value)) worst = e;
    const double top = *std::max_element(delay.begin() + r.first, delay.begin() + r.last + 1);
    const Extremum d = Maximum(delayObjective, sweep, delay, r, std::fabs(top) * DelayWindowShare);
    if (Higher(d.value, slowest.value)) slowest = d;
  }
  report.passWorstAttenuationDb = worst.value;
  report.passWorstFrequencyHz = worst.f;
  report.passMarginDb = Judged(requirements->ap - worst.value);
  report.passMaxDelayS = slowest.value;
  report.passMaxDelayFrequencyHz = slowest.f;

  // The stop bands: the least attenuation is the highest level.
  Extremum leak;
  for (const FrequencyBand& band : requirements->stopBands) {
    const Extremum e = Maximum(LevelOf(all, 1.0), sweep, level, within(band), LevelWindowDb);
    if (Higher(e.value, leak.value)) leak = e;
  }
  report.stopLeastAttenuationDb = -leak.value;
  report.stopLeastFrequencyHz = leak.f;
  report.stopMarginDb = Judged(-leak.value - requirements->as);

  report.halfPowerHz =
      Crossings(totalLevel, f, level, IndicesWithin(f, searchLow, searchHigh), HalfPowerDb);
  report.met = MarginMet(report.passMarginDb) && MarginMet(report.stopMarginDb);
  return report;
}

std::string ReportLines(const CheckReport& report) {
  std::string text;
  const auto line = [&](const std::string& name, const std::string& value) {
    text += name;
    text += ' ';
    text += value;
    text += '\n';
  };
  line("requirements", report.stated ? "stated" : "missing");
  if (report.stated) {
    line("passband_worst_attenuation_db", Number(report.passWorstAttenuationDb));
    line("passband_worst_frequency_hz", Number(report.passWorstFrequencyHz));
    line("passband_margin_db", Number(report.passMarginDb));
    line("stopband_least_attenuation_db", Number(report.stopLeastAttenuationDb));
    line("stopband_least_frequency_hz", Number(report.stopLeastFrequencyHz));
    line("stopband_margin_db", Number(report.stopMarginDb));
    for (double f : report.halfPowerHz) line("half_power_frequency_hz", Number(f));
    line("passband_max_group_delay_s", Number(report.passMaxDelayS));
    line("passband_max_group_delay_frequency_hz", Number(report.passMaxDelayFrequencyHz));
  }
  for (size_t k = 0; k < report.stagePeaks.size(); ++k) {
    const std::string stage = "stage_" + std::to_string(k + 1);
    line(stage + "_peak_db", Number(report.stagePeaks[k].levelDb));
    line(stage + "_peak_frequency_hz", Number(report.stagePeaks[k].frequencyHz));
  }
  if (report.firstToClip > 0) line("first_to_clip_stage", std::to_string(report.firstToClip));
  line("met", report.met ? "yes" : "no");
  return text;
}

QString ReportMessage(const CheckReport& report) {
  QStringList lines;
  const QString hz = QStringLiteral("Hz");
  if (report.stated) {
    lines << QStringLiteral("通過域の最大減衰: %1 @ %2（余裕 %3）")
                 .arg(Decibels(report.passWorstAttenuationDb),
                      EngWithUnit(report.passWorstFrequencyHz, hz),
                      MarginText(report.passMarginDb));
    lines << QStringLiteral("阻止域の最小減衰: %1 @ %2（余裕 %3）")
                 .arg(Decibels(report.stopLeastAttenuationDb),
                      EngWithUnit(report.stopLeastFrequencyHz, hz),
                      MarginText(report.stopMarginDb));
    QStringList crossings;
    for (double f : report.halfPowerHz) crossings << EngWithUnit(f, hz);
    lines << QStringLiteral("−3 dB 周波数: %1")
                 .arg(crossings.isEmpty() ? QStringLiteral("なし") : crossings.join(u'、'));
    lines << QStringLiteral("通過域の最大群遅延: %1 @ %2")
                 .arg(EngWithUnit(report.passMaxDelayS, QStringLiteral("s")),
                      EngWithUnit(report.passMaxDelayFrequencyHz, hz));
    lines << (report.met ? QStringLiteral("判定: 仕様を満たす")
                         : QStringLiteral("判定: 仕様を満たさない"));
  } else {
    lines << RequirementsMissingMessage;
  }
  if (!report.stagePeaks.empty()) {
    lines << QString();
    for (size_t k = 0; k < report.stagePeaks.size(); ++k)
      lines << QStringLiteral("段%1: 出力最大 %2 @ %3")
                   .arg(k + 1)
                   .arg(SignedDecibels(report.stagePeaks[k].levelDb, 2),
                        EngWithUnit(report.stagePeaks[k].frequencyHz, hz));
    lines << QStringLiteral("最初に飽和する段: 段%1").arg(report.firstToClip);
  }
  return lines.join(u'\n');
}
