// Time of a full redraw of the standard 766 x 434 graph with 30 stages in
// each display mode.

#include "BenchSupport.h"
#include "core/document/Filter.h"
#include "core/plot/Canvas.h"
#include "core/plot/Curves.h"
#include "core/plot/GraphState.h"
#include "core/plot/PlotView.h"

#include <benchmark/benchmark.h>

namespace {

// Redraws in the display mode of the benchmark's argument, all with the same
// axes or, with newAxes, each with other axes than the one before (the lower
// level limit alternates), so that each draws its frame, axes and title.
void Redraws(benchmark::State& state, bool newAxes) {
  EnsureGuiApplication();
  const Filter filter = ThirtyStageFilter();
  GraphState graph;
  Canvas canvas(766, 434);
  ViewControls controls;
  controls.mode = static_cast<DisplayMode>(state.range(0));
  controls.levelMin = QStringLiteral("-200");
  bool lower = true;
  for (auto _ : state) {
    if (newAxes) {
      lower = !lower;
      controls.levelMin = lower ? QStringLiteral("-200") : QStringLiteral("-199");
    }
    RedrawGraph(canvas, graph, filter, controls, QStringLiteral("/tmp/bench.csv"));
    benchmark::DoNotOptimize(canvas.PixelAt(400, 200));
  }
}

void BM_RedrawGraph(benchmark::State& state) { Redraws(state, false); }
void BM_RedrawGraphNewAxes(benchmark::State& state) { Redraws(state, true); }

}  // namespace

BENCHMARK(BM_RedrawGraph)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawGraphNewAxes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

namespace {

// The frame, axes and title alone, as every redraw starts.
void BM_PrepareGraph(benchmark::State& state) {
  EnsureGuiApplication();
  PlotView view;
  Canvas canvas(766, 434);
  const ViewControls controls;
  for (auto _ : state) {
    PrepareGraph(canvas, view, controls, QStringLiteral("/tmp/bench.csv"));
    benchmark::DoNotOptimize(canvas.PixelAt(400, 200));
  }
}

}  // namespace

BENCHMARK(BM_PrepareGraph)->Unit(benchmark::kMicrosecond);
