#include "core/check/Requirements.h"
#include "core/circuit/MonteCarlo.h"
#include "core/circuit/Realise.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Thirty-stage designs: 0 a Chebyshev LPF of order 60 (Q from 0.5 to
// about 100, Sallen-Key and state-variable circuits), 1 a Butterworth LPF
// of order 60, 2 an elliptic BPF of order 30 (notches and band-passes).
Filter ThirtyStages(int which = 0) {
  if (which == 2) {
    const DesignHeader header{4, 3, 1000.0, 200.0, 0.5, 100.0, 1.5};
    return DesignedFilter(header, design::Design(RequestOf(header, design::Approximation::Elliptic,
                                                           design::DesignForm::BandPass, 30)));
  }
  const DesignHeader header{which == 1 ? 1 : 2, 1, 1000.0, 0.0, which == 1 ? 3.5 : 0.5, 100.0, 1.5};
  return DesignedFilter(header,
                        design::Design(RequestOf(header,
                                                 which == 1 ? design::Approximation::Butterworth
                                                            : design::Approximation::Chebyshev,
                                                 design::DesignForm::LowPass, 60)));
}

std::vector<StageCircuit> Realised(const Filter& filter) {
  std::vector<StageCircuit> circuits;
  for (const Stage& s : filter.stages) circuits.push_back(RealiseStage(s, nullptr, {}).circuit);
  return circuits;
}

// Every stage realised: capacitors chosen, resistors computed and rounded,
// the neighbouring values searched.
void BM_RealiseStages(benchmark::State& state) {
  const Filter filter = ThirtyStages();
  if (filter.StageCount() != 30) state.SkipWithError("the design has no 30 stages");
  for (auto _ : state) {
    for (const Stage& s : filter.stages) {
      StageRealisation r = RealiseStage(s, nullptr, {});
      if (!r.ok()) state.SkipWithError(r.error.c_str());
      benchmark::DoNotOptimize(r);
    }
  }
}
BENCHMARK(BM_RealiseStages)->Unit(benchmark::kMicrosecond);

// The circuits' response with a single-pole op-amp at the graph's 697
// frequencies, in dB.
void BM_OpAmpResponse(benchmark::State& state) {
  const std::vector<StageCircuit> circuits = Realised(ThirtyStages());
  const OpAmpModel model{false, 1e5, 10e6};
  std::vector<double> fs(697);
  for (std::size_t i = 0; i < fs.size(); ++i) fs[i] = 10.0 * std::pow(1e4, double(i) / 696);
  std::vector<double> db(fs.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < fs.size(); ++i) {
      const std::complex<double> e = InverseGain(model, fs[i]);
      std::complex<double> h = 1.0;
      for (const StageCircuit& c : circuits) h *= StageResponseWith(c, fs[i], e);
      db[i] = 20.0 * std::log10(std::abs(h));
    }
    benchmark::DoNotOptimize(db.data());
  }
}
BENCHMARK(BM_OpAmpResponse)->Unit(benchmark::kMicrosecond);

// 10,000 trials with the yield against the header (R 1 %, C 5 %).
void BM_MonteCarloYield(benchmark::State& state) {
  const Filter filter = ThirtyStages(int(state.range(0)));
  const std::vector<StageCircuit> circuits = Realised(filter);
  const std::optional<Requirements> requirements = RequirementsOf(filter.header);
  MonteCarloSettings settings;
  settings.trials = 10000;
  settings.opAmp = {false, 1e5, 100e6};
  for (auto _ : state) {
    const MonteCarloResult r = RunMonteCarlo(circuits, &*requirements, settings, {});
    benchmark::DoNotOptimize(r);
    // A label, not a counter: the CSV report wants the same counters in
    // every benchmark.
    state.SetLabel("yield " + std::to_string(r.Yield()));
  }
}
BENCHMARK(BM_MonteCarloYield)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
