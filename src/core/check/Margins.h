#pragma once

#include "core/document/StageTypes.h"

#include <span>
#include <vector>

// How far a cascade's amplitude stays within what its bands ask: the worst
// attenuation over the pass bands against Ap and the least over the stop
// bands against As, from every extreme of the level (Extremes.h). The check
// report and the design's choice of order both judge by these figures and by
// the one tolerance below, so a design of the smallest order always passes
// its own check.

// The rounding a margin may show below 0 and still count as met, dB: the
// precision the levels are found to.
constexpr double MarginToleranceDb = 1e-9;

// Whether a margin in dB counts as met: at least -MarginToleranceDb. NaN is
// not met.
bool MarginMet(double marginDb);
// The margin as reported: 0 for a met one within the tolerance below 0, so
// that its sign agrees with the verdict; any other as it is.
double JudgedMargin(double marginDb);

// A band of frequencies in Hz, low < high. A band that reaches down to
// 0 Hz has low = 0; one that goes on for ever has high = +infinity.
struct FrequencyBand {
  double low = 0.0;
  double high = 0.0;
};

// The bands reach down to 0 Hz or up without end; they are searched within
// three decades beyond the outermost band edges: from the lowest edge / 1000
// to the highest edge * 1000.
constexpr double SearchReach = 1000.0;

// The range searched for a set of bands: [lowest edge / SearchReach,
// highest edge * SearchReach] over the edges above 0 and finite; NaN when
// there is none.
struct SearchRange {
  double low = 0.0;
  double high = 0.0;
};
SearchRange SearchRangeOf(const std::vector<FrequencyBand>& pass,
                          const std::vector<FrequencyBand>& stop);
// The part of a band within the range searched; low > high (or NaN) when
// nothing of it is.
FrequencyBand SearchedPart(const FrequencyBand& band, const SearchRange& range);

struct BandMargins {
  // The largest attenuation (minus the total level) over the pass bands.
  double passWorstAttenuationDb = 0.0;
  double passWorstFrequencyHz = 0.0;
  // Ap - worst attenuation; >= 0 is met. A margin within MarginToleranceDb
  // below 0 counts as met and is 0 here, so that its sign agrees with the
  // verdict wherever it is shown; a missed one is below -MarginToleranceDb.
  double passMarginDb = 0.0;
  // The least attenuation over the stop bands.
  double stopLeastAttenuationDb = 0.0;
  double stopLeastFrequencyHz = 0.0;
  double stopMarginDb = 0.0;  // least attenuation - As; as passMarginDb
  // Both margins met.
  bool met = false;
};

// The margins of the stages (prepared) over the bands, each band searched
// within SearchRangeOf. Raises FloatError for a stage that cannot be
// evaluated.
BandMargins MarginsOf(std::span<const PreparedStage> stages, const std::vector<FrequencyBand>& pass,
                      const std::vector<FrequencyBand>& stop, double ap, double as);
