#pragma once

#include "core/document/Filter.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// Every stage type in one place: its code in the transfer file, its text in
// the editor's lists, its order, the parameters it uses, and its squared
// amplitude and group delay. A new type is one more struct here and one more
// entry in ListedStageTypes.
//
// The formulas take x = (f / fo)^2 (Ratio below). x is never negative, so
// x + 1 and 1 - x cannot fault and are written plainly; every other step goes
// through the arithmetic `a`: Div, Mul, Add, Sub, and Flat for a value that
// does not change with f. The response module runs them in its checked
// arithmetic, which raises the program's floating-point errors, and in its
// sweep, which looks only at divisors and results for values that have left
// the finite numbers: so every value a formula works out must reach its
// result. The design engine runs them in plain arithmetic.
//
// GainSq is the squared amplitude at any finite f. GainSqAbove is the same,
// for f above fo, in y = 1 / x = (fo / f)^2: numerator and denominator
// divided by x (first order) or x^2 (second order), so that it reaches the
// limit at f = infinity (y = 0) without an infinity on the way.
//
// Polynomials is the exact transfer function, as polynomials in the
// normalised frequency p = s / wo (wo = 2 pi fo, rad/s; StagePolynomials).
// Phase is its phase in radians at f >= 0 Hz, continuous in f from its value
// at f -> 0 (which lies in (-pi, pi]): so it needs no unwrapping, and its
// derivative is -2 pi times Delay's value. H is taken with its sign: a
// negative H is the same filter inverted, pi added to its phase. A zero on
// the j axis (a TZF's notch) is taken as the limit of one just left of it:
// the phase steps by +pi at fn, and is halfway, +pi / 2, at fn exactly.
//
// The slopes serve the search for a cascade's extremes (Extremes.h): GainSlope
// is d ln |H|^2 / d ln x and DelaySlope d ln(delay) / d ln x, each at x <= 1,
// with an Above form in y for x > 1 (the same quantity, in y). They run in
// plain arithmetic only and are written plainly.

// The values of one stage prepared for the formulas (see PrepareStageWith).
struct PreparedStage {
  int code = 0;     // listed type code, 0 for any other
  double fo = 0.0;  // fo|fa, Hz
  double q = 0.0;   // Q
  double g = 0.0;   // squared gain H * H, normalised for the TZF
  double z = 0.0;   // (fn / fo)^2 of a TZF
  // H with its sign, the factor of the transfer function's numerator: for a
  // TZF with fn > fo divided by z, like g.
  double h = 0.0;
};

// A stage's transfer function H(s) = N(p) / D(p) in p = s / wo, wo = 2 pi fo
// rad/s: num[i] and den[i] are the coefficients of p^i, and den[order] is 1.
// An unlisted type has order 0 and N = 0: no output, as its amplitude says.
struct StagePolynomials {
  int order = 0;  // 0, 1 or 2
  double num[3] = {0.0, 0.0, 0.0};
  double den[3] = {1.0, 0.0, 0.0};
};

// The arithmetic of the design engine and of the extreme search: plain
// double operations, which look at nothing.
struct PlainArithmetic {
  static double Div(double a, double b) { return a / b; }
  static double Mul(double a, double b) { return a * b; }
  static double Add(double a, double b) { return a + b; }
  static double Sub(double a, double b) { return a - b; }
  static double Flat(double v) { return v; }
};

// What the lists and the editor know of a type.
struct StageTypeInfo {
  int code;               // 1 + the position in the element dialog's list
  std::string_view text;  // the list item
  int order;              // 1 or 2
  bool usesQ;             // the Q box is shown
  bool usesFn;            // the fn box is shown
};

