#include "core/response/Extremes.h"

#include "core/response/Response.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The grid step, as a share of the distance to the nearest resonance or of
// that resonance's width, whichever is larger. The brute-force comparisons
// in the tests find every extreme with a share of 1/8 and with 1/4.
constexpr double StepShare = 0.125;
// The width in u of a first-order stage, and the most of a second-order
// stage's: its poles lie pi / 2 (Q <= 1/2) or 1 / (2 Q) off the real axis.
constexpr double WideResonance = 1.0;
constexpr std::uintmax_t SolverIterations = 200;
// The bits the dip of |slope| is located to, in its interval.
constexpr int DipBits = 40;

// The least step of the grid and the width the solvers stop at: a few units
// of the last place of u.
double Ulp(double u) {
  return 8 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(u));
}

// The arithmetic of the delay formulas here: plain, as the slopes.
struct PlainArithmetic {
  static double Div(double a, double b) { return a / b; }
  static double Mul(double a, double b) { return a * b; }
  static double Add(double a, double b) { return a + b; }
  static double Sub(double a, double b) { return a - b; }
  static double Flat(double v) { return v; }
};

// The slope in u = ln f of one stage's level (dB) or delay (s) at f.
template <class Type>
double StageSlope(const PreparedStage& s, double f, bool amplitude) {
  const double r = f / s.fo;
  const double x = r * r;
  if (amplitude)
    return 20.0 * Log10E * (x <= 1.0 ? Type::GainSlope(s, x) : Type::GainSlopeAbove(s, 1.0 / x));
  PlainArithmetic a;
  const double delay = Type::Delay(a, s, std::min(x, 1e300)) / TwoPi;
  return 2.0 * delay * (x <= 1.0 ? Type::DelaySlope(s, x) : Type::DelaySlopeAbove(s, 1.0 / x));
}

// Boost's solver raises nothing here: the brackets are checked before, and
// a bracket that a NaN spoils ends at its middle.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

// The bracket [lo, hi] around the root of g between a < b, where g has the
// opposite signs ga and gb, narrowed to a few units of the last place.
template <class G>
std::pair<double, double> Bracket(G g, double a, double b, double ga, double gb) {
  if (!(a < b)) return {a, a};
  std::uintmax_t iterations = SolverIterations;
  const auto [lo, hi] = boost::math::tools::toms748_solve(
      g, a, b, ga, gb, [](double x, double y) { return std::fabs(y - x) <= Ulp(x); }, iterations,
      QuietPolicy());
  if (!(lo >= a && hi <= b && lo <= hi)) return {a, b};
  return {lo, hi};
}

bool Opposite(double a, double b) { return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0); }

// Where a resonance is and how wide.
struct Feature {
  double u = 0.0;
  double width = 0.0;
};

}  // namespace

