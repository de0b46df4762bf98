#pragma once

// An evaluator of designed cascades for the tests, written apart from the
// engine: each stage type's transfer function at s = j 2 pi f in complex
// arithmetic, in the textbook forms normalised to the stage frequency.

#include "core/document/Filter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace design_test {

inline std::complex<double> StageResponse(const Stage& stage, double f) {
  using C = std::complex<double>;
  const C s(0.0, f / stage.fo);  // normalised to the stage's fo (fa)
  const C second = s * s + s / stage.q + 1.0;
  switch (static_cast<int>(stage.type)) {
    case 1:
      return stage.h / (s + 1.0);
    case 2:
      return stage.h * s / (s + 1.0);
    case 3:
      return stage.h / second;
    case 4:
      return stage.h * s * s / second;
    case 5:
      return stage.h * (s / stage.q) / second;
    case 6: {
      // (s^2 + z) / (s^2 + s/Q + 1), z = (fn/fo)^2, scaled so that the gain is
      // H on the side away from the zero: at DC (z) for a zero above fo, at
      // high frequencies (1) otherwise.
      const double z = (stage.fn / stage.fo) * (stage.fn / stage.fo);
      const double k = stage.fn > stage.fo ? stage.h / z : stage.h;
      return k * (s * s + z) / second;
    }
    case 7:
      return stage.h * (1.0 - s) / (s + 1.0);
    case 8:
      return stage.h * (s * s - s / stage.q + 1.0) / second;
  }
  return 0.0;
}

// The cascade's gain in dB at f, and its attenuation.
inline double GainDb(const std::vector<Stage>& stages, double f) {
  double db = 0.0;
  for (const Stage& stage : stages) db += 20.0 * std::log10(std::abs(StageResponse(stage, f)));
  return db;
}
inline double LossDb(const std::vector<Stage>& stages, double f) { return -GainDb(stages, f); }

// The gain far above every stage frequency (the high-frequency limit).
inline double HighFrequencyGainDb(const std::vector<Stage>& stages) {
  double fmax = 0.0;
  for (const Stage& stage : stages) fmax = std::max({fmax, stage.fo, stage.fn});
  return GainDb(stages, fmax * 1e7);
}

}  // namespace design_test
