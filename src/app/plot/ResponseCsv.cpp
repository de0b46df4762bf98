#include "app/plot/ResponseCsv.h"

#include "core/document/TransferFile.h"
#include "core/plot/PlotView.h"
#include "core/response/Phase.h"
#include "core/response/PolesZeros.h"
#include "core/response/Response.h"

#include <algorithm>
#include <vector>

namespace {

// The data's numbers are the transfer file's numbers, from the one writer.
void AppendNumber(QByteArray& row, double value) {
  row += ',';
  AppendNumberToFileText(row, value);
}

}  // namespace

QByteArray ResponseCsvHeader(int stageCount) {
  QByteArray header = "frequency_hz,total_db,total_delay_s";
  for (int k = 1; k <= stageCount; ++k) {
    const QByteArray stage = ",stage" + QByteArray::number(k);
    header += stage + "_db" + stage + "_delay_s";
  }
  header += ",total_phase_deg";
  for (int k = 1; k <= stageCount; ++k) header += ",stage" + QByteArray::number(k) + "_phase_deg";
  header += '\n';
  return header;
}

void AppendResponseCsv(QByteArray& out, const Filter& filter, const QList<double>& frequencies,
                       int& rows) {
  rows = 0;
  const int n = filter.StageCount();
  out += ResponseCsvHeader(n);
  const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
  // About 20 characters a number: room for all rows at once.
  out.reserve(out.size() + frequencies.size() * (4 + 3 * n) * 20);
  QByteArray row;
  std::vector<double> levels(stages.size());
  std::vector<double> delays(stages.size());
  std::vector<double> phases(stages.size());
  for (const double f : frequencies) {
    // A row is formed whole before it is appended, so that an error leaves
    // only complete rows behind. Emptied, it keeps its room for the next.
    row.resize(0);
    const double totalLevel = CascadeValues(stages, f, true, levels);
    const double totalDelay = CascadeValues(stages, f, false, delays);
    const double totalPhase = CascadePhaseDegrees(stages, f, phases);
    AppendNumberToFileText(row, f);
    AppendNumber(row, totalLevel);
    AppendNumber(row, totalDelay);
    for (size_t k = 0; k < stages.size(); ++k) {
      AppendNumber(row, levels[k]);
      AppendNumber(row, delays[k]);
    }
    AppendNumber(row, totalPhase);
    for (const double phase : phases) AppendNumber(row, phase);
    row += '\n';
    out += row;
    ++rows;
  }
}

QList<double> PlotColumnFrequencies(const PlotView& view) {
  QList<double> frequencies;
  const int width = view.plotWidth;
  if (width < 0) return frequencies;
  frequencies.reserve(width + 1);
  for (int i = 0; i <= width; ++i) frequencies.append(XToFreq(view, i));
  return frequencies;
}

QByteArray TimeResponseCsvHeader(int stageCount) {
  QByteArray header = "time_s,total";
  for (int k = 1; k <= stageCount; ++k) header += ",node" + QByteArray::number(k);
  header += '\n';
  return header;
}

void AppendTimeResponseCsv(QByteArray& out, const Filter& filter, TimeInput input, int points,
                           double tmax) {
  const std::vector<PreparedStage> stages = PrepareStages(filter.stages);
  const TimeResponse response = ComputeTimeResponse(stages, input, points, tmax);
  out += TimeResponseCsvHeader(filter.StageCount());
  out.reserve(out.size() + qsizetype(points) * (2 + response.nodes.size()) * 20);
  for (int i = 0; i < points; ++i) {
    AppendNumberToFileText(out, response.times[i]);
    AppendNumber(out, response.total[i]);
    for (const std::vector<double>& node : response.nodes) AppendNumber(out, node[i]);
    out += '\n';
  }
}

namespace {

void AppendComplex(QByteArray& out, std::complex<double> value) {
  AppendNumberToFileText(out, value.real() == 0.0 ? 0.0 : value.real());
  const double im = value.imag();
  if (!(im < 0.0)) out += '+';  // the number carries its own "-"
  AppendNumberToFileText(out, im == 0.0 ? 0.0 : im);
  out += 'j';
}

}  // namespace

QByteArray PolesZerosLines(const Filter& filter) {
  QByteArray out;
  for (int k = 0; k < filter.StageCount(); ++k) {
    const StageZpk zpk = StagePolesZeros(PrepareStage(filter.stages[size_t(k)]));
    const QByteArray stage = "stage_" + QByteArray::number(k + 1);
    out += stage + "_gain ";
    AppendNumberToFileText(out, zpk.gain);
    out += '\n';
    for (size_t i = 0; i < zpk.poles.size(); ++i) {
      out += stage + "_pole_" + QByteArray::number(qsizetype(i + 1)) + ' ';
      AppendComplex(out, zpk.poles[i]);
      out += '\n';
    }
    for (size_t i = 0; i < zpk.zeros.size(); ++i) {
      out += stage + "_zero_" + QByteArray::number(qsizetype(i + 1)) + ' ';
      AppendComplex(out, zpk.zeros[i]);
      out += '\n';
    }
  }
  return out;
}
