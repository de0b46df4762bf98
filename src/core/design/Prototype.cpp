#include "core/design/Prototype.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_rf.hpp>
#include <boost/math/special_functions/jacobi_elliptic.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace design {
namespace {

// Boost.Math reports a domain error, a pole or an overflow by a NaN or an
// infinity instead of an exception: the design checks its numbers at the end.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

// Boost's iterations do not end on a NaN or an infinity: such arguments give
// NaN here without reaching Boost.
double CarlsonRf(double x, double y, double z) {
  const auto ok = [](double a) { return a >= 0.0 && std::isfinite(a); };
  if (!ok(x) || !ok(y) || !ok(z)) return std::numeric_limits<double>::quiet_NaN();
  return boost::math::ellint_rf(x, y, z, QuietPolicy());
}

constexpr double Pi = 3.141592653589793;
const double Ln10 = std::log(10.0);

// 10^(a/10) - 1 without the cancellation of small a: eps^2 of Ap, and the
// same of As.
double PowerExcess(double db) { return std::expm1(db * Ln10 / 10.0); }

// 10 log10(x) for the attenuation sums.
double Db(double x) { return 10.0 * std::log10(x); }

// theta_k = (2k - 1) pi / (2n), the angles of the Butterworth and Chebyshev
// poles; k = 1 .. n / 2 gives the pairs, k = (n + 1) / 2 of an odd order the
// real pole.
double PoleAngle(int k, int n) { return (2.0 * k - 1.0) * Pi / (2.0 * n); }

// The complete elliptic integral of the first kind K(k) of the modulus k, and
// K'(k) = K(sqrt(1 - k^2)), each from Carlson's form with the argument that
// keeps its digits: K(k) = RF(0, k'^2, 1), K'(k) = RF(0, k^2, 1). kp is the
// complementary modulus sqrt(1 - k^2), given where it is known more exactly
// than from k.
double EllipticK(double k, double kp) {
  if (!(k >= 0.0 && k < 1.0)) return std::numeric_limits<double>::quiet_NaN();
  if (k < 0.5) return boost::math::ellint_1(k, QuietPolicy());
  return CarlsonRf(0.0, kp * kp, 1.0);
}
double EllipticKPrime(double k) { return CarlsonRf(0.0, k * k, 1.0); }
double Complement(double k) { return std::sqrt((1.0 - k) * (1.0 + k)); }

// The modulus k (and k') whose ratio K'/K is the given one, from its nome
// q = exp(-pi K'/K) by the theta series: k = theta2^2 / theta3^2,
// k' = theta4^2 / theta3^2.
struct Modulus {
  double k = 0.0;
  double kp = 1.0;
};
Modulus ModulusOfRatio(double ratio) {
  const double q = std::exp(-Pi * ratio);
  double sum2 = 0.0;  // sum over m >= 0 of q^(m (m + 1))
  double sum3 = 0.0;  // sum over m >= 1 of q^(m^2)
  double sum4 = 0.0;  // sum over m >= 1 of (-1)^m q^(m^2)
  for (int m = 0; m < 200; ++m) {
    const double t2 = std::pow(q, double(m) * (m + 1));
    const double t3 = m == 0 ? 0.0 : std::pow(q, double(m) * m);
    sum2 += t2;
    sum3 += t3;
    sum4 += (m % 2 == 0 ? t3 : -t3);
    if (t2 < 1e-20 * sum2 && m > 0) break;
  }
  const double theta3 = 1.0 + 2.0 * sum3;
  const double theta4 = 1.0 + 2.0 * sum4;
  Modulus modulus;
  modulus.k = 4.0 * std::sqrt(q) * (sum2 * sum2) / (theta3 * theta3);
  modulus.kp = (theta4 * theta4) / (theta3 * theta3);
  return modulus;
}

// The elliptic prototype's selectivity modulus k = 1 / Omega_s for the order
// n and the discrimination modulus k1 = eps_p / eps_s, from the degree
// equation n = K(k) K'(k1) / (K'(k) K(k1)), that is
// K'(k) / K(k) = K'(k1) / (n K(k1)): the nome of k is the n-th root of the
// nome of k1.
Modulus EllipticSelectivity(int n, double k1) {
  const double ratio = EllipticKPrime(k1) / (n * EllipticK(k1, Complement(k1)));
  return ModulusOfRatio(ratio);
}

Prototype Butterworth(int n, double ap) {
  Prototype p;
  p.order = n;
  // The -3 dB point at eps^(-1/n) puts the attenuation Ap at Omega = 1.
  const double radius = std::exp(-0.5 * std::log(PowerExcess(ap)) / n);
  for (int k = 1; k <= n / 2; ++k) {
    const double theta = PoleAngle(k, n);
    p.pairs.push_back({radius * std::sin(theta), radius * std::cos(theta), 0.0});
  }
  if (n % 2 == 1) p.realPoles.push_back(radius);
  return p;
}

Prototype Chebyshev(int n, double ap) {
  Prototype p;
  p.order = n;
  const double eps2 = PowerExcess(ap);
  const double mu = std::asinh(1.0 / std::sqrt(eps2)) / n;
  for (int k = 1; k <= n / 2; ++k) {
    const double theta = PoleAngle(k, n);
    p.pairs.push_back({std::sinh(mu) * std::sin(theta), std::cosh(mu) * std::cos(theta), 0.0});
  }
  if (n % 2 == 1) p.realPoles.push_back(std::sinh(mu));
  p.dcGain = n % 2 == 0 ? 1.0 / std::sqrt(1.0 + eps2) : 1.0;
  return p;
}

// The stop-band edge of the inverse Chebyshev prototype that puts Ap at 1:
// Omega_s = cosh(acosh(sqrt(D)) / n), D = (10^(As/10) - 1) / (10^(Ap/10) - 1).
double InverseChebyshevEdge(int n, double ap, double as) {
  return std::cosh(std::acosh(std::sqrt(PowerExcess(as) / PowerExcess(ap))) / n);
}

Prototype InverseChebyshev(int n, double ap, double as) {
  Prototype p;
  p.order = n;
  const double edge = InverseChebyshevEdge(n, ap, as);
  // The Chebyshev poles of ripple eps_s = 1 / sqrt(10^(As/10) - 1), inverted
  // and scaled by the stop-band edge; the zeros at edge / cos(theta_k).
  const double mu = std::asinh(std::sqrt(PowerExcess(as))) / n;
  for (int k = 1; k <= n / 2; ++k) {
    const double theta = PoleAngle(k, n);
    const std::complex<double> chebyshev(-std::sinh(mu) * std::sin(theta),
                                         std::cosh(mu) * std::cos(theta));
    const std::complex<double> pole = edge / chebyshev;
    p.pairs.push_back({-pole.real(), std::abs(pole.imag()), edge / std::cos(theta)});
  }
  if (n % 2 == 1) p.realPoles.push_back(edge / std::sinh(mu));
  return p;
}

Prototype Elliptic(int n, double ap, double as) {
  Prototype p;
  p.order = n;
  const double eps2 = PowerExcess(ap);
  const double k1 = std::sqrt(eps2 / PowerExcess(as));
  const Modulus sel = EllipticSelectivity(n, k1);
  const double k = sel.k;
  const double kK = EllipticK(k, sel.kp);
  const double k1K = EllipticK(k1, Complement(k1));

  // The imaginary part of the poles' argument: v0 K with
  // v0 = sc^-1(1/eps, k1') / (n K(k1)), and sc^-1(y, k1') = F(atan y, k1')
  // = sin(phi) RF(cos^2 phi, cos^2 phi + k1^2 sin^2 phi, 1).
  const double sin2 = 1.0 / (1.0 + eps2);
  const double cos2 = eps2 / (1.0 + eps2);
  const double arcSc = std::sqrt(sin2) * CarlsonRf(cos2, cos2 + k1 * k1 * sin2, 1.0);
  const double v = kK * arcSc / (n * k1K);
  // Boost's Jacobi functions recurse without end on a NaN: numbers out of
  // range end the design here, as a prototype that is not finite.
  const auto inUnit = [](double x) { return x > 0.0 && x < 1.0; };
  if (!inUnit(k) || !inUnit(sel.kp) || !std::isfinite(kK) || !(v >= 0.0) || !std::isfinite(v)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.pairs.assign(static_cast<std::size_t>(n / 2), {nan, nan, nan});
    if (n % 2 == 1) p.realPoles.push_back(nan);
    return p;
  }
  double cv = 0.0;
  double dv = 0.0;
  const double sv = boost::math::jacobi_elliptic(sel.kp, v, &cv, &dv, QuietPolicy());

  // Pairs at u = (2i - 1) / n (even n) or 2i / n (odd n), each with the
  // zero pair of the same u.
  for (int i = 1; i <= n / 2; ++i) {
    const double u = n % 2 == 0 ? (2.0 * i - 1.0) / n : 2.0 * i / n;
    double cn = 0.0;
    double dn = 0.0;
    const double sn = boost::math::jacobi_elliptic(k, u * kK, &cn, &dn, QuietPolicy());
    const double den = 1.0 - (dn * sv) * (dn * sv);
    p.pairs.push_back({cn * dn * sv * cv / den, sn * dv / den, 1.0 / (k * sn)});
  }
  if (n % 2 == 1) p.realPoles.push_back(sv / cv);
  p.dcGain = n % 2 == 0 ? 1.0 / std::sqrt(1.0 + eps2) : 1.0;
  return p;
}

// Attenuation of the all-pole filter with the given poles (one per pair, the
// real ones real) at Omega, and its derivative with respect to Omega.
double PoleAttenuation(const std::vector<std::complex<double>>& poles, double omega,
                       double* slope) {
  double a = 0.0;
  double d = 0.0;
  const double w2 = omega * omega;
  for (const std::complex<double>& pole : poles) {
    const double s2 = pole.real() * pole.real();
    if (pole.imag() == 0.0) {
      a += Db((s2 + w2) / s2);
      d += 2.0 * omega / (s2 + w2);
    } else {
      const double m2 = std::norm(pole);
      const double f = (m2 - w2) * (m2 - w2) + 4.0 * s2 * w2;
      a += Db(f / (m2 * m2));
      d += (-4.0 * omega * (m2 - w2) + 8.0 * s2 * omega) / f;
    }
  }
  if (slope) *slope = d * 10.0 / Ln10;
  return a;
}

Prototype Bessel(int n, double ap) {
  const std::vector<std::complex<double>> poles = BesselDelayPoles(n);
  // Omega where the unit-delay filter's attenuation is Ap: bracketed, then
  // Newton's method kept inside the bracket.
  double lo = 0.0;
  double hi = 1.0;
  while (PoleAttenuation(poles, hi, nullptr) < ap && hi < 1e300) {
    lo = hi;
    hi *= 2.0;
  }
  double x = 0.5 * (lo + hi);
  for (int iteration = 0; iteration < 100; ++iteration) {
    double slope = 0.0;
    const double a = PoleAttenuation(poles, x, &slope) - ap;
    if (a == 0.0) break;
    if (a < 0.0)
      lo = x;
    else
      hi = x;
    double next = x - a / slope;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::abs(next - x) <= 1e-16 * x) {
      x = next;
      break;
    }
    x = next;
  }
  Prototype p;
  p.order = n;
  for (const std::complex<double>& pole : poles) {
    if (pole.imag() == 0.0)
      p.realPoles.push_back(-pole.real() / x);
    else
      p.pairs.push_back({-pole.real() / x, pole.imag() / x, 0.0});
  }
  return p;
}

