/*
 * Turns ideal filter stages into op-amp circuits with part values and answers questions about
 * those circuits. RealiseStage checks a stage, lets its topology design the parts, rounds the
 * resistors to their series and then steps them along it while the stage the topology analyses
 * from them comes closer to the one asked for. SetValues stores the values together with that
 * analysis, which BuiltStages, Inverting, Sensitivities and GbwRequired read afterwards. The
 * response functions hand the op-amp model to the topology as its inverse gain, which is 0 for the
 * ideal one. BuildCascade chains the stages into one Netlist, each output driving the next stage,
 * with references R1.., C1.. counted across the cascade.
 */
#include "core/circuit/Realise.h"

#include "core/document/Codes.h"
#include "core/document/StageTypes.h"

#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace {

using Complex = std::complex<double>;

constexpr double TwoPi = 6.283185307179586;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// NaN fails both comparisons, so it counts as not positive.
bool PositiveFinite(double x) { return x > 0.0 && x < Infinity; }

bool IsSecondOrder(int code) { return StageOrder(code) == 2; }
bool IsTzf(int code) { return code == stagetypes::SecondOrderTzf::info.code; }

// How far a built stage is from the stage asked for: the squares of the
// relative errors of fo, Q (second order), fn (notch) and |H|, and of the
// numerator's mismatch.
double Distance(const Stage& ideal, const BuiltStage& built) {
  const int code = CodeOfCell(ideal.type);
  const auto sq = [](double built, double ideal) {
    // A ratio that is zero, negative, infinite or NaN gives a non-finite log, and the term becomes
    // infinite so that such values never win; built 1.01 against ideal 1 gives log 0.00995 and a
    // term of about 9.9e-5.
    const double e = std::log(built / ideal);
    return std::isfinite(e) ? e * e : Infinity;
  };
  double d = sq(built.stage.fo, ideal.fo) + sq(built.stage.h, std::abs(ideal.h)) +
             built.mismatch * built.mismatch;
  // A built Q of zero or below makes the distance infinite.
  if (IsSecondOrder(code)) d += built.stage.q > 0.0 ? sq(built.stage.q, ideal.q) : Infinity;
  if (IsTzf(code)) d += sq(built.stage.fn, ideal.fn);
  return d;
}

// Zero passes; only negative, NaN and infinite values are refused.
bool ValuesUsable(const Topology& topology, const PartValues& values) {
  for (std::size_t j = 0; j < topology.parts.size(); ++j)
    if (!(values[j] >= 0.0 && values[j] < Infinity)) return false;
  return true;
}

std::string Text(const char* format, double value) {
  // snprintf cuts the text at 159 characters.
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The stage's reference frequency for the sign of its gain: where its gain
// is H.
double ReferenceFrequency(const Stage& stage) {
  // High-pass types are taken four decades above fo (fo 1 kHz gives 10 MHz), the band-pass at fo,
  // a notch with fn not above fo like a high-pass, and every other type four decades below fo.
  const int code = CodeOfCell(stage.type);
  if (code == stagetypes::FirstOrderHpf::info.code || code == stagetypes::SecondOrderHpf::info.code)
    return stage.fo * 1e4;
  if (code == stagetypes::SecondOrderBpf::info.code) return stage.fo;
  if (IsTzf(code) && !(stage.fn > stage.fo)) return stage.fo * 1e4;
  return stage.fo * 1e-4;
}

}  // namespace

