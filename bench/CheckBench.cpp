#include "core/check/Check.h"
#include "core/check/Margins.h"
#include "core/check/Requirements.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/response/Response.h"

#include <benchmark/benchmark.h>

namespace {

// A 30-stage design whose header states complete requirements: arg 0 a
// Chebyshev LPF of order 60 (thirty ripples in the pass band), 1 an
// elliptic BPF of order 30.
Filter CheckedFilter(int which) {
  const bool bandPass = which == 1;
  const DesignHeader header{bandPass ? 4 : 2, bandPass ? 3 : 1, 1000.0, 200.0, 0.5, 100.0, 1.5};
  const design::Approximation approx =
      bandPass ? design::Approximation::Elliptic : design::Approximation::Chebyshev;
  const design::DesignForm form =
      bandPass ? design::DesignForm::BandPass : design::DesignForm::LowPass;
  return DesignedFilter(header,
                        design::Design(RequestOf(header, approx, form, design::MaxOrder(form))));
}

// The whole check and both report texts, over the range a fitted view shows.
void BM_CheckReport(benchmark::State& state) {
  const Filter filter = CheckedFilter(int(state.range(0)));
  if (filter.StageCount() != 30) state.SkipWithError("the design has no 30 stages");
  for (auto _ : state) {
    const CheckReport report = CheckFilter(filter, 10.0, 100e3);
    std::string lines = ReportLines(report);
    QString message = ReportMessage(report);
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(message);
  }
}
BENCHMARK(BM_CheckReport)->ArgName("filter")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The quick margin check of the same filters, as a tolerance analysis runs it
// thousands of times: the stages prepared and both margins.
void BM_QuickMargins(benchmark::State& state) {
  const Filter filter = CheckedFilter(int(state.range(0)));
  if (filter.StageCount() != 30) state.SkipWithError("the design has no 30 stages");
  const std::optional<Requirements> requirements = RequirementsOf(filter.header);
  if (!requirements) state.SkipWithError("the header states no requirements");
  for (auto _ : state) {
    const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
    const BandMargins margins = MarginsOf(stages, requirements->passBands, requirements->stopBands,
                                          requirements->ap, requirements->as);
    benchmark::DoNotOptimize(margins);
  }
}
BENCHMARK(BM_QuickMargins)->ArgName("filter")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
