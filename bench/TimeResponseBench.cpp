#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/response/Response.h"
#include "core/response/TimeResponse.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The analysis window's step response: 2000 times over the default span.
constexpr int StepPoints = 2000;

// Thirty stages: 0 every listed type in turn (ThirtyStageFilter: 60 poles,
// a mix of orders), 1 a Chebyshev LPF of order 60 (Q up to about 100, the
// longest settling).
std::vector<PreparedStage> Stages(int which) {
  if (which == 0) return PrepareStages(ThirtyStageFilter().stages);
  const DesignHeader header{2, 1, 1000.0, 0.0, 0.5, 100.0, 1.5};
  return PrepareStages(
      DesignedFilter(header, design::Design(RequestOf(header, design::Approximation::Chebyshev,
                                                      design::DesignForm::LowPass, 60)))
          .stages);
}

// The step response of the cascade and its 30 nodes at 2000 times, exact
// (the transition matrix and the recursion).
void BM_StepResponse(benchmark::State& state) {
  const std::vector<PreparedStage> stages = Stages(int(state.range(0)));
  if (stages.size() != 30) state.SkipWithError("no 30 stages");
  const double span = DefaultTimeSpan(stages);
  for (auto _ : state) {
    TimeResponse r = ComputeTimeResponse(stages, TimeInput::Step, StepPoints, span);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StepResponse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
