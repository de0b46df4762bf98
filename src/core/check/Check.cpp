#include "core/check/Check.h"

#include "core/check/Requirements.h"
#include "core/response/Extremes.h"
#include "core/response/Response.h"
#include "core/text/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// A linear axis that starts at 0 Hz is searched from this fraction of its
// end (0 Hz itself is looked at separately).
constexpr double LinearFloor = 1e-6;

// -10 log10 2: the level of half the power.
const double HalfPowerDb = -10.0 * std::log10(2.0);

// NaN counts as lower than any number.
bool Higher(double a, double b) { return a > b || (std::isnan(b) && !std::isnan(a)); }

std::string Number(double value) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// A frequency or a delay in engineering form with its unit: "1.000kHz",
// "100.000 Hz" (FormatEng's blank prefix letter is the space), "2.500ms".
QString EngWithUnit(double value, const QString& unit) {
  return FormatEng(value, 1, 3, Padding::None) + unit;
}

// Levels in dB as fixed-point numbers, the margins and the stage rows with
// their sign always shown.
QString Decibels(double value) { return FormatFixed(value, 1, 3, Padding::None) + " dB"; }

QString SignedDecibels(double value, int decimals) {
  QString text = FormatFixed(value, 1, decimals, Padding::None);
  if (!text.startsWith(u'-') && !std::isnan(value)) text.prepend(u'+');
  return text + " dB";
}

}  // namespace

QString MarginText(double marginDb) {
  if (MarginMet(marginDb)) return SignedDecibels(JudgedMargin(marginDb), 3);
  // Missed: the three decimals unless they round to 0.000 (which has no
  // sign), else as many as the first significant digit needs and one more.
  // The margin is below -MarginToleranceDb, so a few more do.
  int decimals = 3;
  while (!std::isnan(marginDb) && decimals < 17 &&
         !FormatFixed(marginDb, 1, decimals, Padding::None).startsWith(u'-'))
    ++decimals;
  if (decimals > 3) ++decimals;
  return SignedDecibels(marginDb, decimals);
}

const QString RequirementsMissingMessage =
    QStringLiteral("ヘッダに仕様（形式・周波数・Ap・As・Ws）が揃っていません。");

CheckReport CheckFilter(const Filter& filter, double freqStart, double freqEnd) {
  const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
  const std::optional<Requirements> requirements = RequirementsOf(filter.header);

  CheckReport report;
  report.stated = requirements.has_value();

  // The nodes one after another: the peak of the cumulative level after
  // stage k over the view. Limits the other way round (a reversed axis) show
  // the same range; a linear axis from 0 Hz adds 0 Hz itself.
  const double shownLow = std::fmin(freqStart, freqEnd);
  const double shownHigh = std::fmax(freqStart, freqEnd);
  const bool viewValid =
      shownHigh > 0.0 && std::isfinite(shownHigh) && !std::isnan(freqStart) && !std::isnan(freqEnd);
  const bool viewFromZero = viewValid && !(shownLow > 0.0);
  const std::span<const PreparedStage> all(stages);
  ExtremeSearch nodes(all, viewFromZero ? shownHigh * LinearFloor : shownLow, shownHigh, true);
  for (size_t k = 0; k < stages.size(); ++k) {
    ValueAt peak = nodes.Highest(k + 1);
    if (viewFromZero) {
      const double atZero = CascadeSum(all.first(k + 1), 0.0, true);
      if (Higher(atZero, peak.value)) peak = {0.0, atZero};
    }
    report.stagePeaks.push_back({peak.value, peak.frequencyHz});
    if (report.firstToClip == 0 ||
        Higher(peak.value, report.stagePeaks[report.firstToClip - 1].levelDb))
      report.firstToClip = static_cast<int>(k) + 1;
  }
  if (!requirements) return report;

  static_cast<BandMargins&>(report) = MarginsOf(
      all, requirements->passBands, requirements->stopBands, requirements->ap, requirements->as);

  // The largest delay over the pass bands, within the range searched.
  const SearchRange range = SearchRangeOf(requirements->passBands, requirements->stopBands);
  ValueAt slowest{NaN, NaN};
  for (const FrequencyBand& band : requirements->passBands) {
    const FrequencyBand part = SearchedPart(band, range);
    if (!(part.low <= part.high)) continue;
    ExtremeSearch delay(all, part.low, part.high, false);
    const ValueAt d = delay.Highest(stages.size());
    if (Higher(d.value, slowest.value)) slowest = d;
  }
  report.passMaxDelayS = slowest.value;
  report.passMaxDelayFrequencyHz = slowest.frequencyHz;

  // Every crossing of the half-power level over the range searched.
  ExtremeSearch total(all, range.low, range.high, true);
  report.halfPowerHz = total.Crossings(stages.size(), HalfPowerDb);
  return report;
}

