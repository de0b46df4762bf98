#include "core/plot/Curves.h"

#include "core/numeric/FloatError.h"
#include "core/numeric/Fp.h"
#include "core/plot/Canvas.h"
#include "core/plot/Mask.h"
#include "core/plot/PlotView.h"
#include "core/plot/VectorSurface.h"
#include "core/response/Response.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int LegendRight = 5;  // swatches from W - 16 to W - 5
constexpr int LegendLeft = 16;
constexpr int LegendSpacing = 10;

// The curves of one redraw: the last drawn row of each, 0 = pen lifted.
// Entry 0 is the total, entry k stage k.
using LastRows = std::array<int, MaxStages + 1>;

// The curve drawn 2 pixels wide: the selected one, or the total when it is
// the only curve.
int WideCurve(const PlotView& view) {
  return view.mode == DisplayMode::Total ? 0 : view.selectedCurve;
}

// The curves' steps into plot column `column`, curve k (0 the total, k stage
// k) to row rows[k * rowStride], in its colour; a row outside the plot lifts
// the curve's pen.
CurveColumn CurvesInto(const PlotView& view, int column, const int* rows, int rowStride) {
  return {.x = column + PlotLeft,
          .rows = rows,
          .rowStride = rowStride,
          .colors = CurveColors.data(),
          .wide = WideCurve(view),
          .top = PlotTop,
          .bottom = view.plotHeight + PlotTop};
}

// Evaluates plot column i at f Hz and extends every curve by one column.
template <DrawingSurface S>
void PlotColumn(S& canvas, const PlotView& view, std::span<const PreparedStage> stages, int column,
                double f, LastRows& last) {
  double sum = 0.0;
  for (size_t i = 0; i < stages.size(); ++i) {
    const double v = StageValue(stages[i], f, view.amplitude);
    sum = fp::Add(sum, v);
    if (view.mode != DisplayMode::Total) {
      const int row = ValueToY(view, view.mode == DisplayMode::Cumulative ? sum : v);
      const int k = static_cast<int>(i) + 1;
      canvas.CurveSteps(CurvesInto(view, column, &row, 0), k, k + 1, last.data());
    }
  }
  // The total last, on top of the stage curves.
  const int row = ValueToY(view, sum);
  canvas.CurveSteps(CurvesInto(view, column, &row, 0), 0, 1, last.data());
}

// Columns computed together before they are drawn.
constexpr int ColumnBlock = StageSweepBlock;
using BlockRowTable = int[MaxStages + 1][ColumnBlock];

// The rows of every curve over a block of columns, stage by stage:
// rows[k][i] is the bitmap row of stage k's curve in column first + i, and
// rows[0][i] that of the total, with the values, sums and rounding PlotColumn
// uses. False when any of it would raise an arithmetic error; nothing is
// drawn then.
bool BlockRows(const PlotView& view, std::span<const PreparedStage> stages, int first, int count,
               BlockRowTable& rows) {
  double f[ColumnBlock];
  double v[ColumnBlock];
  double sum[ColumnBlock] = {};
  try {
    const RowMapping mapping = CurrentRowMapping(view);
    const ColumnFrequencies frequencyOf(view);
    for (int i = 0; i < count; ++i) f[i] = frequencyOf(first + i);
    // A short last block repeats its last frequency; those columns go unused.
    for (int i = count; i < ColumnBlock; ++i) f[i] = f[count - 1];
    // The sums are plain additions: the checked ones give the same numbers,
    // and a sum that leaves the finite numbers stays so up to the total, whose
    // row then refuses the block.
    for (size_t k = 0; k < stages.size(); ++k) {
      if (!StageValuesAt(stages[k], f, view.amplitude, v))
        for (int i = 0; i < count; ++i) v[i] = StageValue(stages[k], f[i], view.amplitude);
      for (int i = 0; i < count; ++i) sum[i] += v[i];
      if (view.mode != DisplayMode::Total &&
          !MapToRows(mapping, view.mode == DisplayMode::Cumulative ? sum : v, count, rows[k + 1]))
        return false;
    }
    if (!MapToRows(mapping, sum, count, rows[0])) return false;
  } catch (const FloatError&) {
    return false;
  }
  return true;
}

// PlotColumn's drawing with the rows already known.
template <DrawingSurface S>
void PlotColumnRows(S& canvas, const PlotView& view, int stageCount, int column,
                    const BlockRowTable& rows, int i, LastRows& last) {
  const CurveColumn curves = CurvesInto(view, column, &rows[0][i], ColumnBlock);
  if (view.mode != DisplayMode::Total) canvas.CurveSteps(curves, 1, stageCount + 1, last.data());
  canvas.CurveSteps(curves, 0, 1, last.data());
}

// Whether two views give the same frame, axes and title: the fields
// PrepareGraph draws from (the limits to the bit, the log switch, level or
// delay, the plot size). The display mode, the mask switch and the selected
// curve only change what is drawn on top.
bool SameBackground(const PlotView& a, const PlotView& b) {
  const auto same = [](double x, double y) {
    return std::bit_cast<quint64>(x) == std::bit_cast<quint64>(y);
  };
  return same(a.levelMin, b.levelMin) && same(a.levelMax, b.levelMax) &&
         same(a.delayMin, b.delayMin) && same(a.delayMax, b.delayMax) &&
         same(a.freqStart, b.freqStart) && same(a.freqEnd, b.freqEnd) && a.logScale == b.logScale &&
         a.amplitude == b.amplitude && a.plotWidth == b.plotWidth && a.plotHeight == b.plotHeight;
}