namespace stagetypes {

// x = (f / fo)^2. The division comes before the type is looked at, so fo = 0
// fails for every type.
auto Ratio(auto& a, auto f, double fo) {
  const auto t = a.Div(f, fo);
  return a.Mul(t, t);
}

// The phases' pieces. v = f / fo, signed as fo is; f >= 0.
auto PhaseRatio(auto& a, double f, double fo) { return a.Div(f, fo); }
// pi for a negative H, the inversion.
inline double SignPhase(const PreparedStage& s) { return s.h < 0.0 ? std::numbers::pi : 0.0; }
// The angle of the second-order denominator 1 - v^2 + j v / Q: in (0, pi)
// for v / Q > 0, in (-pi, 0) for v / Q < 0, 0 at v = 0. Its imaginary part
// keeps its sign, so it never crosses atan2's cut and is continuous in f.
// Both parts are multiplied by |Q|, which leaves the angle as it is and
// gives Q = 0 its limit (+-pi / 2) without a division.
double DenominatorAngle(auto& a, double v, double q) {
  return std::atan2(std::signbit(q) ? -v : v, a.Mul(std::abs(q), a.Sub(1.0, a.Mul(v, v))));
}
// The sign of v / Q without the division: +-pi / 2, the angle of j v / Q.
inline double QuarterTurn(double v, double q) {
  return std::signbit(v) != std::signbit(q) ? -std::numbers::pi / 2 : std::numbers::pi / 2;
}
// The polynomials of the types with the second-order denominator
// p^2 + p / Q + 1 and the numerator n0 + n1 p + n2 p^2.
inline StagePolynomials SecondOrderPolynomials(auto& a, const PreparedStage& s, double n0,
                                               double n1, double n2) {
  return {2, {n0, n1, n2}, {1.0, a.Div(1.0, s.q), 1.0}};
}

// The shared denominators of the second-order types.
// Squared amplitude: (1 - x)^2 + x / Q^2; over x^2 it is the same in y.
auto GainDenominator(auto& a, auto x, double q) {
  const auto oneMinusX = 1.0 - x;
  return a.Add(a.Mul(oneMinusX, oneMinusX), a.Div(a.Div(x, q), q));
}
// Group delay: x + Q^2 (1 - x)^2.
auto DelayDenominator(auto& a, auto x, double q) {
  const auto oneMinusX = 1.0 - x;
  return a.Add(x, a.Mul(a.Mul(a.Mul(q, q), oneMinusX), oneMinusX));
}

// x d/dx ln of the second-order gain denominator, as numerator over
// denominator, in x (x <= 1) and in y = 1/x: the same quantity either way.
// The types add their numerators' slopes over one division.
// x is a double or a vector of them.
template <class T>
struct SlopeFraction {
  T num;
  T den;
};
inline auto GainDenominatorSlope(auto x, double q) {
  const double c = 1.0 / (q * q);
  return SlopeFraction<decltype(x)>{x * (2.0 * x - 2.0 + c), (1.0 - x) * (1.0 - x) + x * c};
}
inline auto GainDenominatorSlopeAbove(auto y, double q) {
  const double c = 1.0 / (q * q);
  return SlopeFraction<decltype(y)>{2.0 - 2.0 * y + y * c, (1.0 - y) * (1.0 - y) + y * c};
}
// The gain slope of a numerator x^Power over the second-order denominator
// (LPF 0, BPF 1, HPF 2): Power - x D'/D.
template <int Power>
struct PowerOverDenominator {
  static auto GainSlope(const PreparedStage& s, auto x) {
    return Over(GainDenominatorSlope(x, s.q));
  }
  static auto GainSlopeAbove(const PreparedStage& s, auto y) {
    return Over(GainDenominatorSlopeAbove(y, s.q));
  }