std::string ReportLines(const CheckReport& report) {
  std::string text;
  const auto line = [&](const std::string& name, const std::string& value) {
    text += name;
    text += ' ';
    text += value;
    text += '\n';
  };
  line("requirements", report.stated ? "stated" : "missing");
  if (report.stated) {
    line("passband_worst_attenuation_db", Number(report.passWorstAttenuationDb));
    line("passband_worst_frequency_hz", Number(report.passWorstFrequencyHz));
    line("passband_margin_db", Number(report.passMarginDb));
    line("stopband_least_attenuation_db", Number(report.stopLeastAttenuationDb));
    line("stopband_least_frequency_hz", Number(report.stopLeastFrequencyHz));
    line("stopband_margin_db", Number(report.stopMarginDb));
    for (double f : report.halfPowerHz) line("half_power_frequency_hz", Number(f));
    line("passband_max_group_delay_s", Number(report.passMaxDelayS));
    line("passband_max_group_delay_frequency_hz", Number(report.passMaxDelayFrequencyHz));
  }
  for (size_t k = 0; k < report.stagePeaks.size(); ++k) {
    const std::string stage = "stage_" + std::to_string(k + 1);
    line(stage + "_peak_db", Number(report.stagePeaks[k].levelDb));
    line(stage + "_peak_frequency_hz", Number(report.stagePeaks[k].frequencyHz));
  }
  if (report.firstToClip > 0) line("first_to_clip_stage", std::to_string(report.firstToClip));
  line("met", report.met ? "yes" : "no");
  return text;
}

QString ReportMessage(const CheckReport& report) {
  QStringList lines;
  const QString hz = QStringLiteral("Hz");
  if (report.stated) {
    lines << QStringLiteral("通過域の最大減衰: %1 @ %2（余裕 %3）")
                 .arg(Decibels(report.passWorstAttenuationDb),
                      EngWithUnit(report.passWorstFrequencyHz, hz),
                      MarginText(report.passMarginDb));
    lines << QStringLiteral("阻止域の最小減衰: %1 @ %2（余裕 %3）")
                 .arg(Decibels(report.stopLeastAttenuationDb),
                      EngWithUnit(report.stopLeastFrequencyHz, hz),
                      MarginText(report.stopMarginDb));
    QStringList crossings;
    for (double f : report.halfPowerHz) crossings << EngWithUnit(f, hz);
    lines << QStringLiteral("−3 dB 周波数: %1")
                 .arg(crossings.isEmpty() ? QStringLiteral("なし") : crossings.join(u'、'));
    lines << QStringLiteral("通過域の最大群遅延: %1 @ %2")
                 .arg(EngWithUnit(report.passMaxDelayS, QStringLiteral("s")),
                      EngWithUnit(report.passMaxDelayFrequencyHz, hz));
    lines << (report.met ? QStringLiteral("判定: 仕様を満たす")
                         : QStringLiteral("判定: 仕様を満たさない"));
  } else {
    lines << RequirementsMissingMessage;
  }
  if (!report.stagePeaks.empty()) {
    lines << QString();
    for (size_t k = 0; k < report.stagePeaks.size(); ++k)
      lines << QStringLiteral("段%1: 出力最大 %2 @ %3")
                   .arg(k + 1)
                   .arg(SignedDecibels(report.stagePeaks[k].levelDb, 2),
                        EngWithUnit(report.stagePeaks[k].frequencyHz, hz));
    lines << QStringLiteral("最初に飽和する段: 段%1").arg(report.firstToClip);
  }
  return lines.join(u'\n');
}
