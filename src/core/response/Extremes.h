#pragma once

#include "core/document/StageTypes.h"

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

// The extremes of a cascade's total level (dB) or group delay (s) over a
// range of frequencies, all of them. The total is smooth in u = ln f but at
// the zeros of TZF stages (notches), so between the notches its extremes are
// the roots of its slope in u, which the stage types give in closed form.
//
// The slope is looked at on a grid in u whose spacing follows the stages: a
// fixed share of the distance to the nearest resonance, and never more than a
// share of that resonance's width 1 / (2 Q). Within such a step the slope is
// nearly a parabola, so a root shows either as a change of sign between two
// grid points or, for two roots close together, as a dip of |slope| towards 0
// at a grid point, where the slope's own extreme is sought. Each root is then
// solved until the total across its bracket is held to 1e-13. Near a notch the notch's own slope,
// 1 / |u - un| and more, outweighs every other stage's, so no extreme lies
// within the short distance of it that the grid leaves out.

// The total at one frequency.
struct ValueAt {
  double frequencyHz = 0.0;
  double value = 0.0;
};

// The search over [low, high] Hz (0 < low <= high, finite) for a run of
// stages: the grid is built once, for every stage given; the turning points
// can then be had for the first k stages, k = 1, 2, ... one after another at
// the cost of one more stage each. Values come from CascadeSum, which raises
// FloatError for a stage that cannot be evaluated.
class ExtremeSearch {
 public:
  ExtremeSearch(std::span<const PreparedStage> stages, double low, double high, bool amplitude);

  // The highest and the lowest of the total of the first `count` stages
  // over the range, with where they are (NaN without a grid).
  ValueAt Highest(std::size_t count) { return Best(count, true); }
  ValueAt Lowest(std::size_t count) { return Best(count, false); }
  // The frequencies, rising, where that total crosses `level` (or touches
  // it).
  std::vector<double> Crossings(std::size_t count, double level);

 private:
  // The total over the range as points rising in frequency: the two ends,
  // every notch and the turning points in between. With all the turning
  // points it is a chain: between neighbours the total rises or falls
  // steadily, so its extremes and crossings are found from the points.
  using TurningPoints = std::vector<ValueAt>;
  // Which turning points to find: the maxima serve a highest value, the
  // minima a lowest, both the crossings of a level.
  enum class Turns { Both, Maxima, Minima };

  struct Notch {
    double u = 0.0;
    std::size_t stage = 0;
  };

  // Where a stage lies in u: its resonance and its notch (NaN for none).
  struct StagePlace {
    int order = 0;
    double q = 0.0;  // |Q|
    double uo = std::numeric_limits<double>::quiet_NaN();
    double un = std::numeric_limits<double>::quiet_NaN();
  };
  static double NotchReach(const std::vector<StagePlace>& places, const Notch& notch);
  double SlopeAt(std::size_t count, double u) const;
  TurningPoints Points(std::size_t count);
  std::vector<double> TurningFrequencies(std::size_t count, Turns turns);
  ValueAt Best(std::size_t count, bool highest);
  // The total in one product of squared gains and one logarithm: the value
  // to within rounding.
  double QuickValueOf(std::size_t count, double f) const;
  double ValueOf(std::size_t count, double f) const;
  void AddStageSlopes(std::size_t k);

  std::span<const PreparedStage> stages_;
  bool amplitude_ = true;
  std::vector<double> perFo_;  // 1 / fo of each stage
  std::vector<double> u_;      // the grid in ln f, rising
  std::vector<double> f_;      // its frequencies; the ends and notches exactly
  std::vector<Notch> notches_;
  std::vector<std::size_t> notchIndex_;  // the grid index of each notch
  std::vector<double> slope_;            // the summed slopes of the first counted_ stages
  std::size_t counted_ = 0;
};
