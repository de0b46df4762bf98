/*
 * Gives each stage's phase from its type's Phase formula in checked arithmetic, and the cascade's
 * as the sum of its stages' phases in degrees. PhaseAlong evaluates each frequency alone, so no
 * value depends on the other frequencies asked for.
 */
#include "core/response/Phase.h"

#include "core/response/CheckedArithmetic.h"

#include <cmath>

double StagePhase(const PreparedStage& stage, double f) {
  CheckedArithmetic a;
  return WithStageType(stage.code, [&](auto type) { return decltype(type)::Phase(a, stage, f); });
}

double CascadePhaseDegrees(std::span<const PreparedStage> stages, double f,
                           std::span<double> stageDegrees) {
  double total = 0.0;
  for (size_t k = 0; k < stages.size(); ++k) {
    const double degrees = StagePhase(stages[k], f) * DegreesPerRadian;
    stageDegrees[k] = degrees;
    total += degrees;
  }
  return total;
}

double WrapDegrees(double degrees) {
  // remainder rounds the quotient to nearest, ties to even: 540 gives 540 - 2 * 360 = -180, which
  // the next line turns into 180.
  double r = std::remainder(degrees, 360.0);  // [-180, 180], exact
  if (r == -180.0) r = 180.0;
  return r;
}

PhaseCurves PhaseAlong(std::span<const PreparedStage> stages, std::span<const double> frequencies,
                       bool wrapped) {
  PhaseCurves curves;
  curves.total.resize(frequencies.size());
  curves.stages.assign(stages.size(), std::vector<double>(frequencies.size()));
  std::vector<double> values(stages.size());
  for (size_t i = 0; i < frequencies.size(); ++i) {
    const double total = CascadePhaseDegrees(stages, frequencies[i], values);
    // The total is wrapped on its own, not summed from the wrapped stage values.
    curves.total[i] = wrapped ? WrapDegrees(total) : total;
    for (size_t k = 0; k < stages.size(); ++k)
      curves.stages[k][i] = wrapped ? WrapDegrees(values[k]) : values[k];
  }
  return curves;
}