 private:
  template <class T>
  static T Over(const SlopeFraction<T>& d) {
    return (double(Power) * d.den - d.num) / d.den;
  }
};
inline double DelayDenominatorSlope(double x, double q) {
  const double q2 = q * q;
  return x * (1.0 - 2.0 * q2 * (1.0 - x)) / (x + q2 * (1.0 - x) * (1.0 - x));
}
inline double DelayDenominatorSlopeAbove(double y, double q) {
  const double q2 = q * q;
  return (y + 2.0 * q2 * (1.0 - y)) / (y + q2 * (1.0 - y) * (1.0 - y));
}

// The delay slopes of the first-order types, 1 / (1 + x), and of the
// second-order types, (1 + x) / (x + Q^2 (1 - x)^2).
struct FirstOrderDelaySlope {
  static double DelaySlope(const PreparedStage&, double x) { return -x / (1.0 + x); }
  static double DelaySlopeAbove(const PreparedStage&, double y) { return -1.0 / (1.0 + y); }
};
struct SecondOrderDelaySlope {
  static double DelaySlope(const PreparedStage& s, double x) {
    return x / (1.0 + x) - DelayDenominatorSlope(x, s.q);
  }
  static double DelaySlopeAbove(const PreparedStage& s, double y) {
    return 1.0 / (1.0 + y) - DelayDenominatorSlopeAbove(y, s.q);
  }
};

// The default preparation: the squared gain of H.
struct Plain {
  static void Prepare(auto&, PreparedStage&, const Stage&) {}
};

struct FirstOrderLpf : Plain, FirstOrderDelaySlope {
  static constexpr StageTypeInfo info{1, "1st-Ord LPF", 1, false, false};
  // H / (1 + p)
  static StagePolynomials Polynomials(auto&, const PreparedStage& s) {
    return {1, {s.h, 0.0, 0.0}, {1.0, 1.0, 0.0}};
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    return SignPhase(s) - std::atan(PhaseRatio(a, f, s.fo));
  }
  static auto GainSlope(const PreparedStage&, auto x) { return -x / (1.0 + x); }
  static auto GainSlopeAbove(const PreparedStage&, auto y) { return -1.0 / (1.0 + y); }
  // H^2 / (1 + x)
  static auto GainSq(auto& a, const PreparedStage& s, auto x) { return a.Div(s.g, x + 1.0); }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto y) {
    return a.Div(a.Mul(s.g, y), y + 1.0);
  }
  // 1 / (fo (1 + x)), over 2 pi
  static auto Delay(auto& a, const PreparedStage& s, auto x) {
    return a.Div(1.0, a.Mul(x + 1.0, s.fo));
  }
};

struct FirstOrderHpf : Plain, FirstOrderDelaySlope {
  static constexpr StageTypeInfo info{2, "1st-Ord HPF", 1, false, false};
  // H p / (1 + p); the zero at p = 0 gives +pi / 2 (-pi / 2 for fo < 0).
  static StagePolynomials Polynomials(auto&, const PreparedStage& s) {
    return {1, {0.0, s.h, 0.0}, {1.0, 1.0, 0.0}};
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    const double v = PhaseRatio(a, f, s.fo);
    return SignPhase(s) + std::copysign(std::numbers::pi / 2, v) - std::atan(v);
  }
  static auto GainSlope(const PreparedStage&, auto x) { return 1.0 / (1.0 + x); }
  static auto GainSlopeAbove(const PreparedStage&, auto y) { return y / (1.0 + y); }
  // H^2 x / (1 + x)
  static auto GainSq(auto& a, const PreparedStage& s, auto x) {
    return a.Div(a.Mul(s.g, x), x + 1.0);
  }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto y) { return a.Div(s.g, y + 1.0); }
  static auto Delay(auto& a, const PreparedStage& s, auto x) {
    return FirstOrderLpf::Delay(a, s, x);
  }
};

// Every second-order type but the all-pass has the delay
// Q (1 + x) / (fo (x + Q^2 (1 - x)^2)), over 2 pi.
struct SecondOrderDelay : Plain, SecondOrderDelaySlope {
  static auto Delay(auto& a, const PreparedStage& s, auto x) {
    const auto e = DelayDenominator(a, x, s.q);
    return a.Div(a.Mul(a.Div(x + 1.0, e), s.q), s.fo);
  }
};

struct SecondOrderLpf : SecondOrderDelay, PowerOverDenominator<0> {
  static constexpr StageTypeInfo info{3, "2nd-Ord LPF", 2, true, false};
  // H / (p^2 + p / Q + 1)
  static StagePolynomials Polynomials(auto& a, const PreparedStage& s) {
    return SecondOrderPolynomials(a, s, s.h, 0.0, 0.0);
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    return SignPhase(s) - DenominatorAngle(a, PhaseRatio(a, f, s.fo), s.q);
  }
  // H^2 / d
  static auto GainSq(auto& a, const PreparedStage& s, auto x) {
    return a.Div(s.g, GainDenominator(a, x, s.q));
  }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto y) {
    const auto d = GainDenominator(a, y, s.q);
    return a.Div(a.Mul(a.Mul(s.g, y), y), d);
  }
};

