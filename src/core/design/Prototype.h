#pragma once

#include "core/design/Approximation.h"

#include <complex>
#include <vector>

// The normalised low-pass prototypes: pass-band edge at Omega = 1 with an
// attenuation of exactly Ap there.
namespace design {

// A complex pole pair -sigma +- j beta (sigma > 0, beta > 0), with the pair
// of transmission zeros +- j zero on the imaginary axis, or none (zero = 0).
struct PolePair {
  double sigma = 0.0;
  double beta = 0.0;
  double zero = 0.0;
};

// A prototype: its real poles -sigma (sigma > 0) and its pole pairs, and the
// gain it has at Omega = 0 when its ripple peaks are at 0 dB (1, or
// 10^(-Ap/20) for even-order Chebyshev and elliptic prototypes).
struct Prototype {
  int order = 0;
  std::vector<double> realPoles;
  std::vector<PolePair> pairs;
  double dcGain = 1.0;
};

// The prototype of an approximation and order (1 .. 60). ap > 0; as > ap is
// used by the inverse Chebyshev and elliptic prototypes only. Numbers may be
// non-finite for extreme inputs: the caller checks.
Prototype MakePrototype(Approximation approx, int order, double ap, double as);

// Attenuation in dB of a prototype at Omega (>= 0), relative to its ripple
// peaks (so 0 at the peaks of the pass band).
double PrototypeAttenuationDb(const Prototype& prototype, double omega);

// The first order from `from` on (up to maxOrder) worth trying for at least
// As at Omega = ws > 1; 0 when none is. The closed formulas' order less a
// slack (OrderSlack) for their rounding, or for Bessel the first prototype
// within a slack (BesselSlackDb) of As: the design's check of the filter as
// built decides between this order and the next. ap > 0, as > ap.
int MinimumOrder(Approximation approx, double ap, double as, double ws, int maxOrder, int from);

// The stop-band edge of the inverse Chebyshev and elliptic prototypes: the
// Omega from which the attenuation stays at or above As.
double EquirippleStopEdge(Approximation approx, int order, double ap, double as);

// The roots of the reverse Bessel polynomial of the order (1 .. 60), the
// poles of the Bessel filter with unit group delay at DC: one per real root
// and one (imaginary part > 0) per conjugate pair, in rising imaginary part.
std::vector<std::complex<double>> BesselDelayPoles(int order);
// The same poles solved afresh (Newton's method on the system their
// differential equation gives), which the kept table was made from.
std::vector<std::complex<double>> ComputeBesselDelayPoles(int order);

}  // namespace design
