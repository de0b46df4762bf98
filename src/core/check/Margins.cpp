#include "core/check/Margins.h"

#include "core/response/Extremes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The highest or lowest total level over a band clipped to the range
// searched; NaN when nothing of it is left.
ValueAt LevelOver(std::span<const PreparedStage> stages, const FrequencyBand& band,
                  const SearchRange& range, bool highest) {
  const FrequencyBand part = SearchedPart(band, range);
  if (!(part.low <= part.high)) return {NaN, NaN};
  ExtremeSearch search(stages, part.low, part.high, true);
  return highest ? search.Highest(stages.size()) : search.Lowest(stages.size());
}

}  // namespace

bool MarginMet(double marginDb) { return marginDb >= -MarginToleranceDb; }

double JudgedMargin(double marginDb) {
  return MarginMet(marginDb) && marginDb <= 0.0 ? 0.0 : marginDb;
}

SearchRange SearchRangeOf(const std::vector<FrequencyBand>& pass,
                          const std::vector<FrequencyBand>& stop) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0.0;
  for (const auto* bands : {&pass, &stop})
    for (const FrequencyBand& band : *bands)
      for (double edge : {band.low, band.high})
        if (edge > 0.0 && std::isfinite(edge)) {
          lowest = std::min(lowest, edge);
          highest = std::max(highest, edge);
        }
  if (!(highest > 0.0)) return {NaN, NaN};
  return {lowest / SearchReach, highest * SearchReach};
}

FrequencyBand SearchedPart(const FrequencyBand& band, const SearchRange& range) {
  return {std::max(band.low, range.low), std::min(band.high, range.high)};
}

BandMargins MarginsOf(std::span<const PreparedStage> stages, const std::vector<FrequencyBand>& pass,
                      const std::vector<FrequencyBand>& stop, double ap, double as) {
  const SearchRange range = SearchRangeOf(pass, stop);
  BandMargins m;
  // The pass bands: the largest attenuation is the lowest level.
  ValueAt worst{NaN, NaN};
  for (const FrequencyBand& band : pass) {
    const ValueAt low = LevelOver(stages, band, range, false);
    if (low.value < worst.value || std::isnan(worst.value)) worst = low;
  }
  m.passWorstAttenuationDb = -worst.value;
  m.passWorstFrequencyHz = worst.frequencyHz;
  m.passMarginDb = JudgedMargin(ap + worst.value);
  // The stop bands: the least attenuation is the highest level.
  ValueAt leak{NaN, NaN};
  for (const FrequencyBand& band : stop) {
    const ValueAt high = LevelOver(stages, band, range, true);
    if (high.value > leak.value || std::isnan(leak.value)) leak = high;
  }
  m.stopLeastAttenuationDb = -leak.value;
  m.stopLeastFrequencyHz = leak.frequencyHz;
  m.stopMarginDb = JudgedMargin(-leak.value - as);
  m.met = MarginMet(m.passMarginDb) && MarginMet(m.stopMarginDb);
  return m;
}