ExtremeSearch::ExtremeSearch(std::span<const PreparedStage> stages, double low, double high,
                             bool amplitude)
    : stages_(stages), amplitude_(amplitude) {
  if (!(low > 0.0 && high >= low && high < Infinity)) return;
  const double uLow = std::log(low);
  const double uHigh = std::log(high);

  // The resonances, and the notches of the level with the bound on every
  // other slope that fixes how close to a notch the grid must look.
  std::vector<Feature> features;
  double bound = 1.0;
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const PreparedStage& s = stages[k];
    const int order = StageOrder(s.code);
    if (order == 0) continue;
    const bool flat = s.code == stagetypes::FirstOrderApf::info.code ||
                      s.code == stagetypes::SecondOrderApf::info.code;
    const double q = std::fabs(s.q);
    bound += order == 1 || !std::isfinite(q) ? 2.0 : 4.0 + q;
    if (!(std::isfinite(s.fo) && s.fo != 0.0) || (amplitude && flat)) continue;
    const double uo = std::log(std::fabs(s.fo));
    const double width = order == 2 && q > 0.5 ? 1.0 / (2.0 * q) : WideResonance;
    features.push_back({uo, std::max(width, Ulp(uo))});
    if (amplitude && s.code == stagetypes::SecondOrderTzf::info.code && s.z > 0.0 &&
        std::isfinite(s.z))
      notches_.push_back({uo + 0.5 * std::log(s.z), k});
  }
  std::sort(notches_.begin(), notches_.end(),
            [](const Notch& a, const Notch& b) { return a.u < b.u; });

  // Fixed points: the ends, each notch and the points at its reach on either
  // side, where the grid around it starts.
  std::vector<std::pair<double, double>> points{{uLow, low}, {uHigh, high}};
  for (std::size_t j = 0; j < notches_.size(); ++j) {
    const Notch& notch = notches_[j];
    double reach = 0.25 / bound;
    for (std::size_t other : {j - 1, j + 1})
      if (other < notches_.size() && notches_[other].u != notch.u)
        reach = std::min(reach, 0.25 * std::fabs(notches_[other].u - notch.u));
    reach = std::max(reach, Ulp(notch.u));
    features.push_back({notch.u, reach});
    const PreparedStage& s = stages[notch.stage];
    if (notch.u > uLow && notch.u < uHigh)
      points.push_back({notch.u, std::fabs(s.fo) * std::sqrt(s.z)});
    for (double side : {notch.u - reach, notch.u + reach})
      if (side > uLow && side < uHigh) points.push_back({side, std::exp(side)});
  }

  // The walk from end to end.
  for (double u = uLow;;) {
    double nearest = Infinity;
    for (const Feature& feature : features)
      nearest = std::min(nearest, std::max(std::fabs(u - feature.u), feature.width));
    u += std::max(StepShare * nearest, Ulp(u));
    if (!(u < uHigh)) break;
    points.push_back({u, std::exp(u)});
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               points.end());
  for (const auto& [u, f] : points) {
    u_.push_back(u);
    f_.push_back(f);
  }
  for (const Notch& notch : notches_) {
    const auto at = std::lower_bound(u_.begin(), u_.end(), notch.u);
    notchIndex_.push_back(at != u_.end() && *at == notch.u ? std::size_t(at - u_.begin())
                                                           : u_.size());
  }
  slope_.assign(u_.size(), 0.0);
}

void ExtremeSearch::AddStageSlopes(std::size_t k) {
  const PreparedStage& s = stages_[k];
  const std::size_t n = u_.size();
  WithStageType(s.code, [&](auto type) {
    using Type = decltype(type);
    for (std::size_t i = 0; i < n; ++i) slope_[i] += StageSlope<Type>(s, f_[i], amplitude_);
  });
  // At the stage's notch the slope has no value.
  for (std::size_t j = 0; j < notches_.size(); ++j)
    if (notches_[j].stage == k && notchIndex_[j] < n) slope_[notchIndex_[j]] = NaN;
}

double ExtremeSearch::SlopeAt(std::size_t count, double u) const {
  const double f = std::exp(u);
  double sum = 0.0;
  for (std::size_t k = 0; k < count; ++k)
    sum += WithStageType(stages_[k].code, [&](auto type) {
      return StageSlope<decltype(type)>(stages_[k], f, amplitude_);
    });
  return sum;
}

double ExtremeSearch::ValueOf(std::size_t count, double f) const {
  return CascadeSum(stages_.first(count), f, amplitude_);
}

