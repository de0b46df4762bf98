#pragma once

#include "core/check/Margins.h"
#include "core/document/Filter.h"

#include <QString>

#include <string>
#include <vector>

// How a filter measures up to what its header asks (see Requirements.h), and
// how much headroom each node of the cascade leaves. Every figure comes from
// the closed-form stage responses at every extreme there is (Extremes.h), so
// frequencies are exact to about 1e-11 relative and levels to 1e-9 dB,
// whatever the plot's resolution. The pass-band and stop-band figures are
// MarginsOf's (Margins.h), which the design's choice of order uses too.

// A margin in dB as the window shows it, with its sign and unit, in words that
// agree with MarginMet: three decimals, "+12.039 dB", "-0.250 dB"; a met
// margin within the tolerance below 0 reads "+0.000 dB"; a margin missed by
// less than 0.0005 dB shows the decimals for two significant digits,
// "-0.0000044 dB", never "+0.000" or "-0.000".
QString MarginText(double marginDb);

// The output level of one node: the cumulative response after stage k.
struct StagePeak {
  double levelDb = 0.0;      // the largest level over the range, dB
  double frequencyHz = 0.0;  // where it is reached
};

// The band figures (pass-band worst attenuation, stop-band least, their
// margins and `met`) are MarginsOf's; `met` also needs the requirements
// stated. A design that just reaches Ap and As (a Butterworth edge, an
// equiripple band) lands a few units of the last digit either side of 0 and
// counts as met.
struct CheckReport : BandMargins {
  // Whether the header states complete requirements; the band figures are
  // meaningful only then.
  bool stated = false;
  // The half-power frequencies, rising: where the total level crosses
  // -10 log10 2 = -3.0103 dB (a Butterworth designed with Ap = 10 log10 2 dB
  // crosses it exactly at fc), within the searched range; every crossing,
  // a ripple valley that dips a hair below the level crossing it twice.
  std::vector<double> halfPowerHz;
  // The largest total group delay over the pass bands, seconds.
  double passMaxDelayS = 0.0;
  double passMaxDelayFrequencyHz = 0.0;

  // One per stage, in cascade order, over the range given to CheckFilter.
  std::vector<StagePeak> stagePeaks;
  // 1-based number of the stage whose node peaks highest (the first of
  // equals): the one that clips first. 0 for a filter without stages.
  int firstToClip = 0;
};

// Checks the filter. freqStart < freqEnd is the frequency range shown (Hz),
// over which the node peaks are sought; freqStart may be 0 on a linear axis.
// A stage that cannot be evaluated raises FloatError.
CheckReport CheckFilter(const Filter& filter, double freqStart, double freqEnd);

// The report as plain ASCII lines "name value": numbers as the shortest text
// that reads back exactly, frequencies in Hz, levels in dB, delays in s.
std::string ReportLines(const CheckReport& report);

// The report as the window shows it, in Japanese.
QString ReportMessage(const CheckReport& report);

// The Japanese line about a header without complete requirements.
extern const QString RequirementsMissingMessage;
