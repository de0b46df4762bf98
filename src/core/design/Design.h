#pragma once

#include "core/check/Margins.h"
#include "core/design/Approximation.h"
#include "core/document/Filter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The filter design engine: from a header's description (approximation,
// form, frequencies, Ap, As, Ws, optionally an order) to the cascade of
// stages of the transfer file. Plain values in, plain values out; of the
// document it knows the stage (Stage), the table of stage types, whose
// formulas it evaluates its stages with, and the code lists; nothing of the
// windows.
namespace design {

// The filter forms that can be designed. The Ftype codes LPF and Normalized
// LPF are both LowPass.
enum class DesignForm { LowPass, HighPass, BandPass, BandStop };

// The number of stages a transfer file holds.
constexpr int StageLimit = 30;

// The highest prototype order a form allows: 60 for LowPass and HighPass
// (two orders per stage), 30 for BandPass and BandStop (one per stage).
int MaxOrder(DesignForm form);

// What to design. Frequencies in Hz, attenuations in dB, ws a ratio.
struct DesignRequest {
  Approximation approx = Approximation::Butterworth;
  DesignForm form = DesignForm::LowPass;
  double f = 0.0;   // fc (LowPass, HighPass) or the centre frequency fo, > 0
  double fb = 0.0;  // pass-band width of BandPass and BandStop, > 0; unused otherwise
  double ap = 0.0;  // attenuation at the pass-band edge, > 0
  double as = 0.0;  // stop-band attenuation, > ap where it is used
  double ws = 0.0;  // stop-band edge over pass-band edge (bands: width ratio), > 1 where used
  // Prototype order; 0 = the smallest whose design meets Ap and As at Ws by
  // the check's own measure (MarginsOf, MarginToleranceDb).
  int order = 0;
};

// Why a request was refused.
enum class DesignErrorKind {
  None,
  Approximation,     // "Other", empty or unknown approximation
  Form,              // "Equalizer", "Other", empty or unknown form
  Frequency,         // fc/fo <= 0 or not a number
  Bandwidth,         // fb <= 0 or not a number for BandPass/BandStop
  PassBand,          // Ap <= 0 or not a number
  StopBandEdge,      // without an order: Ws <= 1 or not a number
  StopBandLevel,     // As <= Ap or not a number where As is needed
  Order,             // an order below 1 or above the form's limit
  NoOrderMeets,      // no order within the stage limit gives As at Ws
  UnreadableNumber,  // a text that reads as no number (callers that read text)
  // The stages as the file holds them cannot hold the design (see Design):
  QualityTooHigh,  // a stage Q too high for the digits of double precision
  NarrowBand,      // BPF, BEF: the band so narrow against fo that it makes the Q so high
  OutOfRange,      // a frequency, gain or attenuation beyond the range of double numbers
  NotFinite,       // the prototype's numbers would not be finite (Ap or As too extreme)
};

// The Japanese message of an error kind (empty for None). The messages of
// QualityTooHigh and NarrowBand name highestQ, the highest Q of the stages,
// when it is given (> 0).
std::string DesignErrorMessage(DesignErrorKind kind, double highestQ = 0.0);

// The outcome of a design: on success the prototype order and the stages in
// cascade order; on refusal the error kind and its message, and no stages.
// The stages are as the transfer file holds them: type codes 1 .. 6
// ("1st-Ord LPF" .. "2nd-Ord TZF"), the linear gain H, fo (fa for first-order
// stages) in Hz, Q (0 for first-order stages) and the zero frequency fn in Hz
// (0 except for TZF stages). A TZF stage's H is its gain on the side away from
// its zero: below the zero when fn > fo, above it otherwise.
struct DesignResult {
  DesignErrorKind error = DesignErrorKind::None;
  std::string message;
  int order = 0;
  std::vector<Stage> stages;

