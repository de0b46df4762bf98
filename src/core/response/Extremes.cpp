#include "core/response/Extremes.h"

#include "core/response/Lanes.h"
#include "core/response/Response.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The grid step, as a share of the distance to the nearest resonance or of
// that resonance's width, whichever is larger. The brute-force comparisons
// in the tests find extremes missed with a share of 3; an eighth leaves the
// slope nearly a parabola within a step.
constexpr double StepShare = 0.125;
// The width in u of a first-order stage, and the most of a second-order
// stage's: its poles lie pi / 2 (Q <= 1/2) or 1 / (2 Q) off the real axis.
constexpr double WideResonance = 1.0;
constexpr std::uintmax_t SolverIterations = 200;
// The turning points whose quick values come this close to the best are
// evaluated exactly: far more than the rounding between the two (dB; for
// delays a share of the best).
constexpr double RankingWindowDb = 1e-9;
constexpr double RankingWindowShare = 1e-12;
// A turning point is solved until the level (dB; the delay, s) across its
// bracket changes by no more than about this, and its frequency is known to
// TurnShare relative.
constexpr double TurnDb = 1e-13;
constexpr double TurnShare = 1e-12;
// The bits the dip of |slope| is located to, in its interval.
constexpr int DipBits = 24;

// The least step of the grid and the width the solvers stop at: a few units
// of the last place of u.
double Ulp(double u) {
  return 8 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(u));
}

// The slope in u = ln f of one stage's level (dB) or delay (s) at f. The
// forms in x serve up to far beyond fo, where they would overflow. The level's
// ratio f / fo is f times 1 / fo (perFo), which the sweep works out once.
constexpr double LargeX = 1e60;
template <class Type>
[[gnu::always_inline]] inline double GainSlopeAt(const PreparedStage& s, double perFo, double f) {
  const double r = f * perFo;
  const double x = r * r;
  return 20.0 * Log10E * (x < LargeX ? Type::GainSlope(s, x) : Type::GainSlopeAbove(s, 1.0 / x));
}
template <class Type>
[[gnu::always_inline]] inline double DelaySlopeAt(const PreparedStage& s, double f) {
  const double r = f / s.fo;
  const double x = r * r;
  PlainArithmetic a;
  const double delay = Type::Delay(a, s, std::min(x, 1e300)) / TwoPi;
  return 2.0 * delay * (x < LargeX ? Type::DelaySlope(s, x) : Type::DelaySlopeAbove(s, 1.0 / x));
}
// GainSlopeAt of one stage at n frequencies added into slope, four at a time
// where the forms in x serve every lane.
KESTO_FOR_EACH_PROCESSOR
void AddGainSlopes(const PreparedStage& s, const double* f, std::size_t n, double* slope) {
  using sweep::Quad;
  const double perFo = 1.0 / s.fo;
  WithStageType(s.code, [&](auto type) {
    using Type = decltype(type);
    std::size_t i = 0;
    for (; i + sweep::Lanes <= n; i += sweep::Lanes) {
      const Quad r = sweep::Load(f + i) * perFo;
      const Quad x = r * r;
      Quad v = Type::GainSlope(s, x) * (20.0 * Log10E);
      if (!sweep::AllLanes(x < LargeX))
        for (int j = 0; j < sweep::Lanes; ++j) v[j] = GainSlopeAt<Type>(s, perFo, f[i + j]);
      sweep::Store(slope + i, sweep::Load(slope + i) + v);
    }
    for (; i < n; ++i) slope[i] += GainSlopeAt<Type>(s, perFo, f[i]);
  });
}

// Boost's solver raises nothing here: the brackets are checked before, and
// a bracket that a NaN spoils ends at its middle.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

// The bracket [lo, hi] around the root of g between a < b, where g has the
// opposite signs ga and gb, narrowed to `width` or to a few units of the last
// place, whichever is wider.
template <class G>
std::pair<double, double> Bracket(G g, double a, double b, double ga, double gb,
                                  double width = 0.0) {
  if (!(a < b)) return {a, a};
  std::uintmax_t iterations = SolverIterations;
  const auto [lo, hi] = boost::math::tools::toms748_solve(
      g, a, b, ga, gb,
      [width](double x, double y) { return std::fabs(y - x) <= std::max(width, Ulp(x)); },
      iterations, QuietPolicy());
  if (!(lo >= a && hi <= b && lo <= hi)) return {a, b};
  return {lo, hi};
}

