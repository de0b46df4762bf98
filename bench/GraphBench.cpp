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

void BM_RedrawGraph(benchmark::State& state) {
  EnsureGuiApplication();
  const Filter filter = ThirtyStageFilter();
  GraphState graph;
  Canvas canvas(766, 434);
  ViewControls controls;
  controls.mode = static_cast<DisplayMode>(state.range(0));
  controls.levelMin = QStringLiteral("-200");
  for (auto _ : state) {
    RedrawGraph(canvas, graph, filter, controls, QStringLiteral("/tmp/bench.csv"));
    benchmark::DoNotOptimize(canvas.PixelAt(400, 200));
  }
}

}  // namespace

BENCHMARK(BM_RedrawGraph)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

namespace {

// The same redraws when every one has new axes (the lower level limit
// alternates), so that each draws its frame, axes and title and keeps them.
void BM_RedrawGraphNewAxes(benchmark::State& state) {
  EnsureGuiApplication();
  const Filter filter = ThirtyStageFilter();
  GraphState graph;
  Canvas canvas(766, 434);
  ViewControls controls;
  controls.mode = static_cast<DisplayMode>(state.range(0));
  bool lower = false;
  for (auto _ : state) {
    lower = !lower;
    controls.levelMin = lower ? QStringLiteral("-200") : QStringLiteral("-199");
    RedrawGraph(canvas, graph, filter, controls, QStringLiteral("/tmp/bench.csv"));
    benchmark::DoNotOptimize(canvas.PixelAt(400, 200));
  }
}

}  // namespace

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