  bool ok() const { return error == DesignErrorKind::None; }
};

// Designs the filter. Never throws for any input. The stage values of a
// successful result are rounded as the transfer file holds them
// (FileRoundedNumber), every H, fo, Q (second order) and fn (TZF) a positive
// normal number; and those stored stages, evaluated in long double, give Ap at
// every pass-band edge and, when ws > 1 is given, the prototype's attenuation
// at Ws at every stop-band edge, each within EdgeToleranceDb. A design that
// would miss is refused (QualityTooHigh, NarrowBand, OutOfRange, NotFinite).
DesignResult Design(const DesignRequest& request);

// How far the stored stages of a design may miss its prototype at a band
// edge, in dB. Invisible on any plot, yet far above what the rounding of the
// stage values costs designs of ordinary Q: the miss grows as about
// 1e-13 Q dB (some 1e-16 of relative error, which a stage enlarges by its Q
// near fo), so this is reached from a Q of some 1e7 on, where a narrow band
// or a steep elliptic filter of high order takes it, and a miss this large
// means the numbers no longer hold the filter.
constexpr double EdgeToleranceDb = 1e-6;

// ---- Codes and list texts (the lists of core/document/Codes.h)

// The header's Rtype code (ResponseType: 1 W-W .. 5 Bessel), rounded to the
// nearest whole number with halves to even. 6 Other, 0, NaN and other codes
// have no approximation.
std::optional<Approximation> ApproximationOfCode(double rtype);
// The header's Ftype code (FilterForm: 1 LPF, 2 HPF, 3 BPF, 4 BEF, 6
// Normalized LPF), rounded likewise. 5 Equalizer, 7 Other, 0, NaN and others
// have none.
std::optional<DesignForm> DesignFormOfCode(double ftype);
// The list texts, letter case ignored (UTF-8): "W-W", "T-W", "W-T", "T-T",
// "Bessel"; "LPF", "HPF", "BPF", "BEF", "Normalized LPF".
std::optional<Approximation> ApproximationOfText(const std::string& text);
std::optional<DesignForm> DesignFormOfText(const std::string& text);

// The list text of an approximation ("W-W" ...) and its Rtype code (1 .. 5).
std::string ApproximationText(Approximation approx);
int ApproximationCode(Approximation approx);

// The list texts of the approximations and of the forms that can be
// designed, in the order of their codes: "W-W" .. "Bessel"; "LPF", "HPF",
// "BPF", "BEF", "Normalized LPF".
std::vector<std::string_view> ApproximationNames();
std::vector<std::string_view> DesignFormNames();

// ---- Looking at a design

// Squared amplitude of the cascade at f (Hz), by the formulas of the table of
// stage types (StageTypes.h; TZF gain normalised as DesignResult says).
// f = +infinity gives the high-frequency limit.
double CascadeGainSq(const std::vector<Stage>& stages, double f);
// Attenuation in dB of the cascade at f: -10 log10 of CascadeGainSq.
double AttenuationDb(const std::vector<Stage>& stages, double f);

// The pass-band edges of a request in Hz: fc for LowPass and HighPass; the
// lower and upper edge f1 < f2 (f2 - f1 = fb, f1 f2 = fo^2) for the bands.
std::vector<double> PassBandEdges(const DesignRequest& request);
// The stop-band edges for a stop-band ratio r > 1: fc r (LowPass), fc / r
// (HighPass); the edges of the band of width r fb (BandPass) or fb / r
// (BandStop) centred geometrically on fo. Empty for r <= 1 or NaN.
std::vector<double> StopBandEdges(const DesignRequest& request, double r);

// The bands a request asks for, rising in frequency: the pass bands (up to
// fc, from fc, between the pass-band edges, or outside them), and the stop
// bands of the stop-band ratio r > 1 (beyond the stop-band edges, or
// between them for BandStop). Empty where an edge is not a number above 0.
std::vector<FrequencyBand> PassBands(const DesignRequest& request);
std::vector<FrequencyBand> StopBands(const DesignRequest& request, double r);

// The stop-band edge ratio a design actually has, for the equiripple stop
// bands ("W-T", "T-T": where the attenuation first reaches As; at most Ws).
// Nothing for the other approximations and for refused requests.
std::optional<double> AchievedStopBandRatio(const DesignRequest& request, int order);

}  // namespace design
