#include "core/circuit/MonteCarlo.h"

#include "core/check/Margins.h"
#include "core/document/StageTypes.h"
#include "core/numeric/FloatError.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/p_square_quantile.hpp>
#include <boost/accumulators/statistics/stats.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

namespace acc = boost::accumulators;
using Quantile = acc::accumulator_set<double, acc::stats<acc::tag::p_square_quantile>>;
using Complex = std::complex<double>;

constexpr double Infinity = std::numeric_limits<double>::infinity();

double Uniform01(std::mt19937_64& g) { return double(g() >> 11) * 0x1.0p-53; }

// One factor 1 + t x, x uniform in [-1, 1) or normal with sigma 1/3.
double Factor(double tolerance, Distribution distribution, std::mt19937_64& g) {
  if (distribution == Distribution::Uniform) return 1.0 + tolerance * (2.0 * Uniform01(g) - 1.0);
  const double u = 1.0 - Uniform01(g);  // (0, 1]
  const double v = Uniform01(g);
  const double normal = std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  // A part never goes below a thousandth of its value, however far the tail.
  return std::max(1e-3, 1.0 + tolerance / 3.0 * normal);
}

std::vector<PreparedStage> Prepared(std::span<const StageCircuit> circuits,
                                    std::span<const PartValues> values) {
  PlainArithmetic plain;
  std::vector<PreparedStage> stages;
  stages.reserve(circuits.size());
  for (std::size_t k = 0; k < circuits.size(); ++k) {
    const StageCircuit& c = circuits[k];
    const Stage s = c.topology->analyse(c.code, values[k]).stage;
    stages.push_back(PrepareStageWith(plain, s, c.code));
  }
  return stages;
}

// The total level of prepared stages at f in dB, the product in long double
// so that thirty deep stop bands cannot underflow.
double LevelDb(std::span<const PreparedStage> stages, double f) {
  PlainArithmetic plain;
  long double product = 1.0L;
  for (const PreparedStage& s : stages) product *= GainSqWith(plain, s, f);
  return 10.0 * double(std::log10(product));
}

// The op-amp's share of the total level at f, in dB, at the nominal parts.
double OpAmpShareDb(std::span<const StageCircuit> circuits, const OpAmpModel& model, double f) {
  if (model.ideal) return 0.0;
  const Complex e = InverseGain(model, f);
  double db = 0.0;
  for (const StageCircuit& c : circuits)
    db += 20.0 * std::log10(std::abs(StageResponseWith(c, f, e) / StageResponseWith(c, f, 0.0)));
  return db;
}

struct Margins {
  double pass = -Infinity;
  double stop = -Infinity;
  bool Met() const { return MarginMet(pass) && MarginMet(stop); }
};

// The judge of a trial: the quick check, then with real op-amps the
// trial's circuits with the model where it matters.
class Judge {
 public:
  Judge(std::span<const StageCircuit> circuits, const Requirements& r, const OpAmpModel& model)
      : circuits_(circuits), r_(r), model_(model) {
    const SearchRange range = SearchRangeOf(r.passBands, r.stopBands);
    const auto ends = [&](const std::vector<FrequencyBand>& bands, std::vector<double>& out) {
      for (const FrequencyBand& b : bands) {
        const FrequencyBand part = SearchedPart(b, range);
        if (!(part.low <= part.high)) continue;
        out.push_back(part.low);
        out.push_back(part.high);
      }
    };
    if (!model.ideal) {
      ends(r.passBands, passPoints_);
      ends(r.stopBands, stopPoints_);
      // The op-amps move the extremes: those of the nominal circuits with
      // the model are looked at in every trial too.
      for (const FrequencyBand& b : r.passBands) NominalExtremes(b, range, true, passPoints_);
      for (const FrequencyBand& b : r.stopBands) NominalExtremes(b, range, false, stopPoints_);
    }
  }