StageRealisation RealiseStage(const Stage& stage, const Topology* topology,
                              const CircuitSettings& settings) {
  StageRealisation result;
  const int code = CodeOfCell(stage.type);
  const StageTypeInfo* info = FindStageType(code);
  // The checks go from the stage type to its numbers, then to the topology and its own refusal;
  // the first that fails returns with the error text and an empty circuit.
  if (info == nullptr) {
    result.error = "段の形式が回路にできるものではありません";
    return result;
  }
  if (!PositiveFinite(stage.fo) || !PositiveFinite(std::abs(stage.h)) ||
      (info->usesQ && !PositiveFinite(stage.q)) || (info->usesFn && !PositiveFinite(stage.fn))) {
    result.error = std::string(info->text) + " の段は fo" + (info->usesQ ? "、Q" : "") +
                   (info->usesFn ? "、fn" : "") +
                   " と H が 0 でない正の数でなければ回路にできません";
    return result;
  }
  // A null topology means the stage's default one; that may be null too, which the next check
  // refuses.
  if (topology == nullptr) topology = DefaultTopology(stage);
  if (topology == nullptr || !topology->fits(code)) {
    result.error = std::string(info->text) + " の段に使える回路は " + TopologyNames(code) + " です";
    return result;
  }
  if (std::string why = topology->refusal(stage); !why.empty()) {
    result.error = std::move(why);
    return result;
  }

  StageCircuit& circuit = result.circuit;
  circuit.topology = topology;
  circuit.code = code;
  circuit.ideal = stage;
  // Only the resistors are rounded here; the capacitors keep the values design gave for the
  // capacitor series.
  PartValues values = topology->design(stage, {settings.impedance, settings.capacitors});
  const std::span<const PartSlot> partSlots = topology->parts;
  for (std::size_t j = 0; j < partSlots.size(); ++j)
    if (partSlots[j].kind == PartKind::Resistor && Fitted(values[j]))
      values[j] = NearestInSeries(settings.resistors, values[j]);
  // Design can give infinite or NaN values for frequencies or Q far out of range; they are refused
  // before any analysis of them.
  if (!ValuesUsable(*topology, values)) {
    result.error = "部品の値を計算できません (周波数や Q が倍精度の数の範囲を外れます)";
    return result;
  }

  // The neighbours: one resistor at a time a step up or down its series,
  // kept while the stage comes closer, until no step helps. The capacitors
  // stay as chosen: a step of their coarse series moves a stage further
  // than the resistors computed for them can follow one at a time.
  double best = Distance(stage, topology->analyse(code, values));
  // Each pass tries a step down and a step up on each fitted resistor and keeps a better one at
  // once, so later tries start from it; the loop ends after a pass with no gain or after 100
  // passes.
  for (int pass = 0; pass < 100; ++pass) {
    bool moved = false;
    for (std::size_t j = 0; j < partSlots.size(); ++j) {
      if (!Fitted(values[j]) || partSlots[j].kind != PartKind::Resistor) continue;
      const PartSeries series = settings.resistors;
      // With Exact resistors nothing moves, and the first pass ends the loop.
      if (series == PartSeries::Exact) continue;
      for (const int step : {-1, 1}) {
        PartValues trial = values;
        trial[j] = StepInSeries(series, values[j], step);
        const double d = Distance(stage, topology->analyse(code, trial));
        if (d < best) {
          best = d;
          values = trial;
          moved = true;
        }
      }
    }
    if (!moved) break;
  }
  // SetValues refreshes circuit.built, which the checks below read.
  SetValues(circuit, values);
  const Stage& b = circuit.built.stage;
  // A gain that only capacitors set (the multiple-feedback high-pass's
  // C1 / C2) is as good as the capacitor series: refused beyond 1 %.
  const double gainError = std::abs(b.h / std::abs(stage.h) - 1.0);
  if (gainError > MaxCapacitorGainError) {
    bool resistorsSetIt = false;
    // Resistors set the gain when the log-log sensitivity of H to any resistor exceeds 1e-6 in
    // size; only when none does is the stage refused.
    for (const PartSensitivity& s : Sensitivities(circuit))
      resistorsSetIt |=
          partSlots[std::size_t(s.slot)].kind == PartKind::Resistor && std::abs(s.h) > 1e-6;
    if (!resistorsSetIt) {
      result.error =
          "H = " + Text("%.6g", std::abs(stage.h)) + " はコンデンサの比で決まり、" +
          std::string(PartSeriesText(settings.capacitors)) + " の値では誤差 " +
          Text("%.3g", gainError * 100.0) +
          "% になります (1% まで)。--c-series を細かくするか、ほかの回路を使ってください";
      return result;
    }
  }
  // The built fo and H, and Q where the type uses it, must be positive and finite.
  if (!PositiveFinite(b.fo) || !PositiveFinite(b.h) || (info->usesQ && !PositiveFinite(b.q))) {
    result.error = "部品の値では段を作れません (" + std::string(topology->id) + ")";
    return result;
  }
  return result;
}

