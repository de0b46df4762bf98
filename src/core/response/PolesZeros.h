#pragma once

#include "core/document/StageTypes.h"

#include <complex>
#include <span>
#include <vector>

// A stage's exact transfer function (StageTypes.h) as its poles, zeros and
// gain in the s-plane, in rad/s:
//   H(s) = gain * prod(s - zeros[i]) / prod(s - poles[i]).
// A pair comes with the positive imaginary part first. An unlisted type, or
// H = 0, has gain 0 and no zeros (the unlisted type no poles either).

struct StageZpk {
  std::vector<std::complex<double>> zeros;
  std::vector<std::complex<double>> poles;
  double gain = 0.0;
};

// The stage's polynomials in p = s / wo in the checked arithmetic: raises
// FloatError for a second-order stage's Q = 0.
StagePolynomials StagePolynomialsOf(const PreparedStage& stage);

// wo = 2 pi fo in rad/s. Raises FloatError (division by zero) for fo = 0 of
// a listed type, as the response does.
double StageOmega(const PreparedStage& stage);

// Raises FloatError as the two above.
StageZpk StagePolesZeros(const PreparedStage& stage);

// The cascade's gain at s = 0: the product of the stages' num[0] (the value a
// step response settles to when the cascade is stable). 1 for no stages.
double CascadeDcGain(std::span<const PreparedStage> stages);