// PrepareGraph, or its picture from the background kept when the controls
// read the same and the title and bitmap size are the same. The background
// is recorded at the second redraw with the same axes, so that a redraw with
// new axes does no more than before. A redraw whose reading raised or said
// something is never kept, so those redraws always draw in full and raise
// and say it again. A surface that cannot draw a kept picture again (the
// vector one) draws the background anew every time.
template <DrawingSurface S>
void PrepareBackground(S& canvas, GraphState& graph, const ViewControls& controls,
                       const QString& fileName, const GraphMessageFn& showError) {
  GraphBackground& kept = graph.background;
  bool sameAxes = false;
  if (kept.drawn) {
    PlotView view = graph.view;
    try {
      ReadControls(controls, canvas.width(), canvas.height(), view);
      sameAxes = SameBackground(view, kept.view) && fileName == kept.fileName;
    } catch (...) {
    }
    if (sameAxes && kept.recorded && canvas.Replay(kept.sketch)) {
      graph.view = view;
      return;
    }
  }
  kept.drawn = false;
  bool said = false;
  PrepareGraph(canvas, graph.view, controls, fileName, [&](const QString& text) {
    said = true;
    if (showError) showError(text);
  });
  if (said) return;
  if (sameAxes) {
    kept.sketch = canvas.Record();
    kept.recorded = true;
  } else {
    kept.view = graph.view;
    kept.fileName = fileName;
    kept.sketch = {};
    kept.recorded = false;
  }
  kept.drawn = true;
}

}  // namespace

template <DrawingSurface S>
void DrawLegend(S& canvas, const PlotView& view, int count) {
  const int w = canvas.width();
  for (int i = 0; i <= MaxStages; ++i) {
    const bool present = i <= count;
    canvas.SetPenColor(present ? CurveColors[i] : ColorWhite);
    // Absent stages get a white swatch 2 pixels wide: nothing shows.
    canvas.SetPenWidth(i == view.selectedCurve || !present ? 2 : 1);
    const int y = PlotTop + LegendSpacing * i;
    canvas.MoveTo(w - LegendLeft, y);
    canvas.LineTo(w - LegendRight, y);
  }
  canvas.SetPenWidth(1);
}

double CurveValueAt(std::span<const PreparedStage> stages, const PlotView& view, double f) {
  const int n = static_cast<int>(stages.size());
  int first = 0;
  int count = n;
  if (view.selectedCurve > 0 && view.selectedCurve <= n) {
    if (view.mode == DisplayMode::Cumulative) {
      count = view.selectedCurve;
    } else if (view.mode == DisplayMode::Individual) {
      first = view.selectedCurve - 1;
      count = 1;
    }
  }
  return CascadeSum(stages.subspan(first, count), f, view.amplitude);
}

template <DrawingSurface S>
void RedrawGraph(S& canvas, GraphState& graph, const Filter& filter, const ViewControls& controls,
                 const QString& fileName, const GraphMessageFn& showError) {
  // The repaint removes any cross-hair of the readout.
  graph.crossHair.lineX = 0;
  graph.crossHair.lineY = 0;
  PrepareBackground(canvas, graph, controls, fileName, showError);
  PlotView& view = graph.view;
  const int n = std::min(filter.StageCount(), MaxStages);
  DrawLegend(canvas, view, n);
  // The mask lies on the background, under the curves.
  DrawMask(canvas, view, filter.header);
  graph.stages = PrepareStages(filter.stages);
  const std::span<const PreparedStage> stages(graph.stages.data(), static_cast<size_t>(n));
  // The curves column by column from the left edge. The rows of a block of
  // columns are computed first, a stage across all of them at a time, which
  // keeps the processor busy with many independent divisions instead of one
  // stage after the other; the drawing then takes the same steps as
  // PlotColumn. Should anything in the block raise, the block is drawn with
  // PlotColumn itself, which draws what comes before the error and raises the
  // same error at the same place.
  LastRows last{};
  BlockRowTable rows;
  for (int first = 0; first <= view.plotWidth; first += ColumnBlock) {
    const int count = std::min(ColumnBlock, view.plotWidth + 1 - first);
    if (BlockRows(view, stages, first, count, rows)) {
      for (int i = 0; i < count; ++i) PlotColumnRows(canvas, view, n, first + i, rows, i, last);
    } else {
      for (int i = first; i < first + count; ++i)
        PlotColumn(canvas, view, stages, i, XToFreq(view, i), last);
    }
  }
}

template void RedrawGraph(Canvas&, GraphState&, const Filter&, const ViewControls&, const QString&,
                          const GraphMessageFn&);
template void RedrawGraph(VectorSurface&, GraphState&, const Filter&, const ViewControls&,
                          const QString&, const GraphMessageFn&);
template void DrawLegend(Canvas&, const PlotView&, int);
template void DrawLegend(VectorSurface&, const PlotView&, int);