void SetValues(StageCircuit& circuit, const PartValues& values) {
  circuit.values = values;
  circuit.built = circuit.topology->analyse(circuit.code, values);
}

std::vector<Stage> BuiltStages(std::span<const StageCircuit> circuits) {
  std::vector<Stage> stages;
  stages.reserve(circuits.size());
  for (const StageCircuit& c : circuits) stages.push_back(c.built.stage);
  return stages;
}

bool Inverting(const StageCircuit& circuit) {
  // The sign is read with ideal op-amps at the frequency where the stage's gain is H.
  return StageResponseWith(circuit, ReferenceFrequency(circuit.ideal), 0.0).real() < 0.0;
}

std::complex<double> InverseGain(const OpAmpModel& model, double f) {
  // 1 / A of the single-pole model is 1/a0 + j f/GBW: a0 1e5, GBW 1 MHz and f 1 kHz give 1e-5 +
  // 1e-3 j.
  if (model.ideal) return 0.0;
  return Complex(1.0 / model.a0, f / model.gbwHz);
}

std::complex<double> StageResponseWith(const StageCircuit& circuit, double f,
                                       std::complex<double> inverseGain) {
  return StageResponseWith(circuit, circuit.values, f, inverseGain);
}

std::complex<double> StageResponseWith(const StageCircuit& circuit, const PartValues& values,
                                       double f, std::complex<double> inverseGain) {
  // The topology takes s = j 2 pi f.
  return circuit.topology->response(circuit.code, values, Complex(0.0, TwoPi * f), inverseGain);
}

std::complex<double> StageResponse(const StageCircuit& circuit, double f, const OpAmpModel& model) {
  return StageResponseWith(circuit, f, InverseGain(model, f));
}

CascadeNet BuildCascade(std::span<const StageCircuit> circuits) {
  CascadeNet result;
  Netlist& net = result.net;
  int input = net.AddNode("in");
  net.SetInput(input);
  int resistors = 0;
  int capacitors = 0;
  for (std::size_t k = 0; k < circuits.size(); ++k) {
    const StageCircuit& c = circuits[k];
    const Topology& t = *c.topology;
    // Stage 1's internal nodes are named n1_ and their local names.
    const std::string prefix = "n" + std::to_string(k + 1) + "_";
    const std::string_view output = t.output(c.code, c.values);
    // Local names joined by the wires of parts left out; each group takes
    // the name of the input, ground or the output where it has one.
    std::map<std::string_view, std::string_view> joined;
    // Follows the links of joined names to the name of the group.
    const auto root = [&joined](std::string_view n) {
      while (joined.count(n) != 0) n = joined[n];
      return n;
    };
    // Ground outranks the input, which outranks the output, so a group joined to ground by a wire
    // becomes ground itself.
    const auto rank = [output](std::string_view n) {
      return n == "0" ? 3 : n == "in" ? 2 : n == output ? 1 : 0;
    };
    for (std::size_t j = 0; j < t.parts.size(); ++j) {
      const PartSlot& slot = t.parts[j];
      // Only parts left out whose absence means a wire join nodes; every other unfitted part
      // leaves its nodes apart.
      if (Fitted(c.values[j]) || slot.absent != WhenAbsent::Wire) continue;
      std::string_view a = root(slot.a);
      std::string_view b = root(slot.b);
      if (a == b) continue;
      if (rank(a) < rank(b)) std::swap(a, b);
      joined[b] = a;
    }
    std::map<std::string_view, int> nodes;
    // Netlist nodes are made on first use: the stage output is named s and the stage number, "in"
    // is the node feeding this stage and "0" is ground.
    const auto node = [&](std::string_view local) {
      local = root(local);
      if (local == "0") return int(Netlist::Ground);
      if (local == "in") return input;
      auto it = nodes.find(local);
      if (it == nodes.end())
        it = nodes
                 .emplace(local, net.AddNode(local == output ? "s" + std::to_string(k + 1)
                                                             : prefix + std::string(local)))
                 .first;
      return it->second;
    };
    // The output node is made first, so it takes the lowest new number of its stage.
    const int out = node(output);
    // One reference per slot, left empty for a slot that is not fitted.
    std::vector<std::string>& refs = result.references.emplace_back(t.parts.size());
    for (std::size_t j = 0; j < t.parts.size(); ++j) {
      if (!Fitted(c.values[j])) continue;
      const PartSlot& slot = t.parts[j];
      if (slot.kind == PartKind::Resistor) {
        net.AddResistor(node(slot.a), node(slot.b), c.values[j]);
        refs[j] = "R" + std::to_string(++resistors);
      } else {
        net.AddCapacitor(node(slot.a), node(slot.b), c.values[j]);
        refs[j] = "C" + std::to_string(++capacitors);
      }
    }
    // An op-amp with needs at 0 or above is added only when that slot's part is fitted.
    for (const OpAmpSlot& o : t.opAmps)
      if (o.needs < 0 || Fitted(c.values[std::size_t(o.needs)]))
        net.AddOpAmp(node(o.plus), node(o.minus), node(o.out));
    result.stageOutputs.push_back(out);
    // This output becomes the next stage's "in".
    input = out;
  }
  return result;
}

