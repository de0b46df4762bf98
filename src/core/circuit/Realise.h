#pragma once

#include "core/circuit/Nodal.h"
#include "core/circuit/Topology.h"

#include <complex>
#include <span>
#include <string>
#include <vector>

// A filter's stages as circuits that can be built: each stage realised by a
// topology (Topology.h), its capacitors from their series, its resistors
// computed, rounded to their series, then the neighbouring values of the
// series searched for the parts that bring fo, Q, fn and H closest to the
// stage. As built, every stage is what its parts make of it (Analyse), and
// the cascade is a Filter like any other.

struct CircuitSettings {
  double impedance = 10e3;  // ohms, within MinImpedance..MaxImpedance
  PartSeries resistors = PartSeries::E96;
  PartSeries capacitors = PartSeries::E12;
};

constexpr double MinImpedance = 100.0;
constexpr double MaxImpedance = 1e6;

struct StageCircuit {
  const Topology* topology = nullptr;
  int code = 0;
  Stage ideal;  // the stage asked for
  PartValues values{};
  BuiltStage built;  // what the parts make, ideal op-amps
};

struct StageRealisation {
  StageCircuit circuit;
  std::string error;  // Japanese; empty when realised
  bool ok() const { return error.empty(); }
};

// The largest error of a gain that the capacitors alone set.
constexpr double MaxCapacitorGainError = 0.01;

// Realises one stage with the topology given, or the default one for
// nullptr. Refuses (error) a stage no circuit realises, a topology that
// does not fit the stage type or cannot realise it, and a gain that only
// capacitors set which their series misses by more than
// MaxCapacitorGainError, with the reason.
StageRealisation RealiseStage(const Stage& stage, const Topology* topology,
                              const CircuitSettings& settings);

// The same circuit with other values: its as-built stage recomputed.
void SetValues(StageCircuit& circuit, const PartValues& values);

// The as-built cascade: each stage's as-built H (magnitude), fo, Q, fn.
std::vector<Stage> BuiltStages(std::span<const StageCircuit> circuits);

// Whether a stage's circuit inverts: the sign of its response, ideal
// op-amps, where its gain is H (in the pass band, at fo for a band-pass,
// away from the notch).
bool Inverting(const StageCircuit& circuit);

// Vout / Vin of a stage's circuit at f Hz with the op-amp model, solved from
// its node equations.
std::complex<double> StageResponse(const StageCircuit& circuit, double f, const OpAmpModel& model);
// The same with 1 / A(j 2 pi f) given (0 for ideal op-amps), for sweeps that
// share it between stages.
std::complex<double> StageResponseWith(const StageCircuit& circuit, double f,
                                       std::complex<double> inverseGain);
// The same circuit with other part values (a Monte Carlo trial's).
std::complex<double> StageResponseWith(const StageCircuit& circuit, const PartValues& values,
                                       double f, std::complex<double> inverseGain);
// 1 / A(j 2 pi f) of the model; 0 for ideal op-amps.
std::complex<double> InverseGain(const OpAmpModel& model, double f);

// The cascade as one netlist: the source at node "in", stage k's output at
// node "s<k>", stage k's other nodes "n<k>_<local>"; the parts in stage
// order, each stage's in its slots' order, so that the deck's references
// (R1, R2 .. C1 ..) follow from it.
struct CascadeNet {
  Netlist net;
  std::vector<int> stageOutputs;  // node of each stage's output
  // The reference of each stage's fitted parts, by slot ("" for a slot left
  // out).
  std::vector<std::vector<std::string>> references;
};
CascadeNet BuildCascade(std::span<const StageCircuit> circuits);

// The GBW an op-amp needs for the stage's circuit to stay within
// GbwAccuracyDb of its response with ideal op-amps from fmin to fmax,
// wherever that response is no more than 40 dB below |H|. The op-amp's
// gain is GBW / f, unlimited at DC, so that the figure is the bandwidth's
// alone (a finite A0 moves a sharp notch's flanks by more than that on its
// own): judged on 2000 points in log f, at the edges of the part that
// counts (around a notch too, however narrow) and at the peak of the deviation near every point
// where it comes within half the accuracy; found by bisection to 0.1 %. Infinity when even 1e12 Hz
// is not enough.
constexpr double GbwAccuracyDb = 0.1;
double GbwRequired(const StageCircuit& circuit, double fmin, double fmax);
// The rule of thumb 100 |H| Q fo (fo for a first-order stage).
double GbwRuleOfThumb(const Stage& stage);

// The sensitivity S = (x / y) dy/dx of the as-built fo, Q, fn and H to each
// fitted part (central differences of the closed forms). NaN for a
// quantity the stage type does not have.
struct PartSensitivity {
  int slot = 0;
  double fo = 0.0;
  double q = 0.0;
  double fn = 0.0;
  double h = 0.0;
};
std::vector<PartSensitivity> Sensitivities(const StageCircuit& circuit);

// A part value as text with an SI prefix and up to `digits` significant
// figures, trailing zeros dropped: 12.1k, 4.7n, 100, 1M.
std::string PartValueText(double value, int digits = 6);