TurningPoints ExtremeSearch::Points(std::size_t count) {
  count = std::min(count, stages_.size());
  const std::size_t n = u_.size();
  if (n == 0) return {};
  if (count < counted_) {
    slope_.assign(n, 0.0);
    counted_ = 0;
  }
  while (counted_ < count) AddStageSlopes(counted_++);

  const auto slope = [&](double u) { return SlopeAt(count, u); };
  // The root of the slope between two points where it has opposite signs.
  const auto solve = [&](double ua, double ub, double sa, double sb) {
    const auto [lo, hi] = Bracket(slope, ua, ub, sa, sb);
    return 0.5 * (lo + hi);
  };

  std::vector<double> frequencies{f_.front(), f_.back()};
  for (std::size_t j = 0; j < notches_.size(); ++j)
    if (notches_[j].stage < count && notchIndex_[j] < n) frequencies.push_back(f_[notchIndex_[j]]);
  std::vector<double> roots;
  for (std::size_t i = 0; i < n; ++i) {
    const double s = slope_[i];
    if (!std::isfinite(s)) continue;
    if (s == 0.0) {
      frequencies.push_back(f_[i]);
      continue;
    }
    if (i + 1 < n && Opposite(s, slope_[i + 1])) {
      roots.push_back(solve(u_[i], u_[i + 1], s, slope_[i + 1]));
      continue;
    }
    // A dip of |slope| towards 0 between the neighbours that keep its sign:
    // two roots close together may hide in it.
    // (Beside a root or a notch there is none: the grid is fine enough.)
    const bool left = i > 0;
    const bool right = i + 1 < n;
    if (left && !(std::fabs(s) < std::fabs(slope_[i - 1]) && !Opposite(s, slope_[i - 1]))) continue;
    if (right && !(std::fabs(s) <= std::fabs(slope_[i + 1]) && !Opposite(s, slope_[i + 1])))
      continue;
    if (!left && !right) continue;
    const double ua = left ? u_[i - 1] : u_[i];
    const double ub = right ? u_[i + 1] : u_[i];
    const double sign = s > 0.0 ? 1.0 : -1.0;
    std::uintmax_t iterations = SolverIterations;
    const auto [t, least] = boost::math::tools::brent_find_minima(
        [&](double t) { return sign * slope(ua + t * (ub - ua)); }, 0.0, 1.0, DipBits, iterations);
    if (!(least <= 0.0)) continue;
    const double um = ua + t * (ub - ua);
    if (least == 0.0) {
      roots.push_back(um);
      continue;
    }
    roots.push_back(solve(ua, um, sign * std::fabs(slope(ua)), -sign * std::fabs(least)));
    roots.push_back(solve(um, ub, -sign * std::fabs(least), sign * std::fabs(slope(ub))));
  }
  for (double u : roots) frequencies.push_back(std::clamp(std::exp(u), f_.front(), f_.back()));
  std::sort(frequencies.begin(), frequencies.end());
  frequencies.erase(std::unique(frequencies.begin(), frequencies.end()), frequencies.end());

  TurningPoints points;
  points.reserve(frequencies.size());
  for (double f : frequencies) points.push_back({f, ValueOf(count, f)});
  return points;
}

std::vector<double> ExtremeSearch::Crossings(std::size_t count, const TurningPoints& points,
                                             double level) const {
  count = std::min(count, stages_.size());
  std::vector<double> found;
  for (std::size_t j = 0; j < points.size(); ++j) {
    const double d = points[j].value - level;
    if (d == 0.0) {
      found.push_back(points[j].frequencyHz);
      continue;
    }
    if (j + 1 == points.size()) break;
    const double e = points[j + 1].value - level;
    if (!Opposite(d, e)) continue;
    const auto offset = [&](double u) { return ValueOf(count, std::exp(u)) - level; };
    const auto [lo, hi] =
        Bracket(offset, std::log(points[j].frequencyHz), std::log(points[j + 1].frequencyHz), d, e);
    // The end nearer the level.
    found.push_back(std::exp(std::fabs(offset(lo)) <= std::fabs(offset(hi)) ? lo : hi));
  }
  return found;
}

ValueAt Highest(const TurningPoints& points) {
  ValueAt best{NaN, NaN};
  for (const ValueAt& p : points)
    if (p.value > best.value || std::isnan(best.value)) best = p;
  return best;
}

ValueAt Lowest(const TurningPoints& points) {
  ValueAt best{NaN, NaN};
  for (const ValueAt& p : points)
    if (p.value < best.value || std::isnan(best.value)) best = p;
  return best;
}