// The least value of the parabola through (a, fa), (b, fb), (c, fc),
// a < b < c, over [a, c].
double ParabolaLeast(double a, double b, double c, double fa, double fb, double fc) {
  const double dab = (fb - fa) / (b - a);
  const double dbc = (fc - fb) / (c - b);
  const double curve = (dbc - dab) / (c - a);
  if (!(curve > 0.0)) return std::min({fa, fb, fc});
  // f = fb + m (u - b) + curve (u - b)^2 around b, m the slope at b.
  const double m = dab + curve * (b - a);
  const double du = std::clamp(-m / (2.0 * curve), a - b, c - b);
  return fb + m * du + curve * du * du;
}

bool Opposite(double a, double b) { return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0); }

// Where a resonance is and how wide.
struct Feature {
  double u = 0.0;
  double width = 0.0;
};

// Where the level's notch lies in u; NaN for a stage without one.
double NotchU(const PreparedStage& s) {
  if (s.code != stagetypes::SecondOrderTzf::info.code || !(s.z > 0.0 && std::isfinite(s.z)) ||
      !(std::isfinite(s.fo) && s.fo != 0.0))
    return NaN;
  return std::log(std::fabs(s.fo)) + 0.5 * std::log(s.z);
}

}  // namespace

// Within `reach` of a notch at un the notch's own slope, at least
// 1 / |u - un| - 1 in ln |H|^2 per ln x, outweighs the sum of every other
// slope's bound: a first-order stage's 1, a second-order stage's
// 4 + min(Q, 1 / d) at the distance d from its resonance (its denominator's
// x D'/D stays within 2 + min(Q, 1 / d), its numerator's within 2), and
// another notch's 1 + 1 / d. The distances are taken from the edge of the
// reach: a first reach from the centre, then one from that reach's edge,
// which is smaller and so holds.
double ExtremeSearch::NotchReach(const std::vector<StagePlace>& places, const Notch& notch) {
  double reach = 0.0;
  for (int round = 0; round < 2; ++round) {
    double bound = 1.0;
    for (std::size_t k = 0; k < places.size(); ++k) {
      const StagePlace& p = places[k];
      if (p.order == 1) bound += 1.0;
      if (p.order != 2 || std::isnan(p.uo)) continue;
      bound += 4.0 + std::min(p.q, 1.0 / std::max(std::fabs(notch.u - p.uo) - reach, 0.0));
      if (k != notch.stage && p.un != notch.u && !std::isnan(p.un))
        bound += 1.0 + 1.0 / std::max(std::fabs(notch.u - p.un) - reach, 0.0);
    }
    reach = 0.5 / bound;
  }
  return reach;
}

