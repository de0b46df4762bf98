#pragma once

#include "core/check/Requirements.h"
#include "core/circuit/Realise.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

// Tolerance analysis of a realised cascade: every resistor and capacitor
// drawn independently within its tolerance, trial after trial, each trial's
// as-built filter judged against the header's requirements by the quick
// margin check (Margins.h).
//
// With a real op-amp model a trial's margins also take its circuits'
// response with the model, at the trial's own worst pass-band and least
// stop-band frequencies, at the ends of each band searched and at every
// local extreme of the nominal circuits' response with the model (found
// once on a grid of 2000 points a band): the op-amps move the extremes,
// and these are where they go. The envelope adds to each trial's as-built
// level the op-amp's share at the nominal parts (the dB between the model
// and ideal op-amps), which a part's tolerance changes only a little.

enum class Distribution {
  Uniform,  // uniformly within +- the tolerance
  Gauss,    // normal, sigma = tolerance / 3
};

struct Tolerances {
  double resistor = 0.01;  // relative, 0.01 for 1 %
  double capacitor = 0.05;
  Distribution distribution = Distribution::Uniform;
};

constexpr int MaxTrials = 10'000'000;

struct MonteCarloSettings {
  int trials = 1000;
  std::uint64_t seed = 1;
  Tolerances tolerances;
  OpAmpModel opAmp;
};

// What holding one part at its nominal value would give back: the share of
// trials it alone would turn from failing to passing, estimated from the
// nominal margins' sensitivity to the part.
struct PartCost {
  int stage = 0;  // index in the cascade
  int slot = 0;
  double yield = 0.0;
};

// The total level in dB at each frequency asked for over the trials: its
// least and greatest, and its 5 % and 95 % levels (estimated as the trials
// go, by the P-square algorithm of Boost.Accumulators).
struct Envelope {
  std::vector<double> minDb;
  std::vector<double> maxDb;
  std::vector<double> p5Db;
  std::vector<double> p95Db;
};

struct MonteCarloResult {
  int trials = 0;
  int met = 0;  // trials that meet the requirements (none without them)
  double Yield() const { return trials > 0 ? double(met) / trials : 0.0; }
  std::vector<PartCost> costs;  // the parts that cost yield, the costliest first
  Envelope envelope;
};

// Draws the part values of one trial, stage by stage and slot by slot
// (fitted parts only), from the generator: std::mt19937_64, whose sequence
// the C++ standard fixes, seeded with the seed, each uniform number the
// top 53 bits of one output, each normal one by Box-Muller from two.
void DrawTrialValues(std::span<const StageCircuit> nominal, const Tolerances& tolerances,
                     std::mt19937_64& generator, std::vector<PartValues>& values);

// Runs the trials. `requirements` null: no yield (met stays 0, no costs).
// The envelope is computed at `frequencies` (none when empty).
MonteCarloResult RunMonteCarlo(std::span<const StageCircuit> nominal,
                               const Requirements* requirements, const MonteCarloSettings& settings,
                               std::span<const double> frequencies);