  // The margins of a trial: its prepared as-built stages and its part values.
  Margins Of(std::span<const PreparedStage> stages, std::span<const PartValues> values) const {
    Margins m;
    try {
      const BandMargins b = MarginsOf(stages, r_.passBands, r_.stopBands, r_.ap, r_.as);
      m.pass = b.passMarginDb;
      m.stop = b.stopMarginDb;
      if (model_.ideal) return m;
      // The trial's circuits with the model at its own worst points, at the
      // band ends and at the nominal circuits' extremes.
      const auto level = [&](double f) {
        const Complex e = InverseGain(model_, f);
        double db = 0.0;
        for (std::size_t k = 0; k < circuits_.size(); ++k)
          db += 20.0 * std::log10(std::abs(StageResponseWith(circuits_[k], values[k], f, e)));
        return db;
      };
      m.pass = Infinity;
      m.stop = Infinity;
      const auto pass = [&](double f) { m.pass = std::min(m.pass, r_.ap + level(f)); };
      const auto stop = [&](double f) { m.stop = std::min(m.stop, -level(f) - r_.as); };
      if (!r_.passBands.empty()) pass(b.passWorstFrequencyHz);
      if (!r_.stopBands.empty()) stop(b.stopLeastFrequencyHz);
      for (const double f : passPoints_) pass(f);
      for (const double f : stopPoints_) stop(f);
    } catch (const FloatError&) {
      m = {};
    }
    if (std::isnan(m.pass)) m.pass = -Infinity;
    if (std::isnan(m.stop)) m.stop = -Infinity;
    return m;
  }

 private:
  // The frequencies where the nominal circuits' level with the op-amp model
  // has a local minimum (a pass band) or maximum (a stop band), on a grid
  // of GridPoints across the band's searched part.
  void NominalExtremes(const FrequencyBand& band, const SearchRange& range, bool pass,
                       std::vector<double>& out) const {
    constexpr int GridPoints = 2000;
    const FrequencyBand part = SearchedPart(band, range);
    if (!(part.low <= part.high) || !(part.low > 0.0)) return;
    std::vector<double> fs(GridPoints + 1);
    std::vector<double> level(GridPoints + 1);
    for (int i = 0; i <= GridPoints; ++i) {
      fs[std::size_t(i)] = part.low * std::pow(part.high / part.low, double(i) / GridPoints);
      const Complex e = InverseGain(model_, fs[std::size_t(i)]);
      double db = 0.0;
      for (const StageCircuit& c : circuits_)
        db += 20.0 * std::log10(std::abs(StageResponseWith(c, fs[std::size_t(i)], e)));
      level[std::size_t(i)] = pass ? db : -db;
    }
    for (std::size_t i = 1; i < GridPoints; ++i)
      if (level[i] <= level[i - 1] && level[i] <= level[i + 1]) out.push_back(fs[i]);
  }

  std::span<const StageCircuit> circuits_;
  const Requirements& r_;
  OpAmpModel model_;
  std::vector<double> passPoints_, stopPoints_;
};

// One fitted part: where it is and how the nominal margins move with its
// value (d margin / d ln value).
struct PartSlope {
  int stage = 0;
  int slot = 0;
  double pass = 0.0;
  double stop = 0.0;
  int rescued = 0;
};

std::vector<PartSlope> MarginSlopes(std::span<const StageCircuit> circuits, const Judge& judge) {
  constexpr double Step = 1e-4;
  std::vector<PartValues> values;
  for (const StageCircuit& c : circuits) values.push_back(c.values);
  std::vector<PartSlope> slopes;
  for (std::size_t k = 0; k < circuits.size(); ++k) {
    for (std::size_t j = 0; j < circuits[k].topology->parts.size(); ++j) {
      if (!Fitted(values[k][j])) continue;
      const double nominal = values[k][j];
      values[k][j] = nominal * (1.0 + Step);
      const Margins up = judge.Of(Prepared(circuits, values), values);
      values[k][j] = nominal * (1.0 - Step);
      const Margins down = judge.Of(Prepared(circuits, values), values);
      values[k][j] = nominal;
      const double span = std::log((1.0 + Step) / (1.0 - Step));
      PartSlope p;
      p.stage = int(k);
      p.slot = int(j);
      p.pass = (up.pass - down.pass) / span;
      p.stop = (up.stop - down.stop) / span;
      if (!std::isfinite(p.pass)) p.pass = 0.0;
      if (!std::isfinite(p.stop)) p.stop = 0.0;
      slopes.push_back(p);
    }
  }
  return slopes;
}

}  // namespace