double GbwRequired(const StageCircuit& circuit, double fmin, double fmax) {
  // The frequencies looked at: a grid in log f, and where the ideal
  // response crosses the floor, the edge of the part that counts (found by
  // bisection), since the deviation is often largest there.
  constexpr int Points = 2000;
  // The part of the response that counts lies within 40 dB of |H|.
  const double floor = std::abs(circuit.built.stage.h) * 1e-2;
  const auto counts = [&](double f) {
    return std::abs(StageResponseWith(circuit, f, 0.0)) >= floor;
  };
  std::vector<double> fs;
  double previous = fmin;
  for (int i = 0; i <= Points; ++i) {
    const double f = fmin * std::pow(fmax / fmin, double(i) / Points);
    const bool in = counts(f);
    if (i > 0 && in != counts(previous)) {
      double inside = in ? f : previous;
      double outside = in ? previous : f;
      // Sixty halvings in log f narrow a crossing between two grid points to its point on the
      // counting side.
      for (int k = 0; k < 60; ++k) {
        const double mid = std::sqrt(inside * outside);
        (counts(mid) ? inside : outside) = mid;
      }
      fs.push_back(inside);
    }
    if (in) fs.push_back(f);
    previous = f;
  }
  // A notch narrower than the grid's step hides between two points that
  // count: its edges are sought from the notch itself, where the level is 0.
  const double notch = circuit.built.stage.fn;
  if (IsTzf(circuit.code) && notch > fmin && notch < fmax) {
    const auto upper = std::upper_bound(fs.begin(), fs.end(), notch);
    std::vector<double> edges;
    // The grid points that count nearest below and above the notch; a side with none gives 0 and
    // is skipped.
    for (const double grid :
         {upper != fs.begin() ? *(upper - 1) : 0.0, upper != fs.end() ? *upper : 0.0}) {
      if (!(grid > 0.0)) continue;
      double inside = grid;
      double outside = notch;
      for (int k = 0; k < 60; ++k) {
        const double mid = std::sqrt(inside * outside);
        (counts(mid) ? inside : outside) = mid;
      }
      edges.push_back(inside);
    }
    fs.insert(fs.end(), edges.begin(), edges.end());
  }
  std::sort(fs.begin(), fs.end());
  // The inverse gain here holds only f/GBW, as for a DC gain without limit.
  const auto deviation = [&](double f, double gbw) {
    const Complex e(0.0, f / gbw);
    return std::abs(20.0 * std::log10(std::abs(StageResponseWith(circuit, f, e) /
                                               StageResponseWith(circuit, f, 0.0))));
  };
  // Within the accuracy on the points, and at the peak of the deviation
  // between neighbours of every point that comes near it (Brent's search).
  const auto within = [&](double gbw) {
    std::vector<double> d(fs.size());
    for (std::size_t i = 0; i < fs.size(); ++i) {
      d[i] = deviation(fs[i], gbw);
      if (!(d[i] <= GbwAccuracyDb)) return false;
    }
    for (std::size_t i = 1; i + 1 < fs.size(); ++i) {
      // Brent's search runs only at sampled local peaks of at least half the allowed deviation.
      if (d[i] < 0.5 * GbwAccuracyDb || d[i] < d[i - 1] || d[i] < d[i + 1]) continue;
      // Only where the response counts: neighbours may stand on either
      // side of a notch.
      const auto negative = [&](double u) {
        // Outside the counted part the value is 0, so the search is not drawn below the floor.
        return counts(std::exp(u)) ? -deviation(std::exp(u), gbw) : 0.0;
      };
      const auto peak = boost::math::tools::brent_find_minima(negative, std::log(fs[i - 1]),
                                                              std::log(fs[i + 1]), 40);
      if (!(-peak.second <= GbwAccuracyDb)) return false;
    }
    return true;
  };
  double low = 1.0;
  double high = 1e12;
  // Infinity when even 1e12 Hz is not enough; 1 Hz when that already is.
  if (!within(high)) return Infinity;
  if (within(low)) return low;
  // Bisection in log GBW until the bounds are within 0.1% of each other; the upper one is
  // returned.
  while (high / low > 1.001) {
    const double mid = std::sqrt(low * high);
    (within(mid) ? high : low) = mid;
  }
  return high;
}