// The closed formulas give the order as a real number x; an order within
// this much above a whole number is tried at that number first, since a
// formula's rounding must not lose an order that the filter meets. The
// check then measures the filter: at 1e-6 below x the attenuation at Ws
// falls short by far more than the check's tolerance.
constexpr double OrderSlack = 1e-6;
// The same for Bessel, whose prototypes are tried one by one: the
// attenuation at Ws may fall this short of As (dB).
constexpr double BesselSlackDb = 1e-6;

// The first order from `from` on that a closed formula's x allows.
int RoundUpOrder(double x, int maxOrder, int from) {
  if (std::isnan(x)) return 0;
  const int n = x <= 1.0 ? 1 : !(x - OrderSlack <= maxOrder) ? 0 : int(std::ceil(x - OrderSlack));
  if (n == 0) return 0;
  const int first = std::max(n, from);
  return first <= maxOrder ? first : 0;
}

}  // namespace

Prototype MakePrototype(Approximation approx, int order, double ap, double as) {
  switch (approx) {
    case Approximation::Butterworth:
      return Butterworth(order, ap);
    case Approximation::Chebyshev:
      return Chebyshev(order, ap);
    case Approximation::InverseChebyshev:
      return InverseChebyshev(order, ap, as);
    case Approximation::Elliptic:
      return Elliptic(order, ap, as);
    case Approximation::Bessel:
      return Bessel(order, ap);
  }
  return {};
}

