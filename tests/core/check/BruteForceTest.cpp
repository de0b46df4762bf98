// The check's extremes against brute force: designed filters of every
// approximation and form, orders 2 to 12, and for the band forms bandwidths
// from 0.001 to 0.5 of fo, each band swept at a million linear and a million
// logarithmic points (ten thousand in a build without optimisation, which the
// sanitizers run). No swept point may lie beyond the extreme reported by more
// than 1e-9 dB, and the figure reported must be the level at the frequency
// reported, inside the band: the report is then the extreme itself.

#include "core/check/Check.h"
#include "core/check/Margins.h"
#include "core/check/Requirements.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/response/Response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using design::Approximation;

#ifdef NDEBUG
constexpr int SweepPoints = 1000000;
#else
constexpr int SweepPoints = 10000;
#endif

constexpr double ExactDb = 1e-9;

// Points per block of the sweep.
constexpr int Block = 4096;

// The squared gain of each stage type as numerator over denominator in
// x = (f / fo)^2, written out afresh for the sweep: the frequencies of a
// block multiply into both, and one division per point gives the level.
struct GainParts {
  int code = 0;
  double perFo = 0.0;  // 1 / fo
  double perQ2 = 0.0;  // 1 / Q^2
  double g = 0.0;      // H^2, normalised for the TZF
  double z = 0.0;      // (fn / fo)^2 of the TZF
};

template <int Code>
void MultiplyStage(const GainParts& p, const double* __restrict f, double* __restrict num,
                   double* __restrict den) {
  for (int i = 0; i < Block; ++i) {
    const double t = f[i] * p.perFo;
    const double x = t * t;
    const double d2 = (1.0 - x) * (1.0 - x) + x * p.perQ2;
    if constexpr (Code == 1) {
      num[i] *= p.g;
      den[i] *= 1.0 + x;
    } else if constexpr (Code == 2) {
      num[i] *= p.g * x;
      den[i] *= 1.0 + x;
    } else if constexpr (Code == 3) {
      num[i] *= p.g;
      den[i] *= d2;
    } else if constexpr (Code == 4) {
      num[i] *= p.g * x * x;
      den[i] *= d2;
    } else if constexpr (Code == 5) {
      num[i] *= p.g * x * p.perQ2;
      den[i] *= d2;
    } else if constexpr (Code == 6) {
      num[i] *= p.g * (p.z - x) * (p.z - x);
      den[i] *= d2;
    } else {
      num[i] *= p.g;
    }
  }
}

void MultiplyStage(const GainParts& p, const double* f, double* num, double* den) {
  switch (p.code) {
    case 1:
      return MultiplyStage<1>(p, f, num, den);
    case 2:
      return MultiplyStage<2>(p, f, num, den);
    case 3:
      return MultiplyStage<3>(p, f, num, den);
    case 4:
      return MultiplyStage<4>(p, f, num, den);
    case 5:
      return MultiplyStage<5>(p, f, num, den);
    case 6:
      return MultiplyStage<6>(p, f, num, den);
    default:
      return MultiplyStage<0>(p, f, num, den);
  }
}

// The largest and the least squared gain of the cascade over the points of
// a sweep, and the largest of each node, with where they are.
struct Sampled {
  double f = 0.0;
  double gainSq = 0.0;
};

struct SweepResult {
  Sampled highest{0.0, -1.0};
  Sampled lowest{0.0, std::numeric_limits<double>::infinity()};
  std::vector<Sampled> nodeHighest;
};

// Sweeps [low, high] at SweepPoints linear and SweepPoints logarithmic
// points, the nodes too when asked.
SweepResult BruteSweep(const std::vector<PreparedStage>& stages, double low, double high,
                       bool nodes = false) {
  SweepResult r;
  r.nodeHighest.assign(stages.size(), Sampled{0.0, -1.0});
  std::vector<GainParts> parts;
  for (const PreparedStage& s : stages) {
    // The listed types the designs use, and the all-passes.
    EXPECT_TRUE(s.code >= 1 && s.code <= 8) << s.code;
    parts.push_back({s.code >= 7 ? 0 : s.code, 1.0 / s.fo, 1.0 / (s.q * s.q), s.g, s.z});
  }
  std::vector<double> f(Block), num(Block), den(Block), rise(Block);
  for (bool logarithmic : {false, true}) {
    const double step =
        logarithmic ? std::log(high / low) / (SweepPoints - 1) : (high - low) / (SweepPoints - 1);
    // The logarithmic points of a block as its first one times these.
    for (int i = 0; i < Block; ++i) rise[i] = std::exp(step * i);
    for (int start = 0; start < SweepPoints; start += Block) {
      // Whole blocks: the last one filled up with the end of the band.
      const double first = low * std::exp(step * start);
      for (int i = 0; i < Block; ++i) {
        const int n = start + i;
        f[i] = n >= SweepPoints - 1 ? high
               : logarithmic        ? std::min(first * rise[i], high)
                                    : low + step * n;
        num[i] = 1.0;
        den[i] = 1.0;
      }
      for (size_t k = 0; k < parts.size(); ++k) {
        MultiplyStage(parts[k], f.data(), num.data(), den.data());
        if (!nodes) continue;
        Sampled& node = r.nodeHighest[k];
        for (int i = 0; i < Block; ++i)
          if (num[i] > node.gainSq * den[i]) node = {f[i], num[i] / den[i]};
      }
      for (int i = 0; i < Block; ++i) {
        const double gainSq = num[i] / den[i];
        if (gainSq > r.highest.gainSq) r.highest = {f[i], gainSq};
        if (gainSq < r.lowest.gainSq) r.lowest = {f[i], gainSq};
      }
    }
  }
  return r;
}