struct SecondOrderHpf : SecondOrderDelay, PowerOverDenominator<2> {
  static constexpr StageTypeInfo info{4, "2nd-Ord HPF", 2, true, false};
  // H p^2 / (p^2 + p / Q + 1); the double zero at p = 0 gives +pi.
  static StagePolynomials Polynomials(auto& a, const PreparedStage& s) {
    return SecondOrderPolynomials(a, s, 0.0, 0.0, s.h);
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    return SignPhase(s) + std::numbers::pi - DenominatorAngle(a, PhaseRatio(a, f, s.fo), s.q);
  }
  // H^2 x^2 / d
  static auto GainSq(auto& a, const PreparedStage& s, auto x) {
    const auto d = GainDenominator(a, x, s.q);
    return a.Div(a.Mul(a.Mul(s.g, x), x), d);
  }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto y) {
    return a.Div(s.g, GainDenominator(a, y, s.q));
  }
};

// The peak at fo is exactly H.
struct SecondOrderBpf : SecondOrderDelay, PowerOverDenominator<1> {
  static constexpr StageTypeInfo info{5, "2nd-Ord BPF", 2, true, false};
  // H (p / Q) / (p^2 + p / Q + 1); the zero gives +pi / 2 (-pi / 2 when
  // fo / Q < 0).
  static StagePolynomials Polynomials(auto& a, const PreparedStage& s) {
    return SecondOrderPolynomials(a, s, 0.0, a.Div(s.h, s.q), 0.0);
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    const double v = PhaseRatio(a, f, s.fo);
    return SignPhase(s) + QuarterTurn(v, s.q) - DenominatorAngle(a, v, s.q);
  }
  // H^2 x / (Q^2 d)
  static auto GainSq(auto& a, const PreparedStage& s, auto x) {
    const auto d = GainDenominator(a, x, s.q);
    return a.Div(a.Mul(s.g, x), a.Mul(a.Mul(s.q, s.q), d));
  }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto y) { return GainSq(a, s, y); }
};

// A transmission zero at fn. H is the gain on the side away from the notch:
// below it when fn > fo, above it otherwise.
struct SecondOrderTzf : SecondOrderDelay {
  static constexpr StageTypeInfo info{6, "2nd-Ord TZF", 2, true, true};
  // h (p^2 + z) / (p^2 + p / Q + 1), h as prepared: H, or H / z when
  // fn > fo. The numerator z - v^2 is real: 0 below the notch, pi above it.
  static StagePolynomials Polynomials(auto& a, const PreparedStage& s) {
    return SecondOrderPolynomials(a, s, a.Mul(s.h, s.z), 0.0, s.h);
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    const double v = PhaseRatio(a, f, s.fo);
    const double x = a.Mul(v, v);
    const double zero = x < s.z ? 0.0 : x == s.z ? std::numbers::pi / 2 : std::numbers::pi;
    return SignPhase(s) + zero - DenominatorAngle(a, v, s.q);
  }
  // Infinite at the zero, x = z: the level's notch.
  // -2x / (z - x) from the zero.
  static auto GainSlope(const PreparedStage& s, auto x) {
    const auto d = GainDenominatorSlope(x, s.q);
    const auto e = s.z - x;
    return (-2.0 * x * d.den - d.num * e) / (e * d.den);
  }
  // -2 / (z y - 1) from the zero.
  static auto GainSlopeAbove(const PreparedStage& s, auto y) {
    const auto d = GainDenominatorSlopeAbove(y, s.q);
    const auto e = s.z * y - 1.0;
    return (-2.0 * d.den - d.num * e) / (e * d.den);
  }
  static void Prepare(auto& a, PreparedStage& s, const Stage& stage) {
    s.z = a.Div(a.Mul(a.Div(stage.fn, stage.fo), stage.fn), stage.fo);
    if (stage.fn > stage.fo) {
      s.g = a.Div(s.g, a.Mul(s.z, s.z));
      s.h = a.Div(s.h, s.z);
    }
  }
  // H^2 (z - x)^2 / d, H^2 normalised as above
  static auto GainSq(auto& a, const PreparedStage& s, auto x) {
    const auto d = GainDenominator(a, x, s.q);
    const auto zeroMinusX = a.Sub(s.z, x);
    return a.Div(a.Mul(a.Mul(s.g, zeroMinusX), zeroMinusX), d);
  }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto y) {
    const auto d = GainDenominator(a, y, s.q);
    const auto zy = a.Sub(a.Mul(s.z, y), 1.0);
    return a.Div(a.Mul(a.Mul(s.g, zy), zy), d);
  }
};