ExtremeSearch::ExtremeSearch(std::span<const PreparedStage> stages, double low, double high,
                             bool amplitude)
    : stages_(stages), amplitude_(amplitude) {
  for (const PreparedStage& s : stages) perFo_.push_back(1.0 / s.fo);
  if (!(low > 0.0 && high >= low && high < Infinity)) return;
  const double uLow = std::log(low);
  const double uHigh = std::log(high);

  // The resonances, and the notches of the level.
  std::vector<Feature> features;
  std::vector<StagePlace> places(stages.size());
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const PreparedStage& s = stages[k];
    StagePlace& p = places[k];
    p.order = StageOrder(s.code);
    p.q = std::fabs(s.q);
    if (p.order == 0 || !(std::isfinite(s.fo) && s.fo != 0.0)) continue;
    p.uo = std::log(std::fabs(s.fo));
    p.un = NotchU(s);
    const bool flat = s.code == stagetypes::FirstOrderApf::info.code ||
                      s.code == stagetypes::SecondOrderApf::info.code;
    if (amplitude && flat) continue;
    const double width = p.order == 2 && p.q > 0.5 ? 1.0 / (2.0 * p.q) : WideResonance;
    features.push_back({p.uo, std::max(width, Ulp(p.uo))});
    if (amplitude && !std::isnan(p.un)) notches_.push_back({p.un, k});
  }
  std::sort(notches_.begin(), notches_.end(),
            [](const Notch& a, const Notch& b) { return a.u < b.u; });

  // Fixed points: the ends, each notch and the points at its reach on either
  // side, where the grid around it starts.
  std::vector<std::pair<double, double>> points{{uLow, low}, {uHigh, high}};
  for (std::size_t j = 0; j < notches_.size(); ++j) {
    const Notch& notch = notches_[j];
    // A notch beyond the range needs no reach: the grid only has to follow
    // its slope, 1 / |u - un|, to the end of the range.
    if (!(notch.u > uLow && notch.u < uHigh)) {
      features.push_back(
          {notch.u, std::max(std::min(std::fabs(notch.u - uLow), std::fabs(notch.u - uHigh)),
                             Ulp(notch.u))});
      continue;
    }
    double reach = NotchReach(places, notch);
    for (std::size_t other : {j - 1, j + 1})
      if (other < notches_.size() && notches_[other].u != notch.u)
        reach = std::min(reach, 0.25 * std::fabs(notches_[other].u - notch.u));
    reach = std::max(reach, Ulp(notch.u));
    features.push_back({notch.u, reach});
    const PreparedStage& s = stages[notch.stage];
    points.push_back({notch.u, std::fabs(s.fo) * std::sqrt(s.z)});
    for (double side : {notch.u - reach, notch.u + reach})
      if (side > uLow && side < uHigh) points.push_back({side, std::exp(side)});
  }

  // The walk from end to end. The nearest feature, by the larger of its
  // distance and its width, is no further along the sorted features than
  // the best distance found.
  std::sort(features.begin(), features.end(),
            [](const Feature& a, const Feature& b) { return a.u < b.u; });
  std::vector<std::pair<double, double>> walk;
  for (double u = uLow;;) {
    const auto at = std::lower_bound(features.begin(), features.end(), u,
                                     [](const Feature& f, double v) { return f.u < v; });
    double nearest = Infinity;
    for (auto it = at; it != features.end() && it->u - u < nearest; ++it)
      nearest = std::min(nearest, std::max(it->u - u, it->width));
    for (auto it = at; it != features.begin() && u - std::prev(it)->u < nearest; --it)
      nearest = std::min(nearest, std::max(u - std::prev(it)->u, std::prev(it)->width));
    u += std::max(StepShare * nearest, Ulp(u));
    if (!(u < uHigh)) break;
    walk.push_back({u, std::exp(u)});
  }
  std::sort(points.begin(), points.end());
  const std::size_t fixed = points.size();
  points.insert(points.end(), walk.begin(), walk.end());
  std::inplace_merge(points.begin(), points.begin() + std::ptrdiff_t(fixed), points.end());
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
    if (!amplitude_)
      for (std::size_t i = 0; i < n; ++i) slope_[i] += DelaySlopeAt<Type>(s, f_[i]);
  });
  if (amplitude_) AddGainSlopes(s, f_.data(), n, slope_.data());
  // At the stage's notch the slope has no value.
  for (std::size_t j = 0; j < notches_.size(); ++j)
    if (notches_[j].stage == k && notchIndex_[j] < n) slope_[notchIndex_[j]] = NaN;
}

double ExtremeSearch::SlopeAt(std::size_t count, double u) const {
  const double f = std::exp(u);
  double sum = 0.0;
  for (std::size_t k = 0; k < count; ++k)
    sum += WithStageType(stages_[k].code, [&](auto type) {
      using Type = decltype(type);
      return amplitude_ ? GainSlopeAt<Type>(stages_[k], perFo_[k], f)
                        : DelaySlopeAt<Type>(stages_[k], f);
    });
  return sum;
}

double ExtremeSearch::ValueOf(std::size_t count, double f) const {
  return CascadeSum(stages_.first(count), f, amplitude_);
}

