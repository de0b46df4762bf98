#pragma once

#include "core/plot/AxisMap.h"

#include <QString>

#include <optional>

// Bitmap layout of the graph, from the image's width W and height H: plot
// column i (0 .. PlotWidth) is bitmap column PlotLeft + i, the plot rows run
// from PlotTop (upper limit) to PlotTop + PlotHeight (lower limit).
constexpr int PlotLeft = 50;
constexpr int PlotTop = 20;
constexpr int PlotWidthMargin = 70;   // PlotWidth = W - 70
constexpr int PlotHeightMargin = 50;  // PlotHeight = H - 50

enum class DisplayMode {
  Total,       // the total response only
  Cumulative,  // after each stage, and the total
  Individual,  // each stage alone, and the total
};

// What the user sets for the view: the six limit texts as typed, read with
// ParseEng at every redraw, and the switches. The defaults are the main
// window's at start-up.
struct ViewControls {
  QString levelMax = QStringLiteral("20");    // dB
  QString levelMin = QStringLiteral("-60");   // dB
  QString delayMax = QStringLiteral("10m");   // s
  QString delayMin = QStringLiteral("0");     // s
  QString freqEnd = QStringLiteral("10k");    // Hz at the right edge
  QString freqStart = QStringLiteral("100");  // Hz at the left edge
  bool amplitude = true;                      // level view in dB, else group delay in s
  bool logScale = true;                       // logarithmic frequency axis
  DisplayMode mode = DisplayMode::Cumulative;
  // The header's forbidden regions on the level view (表示 → 仕様マスク).
  bool mask = false;
};

// The view as the last redraw read it from the controls, on the plot area of
// the bitmap it drew, and the highlighted curve. The axis buttons, the
// readout and the automatic limits work on it.
struct PlotView {
  double levelMin = 0.0;   // dB
  double levelMax = 0.0;   // dB
  double delayMin = 0.0;   // seconds
  double delayMax = 0.0;   // seconds
  double freqStart = 0.0;  // Hz at the left edge of the plot
  double freqEnd = 0.0;    // Hz at the right edge
  bool logScale = false;
  bool amplitude = false;  // true: level in dB, false: group delay in s
  DisplayMode mode = DisplayMode::Total;
  bool mask = false;      // draw the header's forbidden regions in the level view
  int selectedCurve = 0;  // 0 = total, k = stage k
  int plotWidth = 0;      // W - 70
  int plotHeight = 0;     // H - 50
};

// The limits of the value axis in use: level or delay.
inline double ValueMin(const PlotView& view) {
  return view.amplitude ? view.levelMin : view.delayMin;
}
inline double ValueMax(const PlotView& view) {
  return view.amplitude ? view.levelMax : view.delayMax;
}

// Reads the controls into the view: the switches, and the limits with
// ParseEng. Reversed level or delay limits become the ordered pair of their
// negatives (20 and -60 give -20 and 60); frequency limits stay as they are.
// The selected curve is kept; the plot area follows the bitmap of w x h.
void ReadControls(const ViewControls& controls, int w, int h, PlotView& view);

// The maps every value <-> pixel of the plot goes through (FreqToX, XToFreq,
// ValueToY and the curves' rows are theirs).
// The frequency axis: freqStart .. freqEnd Hz over the plot columns
// 0 .. plotWidth, logarithmic or linear, in the Fraction order. Raises
// FloatError for a limit <= 0 on a logarithmic axis and for limits whose
// difference or ratio leaves the finite numbers.
AxisMap FrequencyMap(const PlotView& view);
// The value axis in use (level or delay), linear, in the Scale order:
// ValueMin .. ValueMax over plotHeight rows, counted upward from the bottom
// row. Raises FloatError for equal or NaN limits.
AxisMap ValueMap(const PlotView& view);

// Frequency in Hz of plot column i (0 = left edge, plotWidth = right edge);
// 0 when plotWidth <= 0. Raises FloatError on a logarithmic axis with a
// limit <= 0.
double XToFreq(const PlotView& view, int column);
// XToFreq for many columns of one view: the frequency map is made once, and
// every column gets the same number as from XToFreq. Making it raises what
// XToFreq raises for every column.
class ColumnFrequencies {
 public:
  explicit ColumnFrequencies(const PlotView& view);
  double operator()(int column) const { return map_ ? map_->ToValue(column) : 0.0; }

 private:
  std::optional<AxisMap> map_;  // FrequencyMap, none when plotWidth <= 0
};
// Plot column of f Hz, rounded half to even (add PlotLeft for the bitmap
// column). Raises FloatError for f or a limit <= 0 on a logarithmic axis and
// for equal limits.
int FreqToX(const PlotView& view, double f);
// Bitmap row of v (dB in the level view, seconds in the delay view), rounded
// half to even and not clipped to the plot. Raises FloatError for equal
// limits and for a NaN or infinite row.
int ValueToY(const PlotView& view, double v);

// ValueToY for many values with the same limits: the mapping of the current
// limits and plot height, which raises for equal or NaN limits, then the rows
// of the values.
struct RowMapping {
  AxisMap values;  // ValueMap: rows upward from the bottom row
  double bottom;   // bitmap row of the lower limit
};
RowMapping CurrentRowMapping(const PlotView& view);
// ValueToY's rows of v[0 .. count-1] into rows[0 .. count-1]; false, with
// rows not to be used, when ValueToY would raise for any of them.
bool MapToRows(const RowMapping& mapping, const double* v, int count, int* rows);
// 1-2-5 grid step giving more than 4 and at most 10 steps over a positive
// span. GridStep(0) raises a division by zero.
double GridStep(double span);
// Step in Hz of the logarithmic frequency buttons for the limits
// (upper, lower): the power of ten at or below `lower` when the range spans a
// decade, else the power of ten giving 10 to 100 steps over the range.
double LogFreqStep(double upper, double lower);

// 10 raised to |exponent| by repeated multiplication; inverted for a negative
// exponent when `invert` is set.
double PowerOfTen(int exponent, bool invert);
