#pragma once

namespace design {

// The amplitude characteristics that can be designed, with their Rtype codes
// (ResponseType) beside them.
enum class Approximation {
  Butterworth,       // W-W
  Chebyshev,         // T-W
  InverseChebyshev,  // W-T
  Elliptic,          // T-T
  Bessel,            // Bessel
};

}  // namespace design