double GbwRuleOfThumb(const Stage& stage) {
  // First-order stages take Q as 1: H 2, Q 0.707 and fo 1 kHz give 141.4 kHz.
  const double q = IsSecondOrder(CodeOfCell(stage.type)) ? stage.q : 1.0;
  return 100.0 * std::abs(stage.h) * q * stage.fo;
}

std::vector<PartSensitivity> Sensitivities(const StageCircuit& circuit) {
  constexpr double Step = 1e-5;
  const int code = circuit.code;
  const StageTypeInfo* info = FindStageType(code);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<PartSensitivity> result;
  for (std::size_t j = 0; j < circuit.topology->parts.size(); ++j) {
    if (!Fitted(circuit.values[j])) continue;
    PartValues up = circuit.values;
    PartValues down = circuit.values;
    up[j] *= 1.0 + Step;
    down[j] *= 1.0 - Step;
    const Stage a = circuit.topology->analyse(code, up).stage;
    const Stage b = circuit.topology->analyse(code, down).stage;
    // Central differences in log: each figure is d ln y / d ln value, with span about 2e-5; Q and
    // fn stay NaN for types that lack them or are unknown.
    const double span = std::log((1.0 + Step) / (1.0 - Step));
    const auto s = [span](double ya, double yb) { return std::log(ya / yb) / span; };
    PartSensitivity p;
    p.slot = int(j);
    p.fo = s(a.fo, b.fo);
    p.h = s(a.h, b.h);
    p.q = info != nullptr && info->usesQ ? s(a.q, b.q) : nan;
    p.fn = info != nullptr && info->usesFn ? s(a.fn, b.fn) : nan;
    result.push_back(p);
  }
  return result;
}

std::string PartValueText(double value, int digits) {
  static constexpr struct {
    double scale;
    const char* prefix;
  } prefixes[] = {{1e9, "G"},  {1e6, "M"},  {1e3, "k"},   {1.0, ""},   {1e-3, "m"},
                  {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}};
  // Zero, negative, infinite and NaN values are printed by %g as they are.
  if (!PositiveFinite(value)) return Text("%g", value);
  for (const auto& p : prefixes) {
    // The prefix that leaves 1 <= x < 1000 once rounded to the digits.
    const double x = value / p.scale;
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    // The value is rounded before the test, so 999960 at three digits is 1M, not 1e+03k; the last
    // prefix is taken whatever x is.
    if (std::atof(text) >= 1.0 || &p == &prefixes[std::size(prefixes) - 1]) {
      std::string s = text;
      // Where %g chose exponent form, such as 1e+03 for 1000 G at three digits, x is written as a
      // whole number instead.
      if (s.find('e') != std::string::npos) std::snprintf(text, sizeof text, "%.*f", 0, x);
      return std::string(text) + p.prefix;
    }
  }
  return {};
}
