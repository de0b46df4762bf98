#include "core/response/Response.h"

#include "core/numeric/Fp.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The checked arithmetic of single evaluations: every operation that can
// fault for some input raises the program's floating-point errors.
struct CheckedArithmetic {
  static double Div(double a, double b) { return fp::Div(a, b); }
  static double Mul(double a, double b) { return fp::Mul(a, b); }
  static double Add(double a, double b) { return fp::Add(a, b); }
  static double Sub(double a, double b) { return fp::Sub(a, b); }
};

// Four frequencies at a time: a vector of doubles rounds each of them exactly
// as a single one. Without wide registers the compiler splits it into pairs.
constexpr int Lanes = 4;
using Quad = double __attribute__((vector_size(Lanes * sizeof(double))));
using QuadBits = long long __attribute__((vector_size(Lanes * sizeof(double))));
using QuadUBits = unsigned long long __attribute__((vector_size(Lanes * sizeof(double))));

inline Quad Load(const double* p) {
  Quad v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(double* p, Quad v) { std::memcpy(p, &v, sizeof v); }

// Whether a comparison's mask is true in every lane.
inline bool AllLanes(QuadBits mask) {
  long long all = -1;
  for (int j = 0; j < Lanes; ++j) all &= mask[j];
  return all != 0;
}

// The sweep's arithmetic: unchecked, and looked at only where a value that
// has left the finite numbers could drop out of sight. A sum, difference,
// product or quotient with an infinite or NaN operand is itself infinite or
// NaN, save a quotient by an infinity, which is 0. So it is enough to look at
// every divisor that varies with f, at x (which the all-pass amplitude does
// not use), at each result and at the prepared values: when all of them are
// finite, so was every step in between. (This needs every value a formula
// works out to reach its result, as the formulas in StageTypes.h do.)
//
// A value times 0 is a zero while the value is finite and a NaN once it is
// not; or-ed into the check word, it sets all of the word's exponent bits.
// An integer or, rather than a sum, keeps the checks off the arithmetic's
// chain of dependences.
struct TrackedArithmetic {
  static constexpr long long ExponentBits = 0x7FF0000000000000LL;
  QuadBits check{};
  template <class T>
  T Note(T r) {
    if constexpr (std::is_same_v<T, Quad>)
      check |= std::bit_cast<QuadBits>(r * 0.0);
    else
      check |= std::bit_cast<QuadBits>(Quad{} + r * 0.0);
    return r;
  }
  bool AllFinite() const { return AllLanes((check & ExponentBits) != ExponentBits); }
  template <class T, class U>
  auto Div(T a, U b) {
    if constexpr (std::is_same_v<U, Quad>) Note(b);
    return a / b;
  }
  template <class T, class U>
  auto Mul(T a, U b) {
    return a * b;
  }
  template <class T, class U>
  auto Add(T a, U b) {
    return a + b;
  }
  template <class T, class U>
  auto Sub(T a, U b) {
    return a - b;
  }
};

// x = (f / fo)^2. The division comes before the type is looked at, so fo = 0
// fails for every type.
template <class A, class V>
V Ratio(A& a, V f, double fo) {
  const V t = a.Div(f, fo);
  return a.Mul(t, t);
}

inline double SafeLog10Inline(double x) {
  if (!(x > 0.0)) [[unlikely]]
    return std::numeric_limits<double>::quiet_NaN();
  return std::log(x) * Log10E;
}

// a * b + c with one rounding, lane by lane.
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline Quad Fma(Quad a, Quad b, Quad c) {
  Quad r;
  for (int j = 0; j < Lanes; ++j) r[j] = __builtin_fma(a[j], b[j], c[j]);
  return r;
}

// The natural logarithm of a positive, finite, normal x, as one sequence of
// integer steps, additions, products and one division, so that it runs on
// four values at a time and gives every value the same result as alone:
// x = 2^k m with m in [sqrt(1/2), sqrt(2)), ln m = ln(1 + f) from
// s = f / (2 + f) by a minimax polynomial in s^2 (the classic reduction of
// Sun's fdlibm, within one unit in the last place), plus k ln 2 in two parts.
template <class V, class Bits, class UBits>
V NormalLn(V x) {
  constexpr double Ln2Hi = 6.93147180369123816490e-01;
  constexpr double Ln2Lo = 1.90821492927058770002e-10;
  constexpr double Lg1 = 6.666666666666735130e-01;
  constexpr double Lg2 = 3.999999999940941908e-01;
  constexpr double Lg3 = 2.857142874366239149e-01;
  constexpr double Lg4 = 2.222219843214978396e-01;
  constexpr double Lg5 = 1.818357216161805012e-01;
  constexpr double Lg6 = 1.531383769920937332e-01;
  constexpr double Lg7 = 1.479819860511658591e-01;
  // The bits of sqrt(1/2). Less them, the bits of x hold k in the sign and
  // exponent field, and x less k in that field is m.
  constexpr long long SqrtHalfBits = 0x3FE6A09E667F3BCDLL;
  constexpr long long SignAndExponent = 0xFFFLL << 52;
  const Bits bits = std::bit_cast<Bits>(x);
  const Bits t = bits - SqrtHalfBits;
  const V m = std::bit_cast<V>(bits - (t & SignAndExponent));
  // k as a double without a conversion, which four-wide integers lack: the
  // top 12 bits of t, brought down, are k + 4096 where k is negative; with
  // bit 11 flipped they are k + 2048 in [0, 4096), and 2^52 + that less
  // 2^52 + 2048 is exactly k.
  constexpr long long TwoTo52AndBit11 = 0x4330000000000800LL;
  const Bits top = std::bit_cast<Bits>(std::bit_cast<UBits>(t) >> 52);
  const V dk = std::bit_cast<V>(top ^ TwoTo52AndBit11) - (0x1p52 + 2048.0);
  const V f = m - 1.0;
  const V s = f / (f + 2.0);
  const V z = s * s;
  const V w = z * z;
  const V t1 = w * Fma(w, Fma(w, V{} + Lg6, V{} + Lg4), V{} + Lg2);
  const V t2 = z * Fma(w, Fma(w, Fma(w, V{} + Lg7, V{} + Lg5), V{} + Lg3), V{} + Lg1);
  const V r = t2 + t1;
  const V hfsq = 0.5 * f * f;
  return Fma(dk, V{} + Ln2Hi, -((hfsq - Fma(s, hfsq + r, dk * Ln2Lo)) - f));
}

// NormalLn of one value, made twice like StageValuesAt below, so that its
// fused multiply-adds run on the processor's own where it has them.
__attribute__((target_clones("arch=x86-64-v3", "default"), flatten)) double ScalarNormalLn(
    double x) {
  return NormalLn<double, long long, unsigned long long>(x);
}

constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr double LargestFinite = std::numeric_limits<double>::max();

// The decibel value of a squared amplitude: ZeroGainLevel for exactly 0, NaN
// for a negative value or NaN, +inf for +inf.
inline double Decibels(double a) {
  if (a >= SmallestNormal && a <= LargestFinite) [[likely]]
    return ScalarNormalLn(a) * Log10E * 10.0;
  return a == 0.0 ? ZeroGainLevel : SafeLog10Inline(a) * 10.0;
}

// The sweep works on four vectors side by side: while each waits for its
// divisions and its long chains of products, the others keep the processor
// busy.
constexpr int Group = 4;
static_assert(StageSweepBlock % (Group * Lanes) == 0);

// Decibels of a group of squared amplitudes into out: one logarithm for the
// group where all of them are equal (an all-pass stage's), four at a time
// where all of them are positive, finite and normal, else one by one. Same
// values as Decibels. A normal value is finite, so only the values of the
// other two ways go to the tracker.
void StoreDecibels(TrackedArithmetic& tracker, const Quad (&a)[Group], double* out) {
  // Most groups differ already in their first four values.
  if (AllLanes(a[0] == a[0][0])) {
    QuadBits same = QuadBits{} - 1;
    for (int g = 1; g < Group; ++g) same &= a[g] == a[0][0];
    if (AllLanes(same)) {
      const double d = Decibels(tracker.Note(a[0][0]));
      for (int j = 0; j < Group * Lanes; ++j) out[j] = d;
      return;
    }
  }
  QuadBits normalBits = QuadBits{} - 1;
  for (int g = 0; g < Group; ++g) normalBits &= (a[g] >= SmallestNormal) & (a[g] <= LargestFinite);
  if (AllLanes(normalBits)) {
    Quad d[Group];
    for (int g = 0; g < Group; ++g) d[g] = NormalLn<Quad, QuadBits, QuadUBits>(a[g]);
    for (int g = 0; g < Group; ++g) Store(&out[g * Lanes], d[g] * Log10E * 10.0);
  } else {
    for (int g = 0; g < Group; ++g)
      for (int j = 0; j < Lanes; ++j) out[g * Lanes + j] = Decibels(tracker.Note(a[g][j]));
  }
}

inline double GainSqAt(const PreparedStage& s, double f) {
  CheckedArithmetic a;
  const double x = Ratio(a, f, s.fo);
  return WithStageType(s.code, [&](auto type) { return decltype(type)::GainSq(a, s, x); });
}

inline double DelayAt(const PreparedStage& s, double f) {
  CheckedArithmetic a;
  const double x = Ratio(a, f, s.fo);
  // The final division by 2 pi only shrinks the value.
  return WithStageType(s.code, [&](auto type) { return decltype(type)::Delay(a, s, x); }) / TwoPi;
}

inline double StageValueInline(const PreparedStage& s, double f, bool amplitude) {
  return amplitude ? Decibels(GainSqAt(s, f)) : DelayAt(s, f);
}

// One formula over a block of frequencies, in decibels when Decibel; false
// when any step left the finite numbers.
template <bool Decibel, class Formula>
bool Sweep(const PreparedStage& s, const double (&f)[StageSweepBlock],
           double (&out)[StageSweepBlock], Formula formula) {
  TrackedArithmetic a;
  for (int i = 0; i < StageSweepBlock; i += Group * Lanes) {
    Quad x[Group];
    for (int g = 0; g < Group; ++g) x[g] = a.Note(Ratio(a, Load(&f[i + g * Lanes]), s.fo));
    Quad r[Group];
    for (int g = 0; g < Group; ++g) r[g] = formula(a, x[g]);
    if constexpr (Decibel)
      StoreDecibels(a, r, &out[i]);
    else
      for (int g = 0; g < Group; ++g) Store(&out[i + g * Lanes], a.Note(r[g]));
  }
  a.Note(s.fo + s.q + s.g + s.z);
  return a.AllFinite();
}

}  // namespace

