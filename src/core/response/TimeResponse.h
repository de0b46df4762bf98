#pragma once

#include "core/document/StageTypes.h"

#include <optional>
#include <span>
#include <vector>

// Step and impulse responses of the cascade and of each node (node K: the
// output after stage K), computed exactly from the stages' transfer
// functions (StageTypes.h): the cascade as one state-space system, the
// states of each stage in the scaled companion form of its polynomials, and
// the solution at equally spaced times through the exact transition matrix
// exp(A dt) (a scaled and squared Pade approximant of degree 13, good to
// rounding). Repeated poles, as of identical stages, need no special care.
//
// The impulse response of a transfer function that is not strictly proper
// (HPF, APF, a TZF, or a node after them) also has a Dirac term D delta(t) at
// t = 0, D its gain at infinite frequency. It has no value at a time, so the
// impulse responses hold only the regular part, the response for t > 0 (its
// limit at t = 0 from above at time 0); TimeResponse::direct gives the
// Dirac's weights. The step response is whole: it starts at D at t = 0.
//
// Time is in seconds; values per unit of input (a unit step, a unit impulse
// of 1 V s giving V/s).

enum class TimeInput { Step, Impulse };

struct TimeResponse {
  std::vector<double> times;               // 0 .. tmax, equally spaced
  std::vector<std::vector<double>> nodes;  // nodes[k][i]: after stage k + 1, at times[i]
  std::vector<double> total;               // the cascade's output: the last node (the
                                           // input itself for no stages)
  std::vector<double> direct;              // each node's gain at infinite frequency
  double totalDirect = 1.0;                // the cascade's
};

// The responses at `points` (>= 2) times from 0 to tmax (> 0, finite).
// Raises FloatError for a stage's fault (fo = 0, a second-order Q = 0) and
// for a response that leaves the double range (overflow); std::invalid_argument
// for points < 2 or a bad tmax.
TimeResponse ComputeTimeResponse(std::span<const PreparedStage> stages, TimeInput input, int points,
                                 double tmax);

// A span that shows the step response settling: about twice the time it
// takes to stay within 1 % (StepMetrics::settlingTime), rounded up to 1, 2 or
// 5 times a power of ten; at least ten times the slowest pole's time
// constant. For an unstable cascade ten times the fastest-growing pole's time
// constant, and 1 s for one without poles. Raises as ComputeTimeResponse.
double DefaultTimeSpan(std::span<const PreparedStage> stages);

// The step response's figures, from its samples (linear interpolation between
// them). The band for the settling time is 1 % of |finalValue|, or of the
// largest |value| when finalValue is 0.
struct StepMetrics {
  double finalValue = 0.0;  // the cascade's DC gain (CascadeDcGain)
  // 10 % to 90 % of finalValue, first crossings; none when finalValue is 0
  // or the samples do not reach 90 %.
  std::optional<double> riseTime;
  // How far the response goes beyond finalValue, % of |finalValue| (0 when it
  // never does); none when finalValue is 0.
  std::optional<double> overshootPercent;
  // When the response enters the band for good; none when the last sample
  // is outside it.
  std::optional<double> settlingTime;
};
StepMetrics MeasureStep(std::span<const double> times, std::span<const double> values,
                        double finalValue);
