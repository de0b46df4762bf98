#include "app/plot/ResponseCsv.h"

#include "core/document/TransferFile.h"
#include "core/plot/PlotView.h"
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
  out.reserve(out.size() + frequencies.size() * (3 + 2 * n) * 20);
  QByteArray row;
  std::vector<double> levels(stages.size());
  std::vector<double> delays(stages.size());
  for (const double f : frequencies) {
    // A row is formed whole before it is appended, so that an error leaves
    // only complete rows behind. Emptied, it keeps its room for the next.
    row.resize(0);
    const double totalLevel = CascadeValues(stages, f, true, levels);
    const double totalDelay = CascadeValues(stages, f, false, delays);
    AppendNumberToFileText(row, f);
    AppendNumber(row, totalLevel);
    AppendNumber(row, totalDelay);
    for (size_t k = 0; k < stages.size(); ++k) {
      AppendNumber(row, levels[k]);
      AppendNumber(row, delays[k]);
    }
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