std::vector<double> ExtremeSearch::TurningFrequencies(std::size_t count, Turns turns) {
  const std::size_t n = u_.size();
  if (n == 0) return {};
  if (count < counted_) {
    slope_.assign(n, 0.0);
    counted_ = 0;
  }
  while (counted_ < count) AddStageSlopes(counted_++);

  const auto slope = [&](double u) { return SlopeAt(count, u); };
  // The root of the slope between two points where it has opposite signs.
  // The slope falls through 0 at a maximum, rises through it at a minimum.
  const bool maxima = turns != Turns::Minima;
  const bool minima = turns != Turns::Maxima;
  std::vector<double> roots;
  const auto solve = [&](double ua, double ub, double sa, double sb) {
    if (sa > 0.0 ? !maxima : !minima) return;
    // At a turning point the level is flat to second order: a bracket of
    // width w around it holds the level to (curvature / 8) w^2, here a
    // fraction of TurnDb, the curvature taken from the slopes at its ends.
    const double curvature = std::fabs(sb - sa) / (ub - ua);
    const double width = std::min(std::sqrt(8.0 * TurnDb / curvature), TurnShare * std::fabs(ua));
    const auto [lo, hi] = Bracket(slope, ua, ub, sa, sb, width);
    roots.push_back(0.5 * (lo + hi));
  };

  std::vector<double> frequencies{f_.front(), f_.back()};
  for (std::size_t j = 0; j < notches_.size(); ++j)
    if (notches_[j].stage < count && notchIndex_[j] < n) frequencies.push_back(f_[notchIndex_[j]]);
  for (std::size_t i = 0; i < n; ++i) {
    const double s = slope_[i];
    if (!std::isfinite(s)) continue;
    if (s == 0.0) {
      frequencies.push_back(f_[i]);
      continue;
    }
    if (i + 1 < n && Opposite(s, slope_[i + 1])) {
      solve(u_[i], u_[i + 1], s, slope_[i + 1]);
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
    // Within a grid step the slope is nearly the parabola through the three
    // points: a dip whose parabola stays above half the middle value is the
    // turn of a slope that keeps its sign.
    if (left && right &&
        ParabolaLeast(u_[i - 1], u_[i], u_[i + 1], sign * slope_[i - 1], sign * s,
                      sign * slope_[i + 1]) > 0.5 * sign * s)
      continue;
    std::uintmax_t iterations = SolverIterations;
    const auto [t, least] = boost::math::tools::brent_find_minima(
        [&](double t) { return sign * slope(ua + t * (ub - ua)); }, 0.0, 1.0, DipBits, iterations);
    if (!(least <= 0.0)) continue;
    const double um = ua + t * (ub - ua);
    if (least == 0.0) {
      roots.push_back(um);
      continue;
    }
    solve(ua, um, sign * std::fabs(slope(ua)), -sign * std::fabs(least));
    solve(um, ub, -sign * std::fabs(least), sign * std::fabs(slope(ub)));
  }
  for (double u : roots) frequencies.push_back(std::clamp(std::exp(u), f_.front(), f_.back()));
  std::sort(frequencies.begin(), frequencies.end());
  frequencies.erase(std::unique(frequencies.begin(), frequencies.end()), frequencies.end());
  return frequencies;
}

ExtremeSearch::TurningPoints ExtremeSearch::Points(std::size_t count) {
  TurningPoints points;
  for (double f : TurningFrequencies(count, Turns::Both)) points.push_back({f, ValueOf(count, f)});
  return points;
}

double ExtremeSearch::QuickValueOf(std::size_t count, double f) const {
  if (!amplitude_) return ValueOf(count, f);
  PlainArithmetic a;
  double product = 1.0;
  for (std::size_t k = 0; k < count; ++k) product *= GainSqWith(a, stages_[k], f);
  if (!(product >= std::numeric_limits<double>::min() &&
        product <= std::numeric_limits<double>::max()))
    return ValueOf(count, f);
  return 10.0 * std::log10(product);
}

ValueAt ExtremeSearch::Best(std::size_t count, bool highest) {
  count = std::min(count, stages_.size());
  const std::vector<double> frequencies =
      TurningFrequencies(count, highest ? Turns::Maxima : Turns::Minima);
  const double sign = highest ? 1.0 : -1.0;
  // Ranked by the quick value; the candidates that come within rounding of
  // the best are settled by the exact one. The ends are always exact, so
  // that a stage that cannot be evaluated raises.
  std::vector<double> quick;
  double top = -Infinity;
  for (double f : frequencies) {
    const bool end = f == f_.front() || f == f_.back();
    quick.push_back(sign * (end ? ValueOf(count, f) : QuickValueOf(count, f)));
    if (quick.back() > top) top = quick.back();
  }
  ValueAt best{NaN, NaN};
  const double window = amplitude_ ? RankingWindowDb : RankingWindowShare * std::fabs(top);
  for (std::size_t j = 0; j < frequencies.size(); ++j) {
    if (!(quick[j] >= top - window) && !std::isnan(top)) continue;
    const double value = ValueOf(count, frequencies[j]);
    if (std::isnan(best.value) || sign * value > sign * best.value) best = {frequencies[j], value};
  }
  return best;
}

std::vector<double> ExtremeSearch::Crossings(std::size_t count, double level) {
  count = std::min(count, stages_.size());
  const TurningPoints points = Points(count);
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
