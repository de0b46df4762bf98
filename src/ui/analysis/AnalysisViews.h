#pragma once

#include "core/document/Filter.h"
#include "core/plot/PlotView.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class QCustomPlot;

// What the analysis window draws, as values: the views it lists and the
// overlays it lays over them. A view turns the filter into named curves over
// an x range at a given number of points; the window draws them, names them in
// the legend and lets the user toggle them. Phase, step and impulse responses
// and the pole-zero map are further views; a comparison file, as-built curves
// and a tolerance envelope are further overlays.

// One curve: points in plot coordinates (x rising), its name in the legend and
// its colour. NaN values break the line.
struct AnalysisCurve {
  QString name;
  QColor color;
  std::vector<double> x;
  std::vector<double> y;
  bool dashed = false;   // overlays drawn over the filter's own curves
  bool markers = false;  // points without a line (a pole-zero map)
};

// The x range a view is computed over: from `low` to `high` (low < high),
// logarithmic when `log` (then low > 0), at `points` points (>= 2).
struct AnalysisRange {
  double low = 0.0;
  double high = 0.0;
  bool log = false;
  int points = 2;
};

// The value ranges a view fits to at first and after Home.
struct AnalysisLimits {
  double xLow = 0.0;
  double xHigh = 0.0;
  double yLow = 0.0;
  double yHigh = 0.0;
};

class AnalysisView {
 public:
  virtual ~AnalysisView() = default;
  // Its name in the window's view list.
  virtual QString Name() const = 0;
  virtual QString XTitle() const = 0;
  virtual QString YTitle() const = 0;
  // Whether the x axis is frequency, which may be shown logarithmic.
  virtual bool FrequencyAxis() const = 0;
  // The curves of the filter in the display mode over the range. Never
  // raises: a point that cannot be evaluated is NaN.
  virtual std::vector<AnalysisCurve> Curves(const Filter& filter, DisplayMode mode,
                                            const AnalysisRange& range) const = 0;
  // The limits shown at first and after Home, from the workspace's controls
  // (the main window's axis limits, read, never written).
  virtual AnalysisLimits FitLimits(const Filter& filter, const ViewControls& controls) const = 0;
};

// Amplitude in dB or group delay in s against frequency.
std::unique_ptr<AnalysisView> MakeFrequencyView(bool amplitude);

// Something drawn under or over a view's curves that is not one of them.
class AnalysisOverlay {
 public:
  virtual ~AnalysisOverlay() = default;
  virtual QString Name() const = 0;
  // Whether it belongs on the view.
  virtual bool Shows(const AnalysisView& view) const = 0;
  // Adds its items to the plot for the visible range; the window clears the
  // plot's items before every redraw.
  virtual void Draw(QCustomPlot& plot, const Filter& filter) const = 0;
};

// The header's forbidden regions on the amplitude view.
std::unique_ptr<AnalysisOverlay> MakeMaskOverlay();

// The legend name of stage k (from 1): "段k: 2nd-Ord LPF fo=1 kHz Q=0.707".
QString StageCurveName(const Stage& stage, int k);
// The name of the total curve.
QString TotalCurveName();
