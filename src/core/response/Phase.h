#pragma once

#include "core/document/StageTypes.h"

#include <span>
#include <vector>

// The phase of the stages and of the cascade, from each type's exact phase
// (StageTypes.h). A stage's phase is continuous in f from its value at
// f -> 0, in (-180, 180] degrees there; the cascade's is the sum of its
// stages'. So both come unwrapped at any frequency by themselves: the same
// values whatever other frequencies are asked for, in whatever order, and a
// rising list of them shows no jump of 360 degrees. The one jump left is a
// TZF's +180 degrees at its notch, where the amplitude is zero (the phase
// there is halfway, +90 degrees).

constexpr double DegreesPerRadian = 57.29577951308232;

// The phase of one prepared stage at f >= 0 Hz, in radians. Raises
// FloatError for fo = 0 (f / fo). A second-order Q = 0 gives the limit
// Q -> +0, as the delay does.
double StagePhase(const PreparedStage& stage, double f);

// The phase of each stage at f in degrees, left in stageDegrees (as many as
// there are stages); returns their sum, the cascade's phase (0 for none).
double CascadePhaseDegrees(std::span<const PreparedStage> stages, double f,
                           std::span<double> stageDegrees);

// The same angle in (-180, 180] degrees.
double WrapDegrees(double degrees);

// The phase curves over a list of frequencies (Hz, >= 0), in degrees:
// total[i] at frequencies[i], stages[k][i] of stage k + 1 alone. Wrapped
// into (-180, 180] when asked, else unwrapped as above.
struct PhaseCurves {
  std::vector<double> total;
  std::vector<std::vector<double>> stages;
};
PhaseCurves PhaseAlong(std::span<const PreparedStage> stages, std::span<const double> frequencies,
                       bool wrapped = false);