double LevelDb(const std::vector<PreparedStage>& stages, size_t count, double f) {
  return CascadeSum(std::span<const PreparedStage>(stages).first(count), f, true);
}

struct Case {
  Approximation approx;
  int ftype;  // 1 LPF, 2 HPF, 3 BPF, 4 BEF
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  const char* forms[] = {"", "LPF", "HPF", "BPF", "BEF"};
  std::string approx = design::ApproximationText(info.param.approx);
  approx.erase(std::remove(approx.begin(), approx.end(), '-'), approx.end());
  return approx + forms[info.param.ftype];
}

class BruteForce : public testing::TestWithParam<Case> {};

TEST_P(BruteForce, ReportedExtremesAreTheExtremes) {
  const Case c = GetParam();
  const bool band = c.ftype >= 3;
  const std::vector<double> widths =
      band ? std::vector<double>{0.001, 0.01, 0.1, 0.5} : std::vector<double>{0.0};
  const double fo = 1000.0;
  for (int order = 2; order <= 12; ++order)
    for (double width : widths) {
      SCOPED_TRACE("order " + std::to_string(order) + ", fb/fo " + std::to_string(width));
      const DesignHeader header{
          design::ApproximationCode(c.approx), c.ftype, fo, width * fo, 0.5, 50.0, 2.0};
      const design::DesignResult result =
          design::Design(RequestOf(header, c.approx, *design::DesignFormOfCode(c.ftype), order));
      ASSERT_TRUE(result.ok()) << result.message;
      const Filter filter = DesignedFilter(header, result);
      const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
      const size_t n = stages.size();
      const std::optional<Requirements> req = RequirementsOf(filter.header);
      ASSERT_TRUE(req);
      const SearchRange range = SearchRangeOf(req->passBands, req->stopBands);

      // The view: from half the lowest stop-band edge to twice the highest.
      double viewLow = std::numeric_limits<double>::infinity();
      double viewHigh = 0.0;
      for (const FrequencyBand& b : req->stopBands)
        for (double edge : {b.low, b.high})
          if (edge > 0.0 && std::isfinite(edge)) {
            viewLow = std::min(viewLow, edge / 2);
            viewHigh = std::max(viewHigh, edge * 2);
          }
      const CheckReport report = CheckFilter(filter, viewLow, viewHigh);
      ASSERT_TRUE(report.stated);

      // The quick check gives the report's figures.
      const BandMargins quick = MarginsOf(stages, req->passBands, req->stopBands, req->ap, req->as);
      EXPECT_EQ(quick.passWorstAttenuationDb, report.passWorstAttenuationDb);
      EXPECT_EQ(quick.passWorstFrequencyHz, report.passWorstFrequencyHz);
      EXPECT_EQ(quick.stopLeastAttenuationDb, report.stopLeastAttenuationDb);
      EXPECT_EQ(quick.stopLeastFrequencyHz, report.stopLeastFrequencyHz);
      EXPECT_EQ(quick.met, report.met);

      const auto inside = [&](double f, const std::vector<FrequencyBand>& bands) {
        for (const FrequencyBand& b : bands) {
          const FrequencyBand part = SearchedPart(b, range);
          if (f >= part.low && f <= part.high) return true;
        }
        return false;
      };

      // Each figure is the level at its frequency, inside its bands, and no
      // swept point lies beyond it: more attenuated in a pass band, less in a
      // stop band.
      const auto expectExtreme = [&](const std::vector<FrequencyBand>& bands, double attenuationDb,
                                     double f, bool pass) {
        EXPECT_TRUE(inside(f, bands));
        EXPECT_NEAR(-LevelDb(stages, n, f), attenuationDb, 1e-12);
        for (const FrequencyBand& b : bands) {
          const FrequencyBand part = SearchedPart(b, range);
          const SweepResult s = BruteSweep(stages, part.low, part.high);
          const double at = pass ? s.lowest.f : s.highest.f;
          const double beyond = (pass ? 1 : -1) * (-LevelDb(stages, n, at) - attenuationDb);
          EXPECT_LE(beyond, ExactDb) << "at " << at << " Hz";
        }
      };
      expectExtreme(req->passBands, report.passWorstAttenuationDb, report.passWorstFrequencyHz,
                    true);
      expectExtreme(req->stopBands, report.stopLeastAttenuationDb, report.stopLeastFrequencyHz,
                    false);
      // The nodes over the view: no point above the peak reported.
      const SweepResult view = BruteSweep(stages, viewLow, viewHigh, true);
      ASSERT_EQ(report.stagePeaks.size(), n);
      for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE("stage " + std::to_string(k + 1));
        const StagePeak& peak = report.stagePeaks[k];
        EXPECT_GE(peak.frequencyHz, viewLow);
        EXPECT_LE(peak.frequencyHz, viewHigh);
        EXPECT_NEAR(LevelDb(stages, k + 1, peak.frequencyHz), peak.levelDb, 1e-12);
        const double swept = LevelDb(stages, k + 1, view.nodeHighest[k].f);
        EXPECT_LE(swept, peak.levelDb + ExactDb) << "at " << view.nodeHighest[k].f << " Hz";
      }
    }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Approximation approx :
       {Approximation::Butterworth, Approximation::Chebyshev, Approximation::InverseChebyshev,
        Approximation::Elliptic, Approximation::Bessel})
    for (int ftype = 1; ftype <= 4; ++ftype) cases.push_back({approx, ftype});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryApproximationAndForm, BruteForce, testing::ValuesIn(AllCases()),
                         CaseName);

}  // namespace
