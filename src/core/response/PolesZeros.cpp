#include "core/response/PolesZeros.h"

#include "core/numeric/FloatError.h"
#include "core/response/CheckedArithmetic.h"
#include "core/response/Response.h"

#include <cmath>

namespace {

using Complex = std::complex<double>;

// The roots of c[0] + c[1] p + ... + c[degree] p^degree (c[degree] != 0),
// degree 1 or 2, pairs with the positive imaginary part first. Real roots of
// a quadratic avoid the cancellation of the textbook formula.
void AppendRoots(const double (&c)[3], int degree, double scale, std::vector<Complex>& roots) {
  if (degree == 1) {
    roots.emplace_back(-c[0] / c[1] * scale, 0.0);
    return;
  }
  const double b = c[1] / c[2] / 2.0;  // p^2 + 2 b p + c0 / c2
  const double c0 = c[0] / c[2];
  const double disc = b * b - c0;
  if (disc < 0.0) {
    const double im = std::sqrt(-disc);
    roots.emplace_back(-b * scale, im * scale);
    roots.emplace_back(-b * scale, -im * scale);
  } else {
    const double big = -(b + std::copysign(std::sqrt(disc), b));
    const double small = big != 0.0 ? c0 / big : 0.0;
    roots.emplace_back(big * scale, 0.0);
    roots.emplace_back(small * scale, 0.0);
  }
}

}  // namespace

StagePolynomials StagePolynomialsOf(const PreparedStage& stage) {
  CheckedArithmetic a;
  return WithStageType(stage.code,
                       [&](auto type) { return decltype(type)::Polynomials(a, stage); });
}

double StageOmega(const PreparedStage& stage) {
  if (stage.code != 0 && stage.fo == 0.0) RaiseFloatError(FloatErrorKind::DivisionByZero);
  return TwoPi * stage.fo;
}

StageZpk StagePolesZeros(const PreparedStage& stage) {
  const StagePolynomials poly = StagePolynomialsOf(stage);
  StageZpk zpk;
  if (poly.order == 0) return zpk;
  const double wo = StageOmega(stage);
  AppendRoots(poly.den, poly.order, wo, zpk.poles);
  int m = poly.order;
  while (m >= 0 && poly.num[m] == 0.0) --m;
  if (m < 0) return zpk;  // H = 0
  // N(s / wo) = num[m] / wo^m prod(s - z); D(s / wo) = 1 / wo^order prod(s - p).
  zpk.gain = poly.num[m] * std::pow(wo, poly.order - m);
  if (m > 0) {
    int zerosAtOrigin = 0;
    while (poly.num[zerosAtOrigin] == 0.0) ++zerosAtOrigin;
    for (int i = 0; i < zerosAtOrigin; ++i) zpk.zeros.emplace_back(0.0, 0.0);
    if (m > zerosAtOrigin) {
      double rest[3] = {0.0, 0.0, 0.0};
      for (int i = zerosAtOrigin; i <= m; ++i) rest[i - zerosAtOrigin] = poly.num[i];
      AppendRoots(rest, m - zerosAtOrigin, wo, zpk.zeros);
    }
  }
  return zpk;
}

double CascadeDcGain(std::span<const PreparedStage> stages) {
  double gain = 1.0;
  for (const PreparedStage& stage : stages) gain *= StagePolynomialsOf(stage).num[0];
  return gain;
}