struct FirstOrderApf : Plain, FirstOrderDelaySlope {
  static constexpr StageTypeInfo info{7, "1st-Ord APF", 1, false, false};
  // H (1 - p) / (1 + p)
  static StagePolynomials Polynomials(auto&, const PreparedStage& s) {
    return {1, {s.h, -s.h, 0.0}, {1.0, 1.0, 0.0}};
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    return SignPhase(s) - 2.0 * std::atan(PhaseRatio(a, f, s.fo));
  }
  static auto GainSlope(const PreparedStage&, auto x) { return decltype(x){}; }
  static auto GainSlopeAbove(const PreparedStage&, auto y) { return decltype(y){}; }
  static auto GainSq(auto& a, const PreparedStage& s, auto) { return a.Flat(s.g); }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto) { return a.Flat(s.g); }
  // 2 / (fo (1 + x)), over 2 pi
  static auto Delay(auto& a, const PreparedStage& s, auto x) {
    return a.Div(2.0, a.Mul(x + 1.0, s.fo));
  }
};

struct SecondOrderApf : Plain, SecondOrderDelaySlope {
  static constexpr StageTypeInfo info{8, "2nd-Ord APF", 2, true, false};
  // H (p^2 - p / Q + 1) / (p^2 + p / Q + 1)
  static StagePolynomials Polynomials(auto& a, const PreparedStage& s) {
    return SecondOrderPolynomials(a, s, s.h, -a.Div(s.h, s.q), s.h);
  }
  static double Phase(auto& a, const PreparedStage& s, double f) {
    return SignPhase(s) - 2.0 * DenominatorAngle(a, PhaseRatio(a, f, s.fo), s.q);
  }
  static auto GainSlope(const PreparedStage&, auto x) { return decltype(x){}; }
  static auto GainSlopeAbove(const PreparedStage&, auto y) { return decltype(y){}; }
  static auto GainSq(auto& a, const PreparedStage& s, auto) { return a.Flat(s.g); }
  static auto GainSqAbove(auto& a, const PreparedStage& s, auto) { return a.Flat(s.g); }
  // 2 Q (1 + x) / (fo (x + Q^2 (1 - x)^2)), over 2 pi
  static auto Delay(auto& a, const PreparedStage& s, auto x) {
    const auto e = DelayDenominator(a, x, s.q);
    return a.Div(a.Mul(a.Div(a.Mul(x + 1.0, 2.0), e), s.q), s.fo);
  }
};

// Any other code (0 for an empty row, or a code this program does not know):
// no amplitude and no delay, never a fault.
struct Unlisted : Plain {
  static constexpr StageTypeInfo info{0, "", 0, false, false};
  static StagePolynomials Polynomials(auto&, const PreparedStage&) { return {}; }
  static double Phase(auto&, const PreparedStage&, double) { return 0.0; }
  static auto GainSlope(const PreparedStage&, auto x) { return decltype(x){}; }
  static auto GainSlopeAbove(const PreparedStage&, auto y) { return decltype(y){}; }
  static double DelaySlope(const PreparedStage&, double) { return 0.0; }
  static double DelaySlopeAbove(const PreparedStage&, double) { return 0.0; }
  static auto GainSq(auto& a, const PreparedStage&, auto) { return a.Flat(0.0); }
  static auto GainSqAbove(auto& a, const PreparedStage&, auto) { return a.Flat(0.0); }
  static auto Delay(auto& a, const PreparedStage&, auto) { return a.Flat(0.0); }
};

}  // namespace stagetypes