void DrawTrialValues(std::span<const StageCircuit> nominal, const Tolerances& tolerances,
                     std::mt19937_64& generator, std::vector<PartValues>& values) {
  values.resize(nominal.size());
  for (std::size_t k = 0; k < nominal.size(); ++k) {
    const StageCircuit& c = nominal[k];
    values[k] = c.values;
    for (std::size_t j = 0; j < c.topology->parts.size(); ++j) {
      if (!Fitted(c.values[j])) continue;
      const double t = c.topology->parts[j].kind == PartKind::Resistor ? tolerances.resistor
                                                                       : tolerances.capacitor;
      values[k][j] *= Factor(t, tolerances.distribution, generator);
    }
  }
}

MonteCarloResult RunMonteCarlo(std::span<const StageCircuit> nominal,
                               const Requirements* requirements, const MonteCarloSettings& settings,
                               std::span<const double> frequencies) {
  MonteCarloResult result;
  result.trials = settings.trials;
  std::optional<Judge> judge;
  std::vector<PartSlope> slopes;
  if (requirements != nullptr) {
    judge.emplace(nominal, *requirements, settings.opAmp);
    slopes = MarginSlopes(nominal, *judge);
  }

  const std::size_t n = frequencies.size();
  std::vector<double> share(n);
  for (std::size_t i = 0; i < n; ++i)
    share[i] = OpAmpShareDb(nominal, settings.opAmp, frequencies[i]);
  Envelope& envelope = result.envelope;
  envelope.minDb.assign(n, Infinity);
  envelope.maxDb.assign(n, -Infinity);
  std::vector<Quantile> p5(n, Quantile(acc::quantile_probability = 0.05));
  std::vector<Quantile> p95(n, Quantile(acc::quantile_probability = 0.95));

  std::mt19937_64 generator(settings.seed);
  std::vector<PartValues> values;
  for (int trial = 0; trial < settings.trials; ++trial) {
    DrawTrialValues(nominal, settings.tolerances, generator, values);
    const std::vector<PreparedStage> stages = Prepared(nominal, values);
    if (judge) {
      const Margins m = judge->Of(stages, values);
      if (m.Met()) {
        ++result.met;
      } else {
        // Which part held at its value would have saved the trial, to the
        // first order of its margins' slopes.
        for (PartSlope& p : slopes) {
          const double shift = std::log(values[std::size_t(p.stage)][std::size_t(p.slot)] /
                                        nominal[std::size_t(p.stage)].values[std::size_t(p.slot)]);
          if (MarginMet(m.pass - p.pass * shift) && MarginMet(m.stop - p.stop * shift)) ++p.rescued;
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double db = LevelDb(stages, frequencies[i]) + share[i];
      envelope.minDb[i] = std::min(envelope.minDb[i], db);
      envelope.maxDb[i] = std::max(envelope.maxDb[i], db);
      p5[i](db);
      p95[i](db);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    envelope.p5Db.push_back(acc::p_square_quantile(p5[i]));
    envelope.p95Db.push_back(acc::p_square_quantile(p95[i]));
  }
  for (const PartSlope& p : slopes)
    if (p.rescued > 0)
      result.costs.push_back({p.stage, p.slot, double(p.rescued) / settings.trials});
  std::stable_sort(result.costs.begin(), result.costs.end(),
                   [](const PartCost& a, const PartCost& b) { return a.yield > b.yield; });
  return result;
}
