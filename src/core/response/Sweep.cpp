// StageValuesAt: the stage formulas over a block of frequencies, four at a
// time, with the same results as the checked single evaluations. It and the
// logarithm of single values are made for each processor here.

#include "core/response/Lanes.h"
#include "core/response/Response.h"
#include "core/response/SweepLog.h"

#include <bit>
#include <type_traits>

namespace {

using sweep::AllLanes;
using sweep::Lanes;
using sweep::Quad;
using sweep::QuadBits;
using sweep::QuadUBits;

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
  static Quad Flat(double v) { return Quad{} + v; }
};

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
      const double d = sweep::Decibels(tracker.Note(a[0][0]));
      for (int j = 0; j < Group * Lanes; ++j) out[j] = d;
      return;
    }
  }
  QuadBits normalBits = QuadBits{} - 1;
  for (int g = 0; g < Group; ++g)
    normalBits &= (a[g] >= sweep::SmallestNormal) & (a[g] <= sweep::LargestFinite);
  if (AllLanes(normalBits)) {
    Quad d[Group];
    for (int g = 0; g < Group; ++g) d[g] = sweep::NormalLn<Quad, QuadBits, QuadUBits>(a[g]);
    for (int g = 0; g < Group; ++g) sweep::Store(&out[g * Lanes], d[g] * Log10E * 10.0);
  } else {
    for (int g = 0; g < Group; ++g)
      for (int j = 0; j < Lanes; ++j) out[g * Lanes + j] = sweep::Decibels(tracker.Note(a[g][j]));
  }
}

// One formula over a block of frequencies, in decibels when Decibel; false
// when any step left the finite numbers.
template <bool Decibel, class Formula>
bool Sweep(const PreparedStage& s, const double (&f)[StageSweepBlock],
           double (&out)[StageSweepBlock], Formula formula) {
  TrackedArithmetic a;
  for (int i = 0; i < StageSweepBlock; i += Group * Lanes) {
    Quad x[Group];
    for (int g = 0; g < Group; ++g)
      x[g] = a.Note(stagetypes::Ratio(a, sweep::Load(&f[i + g * Lanes]), s.fo));
    Quad r[Group];
    for (int g = 0; g < Group; ++g) r[g] = formula(a, x[g]);
    if constexpr (Decibel)
      StoreDecibels(a, r, &out[i]);
    else
      for (int g = 0; g < Group; ++g) sweep::Store(&out[i + g * Lanes], a.Note(r[g]));
  }
  a.Note(s.fo + s.q + s.g + s.z);
  return a.AllFinite();
}

}  // namespace

KESTO_FOR_EACH_PROCESSOR double sweep::ScalarNormalLn(double x) {
  return NormalLn<double, long long, unsigned long long>(x);
}

KESTO_FOR_EACH_PROCESSOR bool StageValuesAt(const PreparedStage& stage,
                                            const double (&f)[StageSweepBlock], bool amplitude,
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