// The listed types, in the order of the element dialog's list.
using ListedStageTypes =
    std::tuple<stagetypes::FirstOrderLpf, stagetypes::FirstOrderHpf, stagetypes::SecondOrderLpf,
               stagetypes::SecondOrderHpf, stagetypes::SecondOrderBpf, stagetypes::SecondOrderTzf,
               stagetypes::FirstOrderApf, stagetypes::SecondOrderApf>;

constexpr int ListedStageTypeCount = static_cast<int>(std::tuple_size_v<ListedStageTypes>);

// The listed types' descriptions in list order: entry p has code p + 1.
inline constexpr std::array<StageTypeInfo, ListedStageTypeCount> StageTypeTable =
    []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<StageTypeInfo, ListedStageTypeCount>{
      std::tuple_element_t<I, ListedStageTypes>::info...};
}
(std::make_index_sequence<ListedStageTypeCount>{});

static_assert([] {
  for (int p = 0; p < ListedStageTypeCount; ++p)
    if (StageTypeTable[p].code != p + 1) return false;
  return true;
}());

// Calls f with the type struct of a code (stagetypes::Unlisted for any code
// that is not listed) and returns its result.
template <class F>
decltype(auto) WithStageType(int code, F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>)->decltype(auto) {
    using Result = decltype(f(stagetypes::Unlisted{}));
    if constexpr (std::is_void_v<Result>) {
      const bool listed = ((code == std::tuple_element_t<I, ListedStageTypes>::info.code
                                ? (f(std::tuple_element_t<I, ListedStageTypes>{}), true)
                                : false) ||
                           ...);
      if (!listed) f(stagetypes::Unlisted{});
    } else {
      Result result{};
      const bool listed = ((code == std::tuple_element_t<I, ListedStageTypes>::info.code
                                ? (result = f(std::tuple_element_t<I, ListedStageTypes>{}), true)
                                : false) ||
                           ...);
      if (!listed) result = f(stagetypes::Unlisted{});
      return result;
    }
  }
  (std::make_index_sequence<ListedStageTypeCount>{});
}

// The prepared values of a stage whose type cell gave `code` (a listed code
// or 0), worked out in arithmetic a: fo, Q, H squared, and what the type
// prepares (a TZF's normalised gain and (fn / fo)^2).
PreparedStage PrepareStageWith(auto& a, const Stage& stage, int code) {
  PreparedStage s;
  s.code = code;
  s.fo = stage.fo;
  s.q = stage.q;
  s.g = a.Mul(stage.h, stage.h);
  s.h = stage.h;
  WithStageType(code, [&](auto type) { decltype(type)::Prepare(a, s, stage); });
  return s;
}

// The squared amplitude of a prepared stage at f Hz in arithmetic a (f a
// double or a long double, as a's operations give): GainSq up to fo,
// GainSqAbove beyond it, which reaches the limit at f = +infinity.
inline auto GainSqWith(auto& a, const PreparedStage& s, auto f) {
  const auto x = stagetypes::Ratio(a, f, s.fo);
  using Value = std::remove_cv_t<decltype(x)>;
  return WithStageType(s.code, [&](auto type) -> Value {
    using Type = decltype(type);
    return x <= Value(1) ? Type::GainSq(a, s, x) : Type::GainSqAbove(a, s, Value(1) / x);
  });
}

// The description of a listed code; null for any other.
inline const StageTypeInfo* FindStageType(int code) {
  if (code < 1 || code > ListedStageTypeCount) return nullptr;
  return &StageTypeTable[code - 1];
}

// Order of a code: 1 or 2 for the listed types, 0 for any other.
inline int StageOrder(int code) {
  const StageTypeInfo* info = FindStageType(code);
  return info != nullptr ? info->order : 0;
}