double PrototypeAttenuationDb(const Prototype& prototype, double omega) {
  const double w2 = omega * omega;
  double a = -20.0 * std::log10(prototype.dcGain);
  for (const double sigma : prototype.realPoles) a += Db((sigma * sigma + w2) / (sigma * sigma));
  for (const PolePair& pair : prototype.pairs) {
    const double m2 = pair.sigma * pair.sigma + pair.beta * pair.beta;
    a += Db(((m2 - w2) * (m2 - w2) + 4.0 * pair.sigma * pair.sigma * w2) / (m2 * m2));
    if (pair.zero > 0.0) {
      const double z2 = pair.zero * pair.zero;
      a -= Db((z2 - w2) * (z2 - w2) / (z2 * z2));
    }
  }
  return a;
}

int MinimumOrder(Approximation approx, double ap, double as, double ws, int maxOrder, int from) {
  const double d = PowerExcess(as) / PowerExcess(ap);
  switch (approx) {
    case Approximation::Butterworth:
      return RoundUpOrder(std::log10(d) / (2.0 * std::log10(ws)), maxOrder, from);
    case Approximation::Chebyshev:
    case Approximation::InverseChebyshev:
      return RoundUpOrder(std::acosh(std::sqrt(d)) / std::acosh(ws), maxOrder, from);
    case Approximation::Elliptic: {
      const double k = 1.0 / ws;
      const double k1 = 1.0 / std::sqrt(d);
      const double kp = std::sqrt((ws - 1.0) * (ws + 1.0)) / ws;
      return RoundUpOrder(EllipticK(k, kp) * EllipticKPrime(k1) /
                              (EllipticKPrime(k) * EllipticK(k1, Complement(k1))),
                          maxOrder, from);
    }
    case Approximation::Bessel:
      // The attenuation at a fixed Ws does not grow steadily with the order
      // and has a ceiling: the orders are tried one by one.
      for (int n = std::max(from, 1); n <= maxOrder; ++n)
        if (PrototypeAttenuationDb(Bessel(n, ap), ws) >= as - BesselSlackDb) return n;
      return 0;
  }
  return 0;
}

double EquirippleStopEdge(Approximation approx, int order, double ap, double as) {
  if (approx == Approximation::InverseChebyshev) return InverseChebyshevEdge(order, ap, as);
  if (approx == Approximation::Elliptic)
    return 1.0 / EllipticSelectivity(order, std::sqrt(PowerExcess(ap) / PowerExcess(as))).k;
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace design
