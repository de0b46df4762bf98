#pragma once

#include "core/response/Lanes.h"
#include "core/response/Level.h"

#include <bit>
#include <cmath>
#include <limits>

// The sweep's logarithm, and the decibels that both the sweep and single
// evaluations take from it.
namespace sweep {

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

// NormalLn of one value, made for each processor as the sweep is (in
// Sweep.cpp), so that its fused multiply-adds run on the processor's own
// where it has them.
double ScalarNormalLn(double x);

constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr double LargestFinite = std::numeric_limits<double>::max();

// The decibel value of a squared amplitude: ZeroGainLevel for exactly 0, NaN
// for a negative value or NaN, +inf for +inf.
inline double Decibels(double a) {
  if (a >= SmallestNormal && a <= LargestFinite) [[likely]]
    return ScalarNormalLn(a) * Log10E * 10.0;
  return a == 0.0 ? ZeroGainLevel : SafeLog10(a) * 10.0;
}

}  // namespace sweep