int StageCodeOf(double typeCell) {
  const double r = fp::Round(typeCell);
  return r >= 1.0 && r <= ListedStageTypeCount ? static_cast<int>(r) : 0;
}

PreparedStage PrepareStage(const Stage& stage) {
  PreparedStage s;
  s.code = StageCodeOf(stage.type);
  s.fo = stage.fo;
  s.q = stage.q;
  s.g = fp::Mul(stage.h, stage.h);
  CheckedArithmetic a;
  WithStageType(s.code, [&](auto type) { decltype(type)::Prepare(a, s, stage); });
  return s;
}

std::vector<PreparedStage> PrepareStages(const std::vector<Stage>& stages) {
  std::vector<PreparedStage> prepared;
  prepared.reserve(stages.size());
  for (const Stage& stage : stages) prepared.push_back(PrepareStage(stage));
  return prepared;
}

double StageGainSq(const PreparedStage& stage, double f) { return GainSqAt(stage, f); }

double StageDelay(const PreparedStage& stage, double f) { return DelayAt(stage, f); }

double SafeLog10(double x) { return SafeLog10Inline(x); }

double StageValue(const PreparedStage& stage, double f, bool amplitude) {
  return StageValueInline(stage, f, amplitude);
}

// Made twice: for processors with 256-bit vectors and fused multiply-add
// (x86-64-v3) and for any other, which takes its fused multiply-adds from the
// C library's fma, more slowly. Both evaluate the same operations, each
// rounded once, so their results are the same.
__attribute__((target_clones("arch=x86-64-v3", "default"), flatten)) bool StageValuesAt(
    const PreparedStage& stage, const double (&f)[StageSweepBlock], bool amplitude,
    double (&out)[StageSweepBlock]) {
  return WithStageType(stage.code, [&](auto type) {
    using Type = decltype(type);
    if (!amplitude)
      return Sweep<false>(stage, f, out, [&](TrackedArithmetic& a, Quad x) {
        return Type::Delay(a, stage, x) / TwoPi;
      });
    return Sweep<true>(stage, f, out,
                       [&](TrackedArithmetic& a, Quad x) { return Type::GainSq(a, stage, x); });
  });
}

namespace {

// The checked sum of the stages' values in order; keep(k, value) sees each.
template <class Keep>
double SumOfStageValues(std::span<const PreparedStage> stages, double f, bool amplitude,
                        Keep keep) {
  double sum = 0.0;
  for (size_t k = 0; k < stages.size(); ++k) {
    const double value = StageValueInline(stages[k], f, amplitude);
    keep(k, value);
    sum = fp::Add(sum, value);
  }
  return sum;
}

}  // namespace

double CascadeSum(std::span<const PreparedStage> stages, double f, bool amplitude) {
  return SumOfStageValues(stages, f, amplitude, [](size_t, double) {});
}

double CascadeValues(std::span<const PreparedStage> stages, double f, bool amplitude,
                     std::span<double> values) {
  return SumOfStageValues(stages, f, amplitude,
                          [values](size_t k, double value) { values[k] = value; });
}
