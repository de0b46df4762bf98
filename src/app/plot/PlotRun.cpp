#include "app/plot/PlotRun.h"

#include "app/plot/PlotOptions.h"
#include "app/plot/ResponseCsv.h"
#include "core/check/Check.h"
#include "core/document/TransferFile.h"
#include "core/response/Response.h"
#include "core/text/ErrorReport.h"
#include "core/text/NumberText.h"
#include "core/workspace/ExportGraph.h"
#include "core/workspace/Workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <exception>

namespace {

// Messages on standard error, one line each, in the form
// "kesto-plot: PATH: text".
class Messages {
 public:
  explicit Messages(QIODevice& err) : err_(err) {}
  void Line(const QString& text) {
    err_.write((QStringLiteral("kesto-plot: ") + text + u'\n').toUtf8());
  }
  void About(const QString& path, const QString& text) { Line(path + QStringLiteral(": ") + text); }

 private:
  QIODevice& err_;
};

// Whether two paths name the same file: by their canonical paths when both
// exist (links resolved), else by their cleaned absolute paths.
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a);
  const QFileInfo fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool IsFilePath(const QString& path) { return !path.isEmpty() && path != u"-"; }

// How the messages name an output.
QString OutputName(const QString& path) { return path == u"-" ? QStringLiteral("標準出力") : path; }

// Writes bytes to path, or to `out` for "-". Returns false after reporting
// a failure. The file is written in place: its content can be made again at
// any time, and syncing a replacement file to the disk would cost more than
// the whole drawing.
bool WriteOutput(const QString& path, const QByteArray& bytes, QIODevice& out, Messages& messages) {
  if (path == u"-") {
    if (out.write(bytes) == bytes.size()) return true;
    messages.About(OutputName(path), WriteErrorMessage);
    return false;
  }
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (written && file.error() == QFileDevice::NoError) return true;
  }
  messages.About(path, WriteErrorMessage + QStringLiteral(" (") + file.errorString() + u')');
  return false;
}

// Refuses outputs that would replace the transfer file or each other.
QString OutputClash(const PlotOptions& options) {
  if (IsFilePath(options.imagePath) && SameFile(options.imagePath, options.file))
    return QStringLiteral("-o: 入力ファイルには書き込みません: ") + options.imagePath;
  if (IsFilePath(options.csvPath) && SameFile(options.csvPath, options.file))
    return QStringLiteral("--csv: 入力ファイルには書き込みません: ") + options.csvPath;
  if (IsFilePath(options.imagePath) && IsFilePath(options.csvPath) &&
      SameFile(options.imagePath, options.csvPath))
    return QStringLiteral("-o と --csv に同じファイルは指定できません: ") + options.csvPath;
  return {};
}

// kesto-plot's part in the load: its messages, the check of --select against
// the stage count, and the options applied to the fitted axes.
class PlotLoad : public LoadObserver {
 public:
  PlotLoad(const PlotOptions& options, Workspace& workspace, Messages& messages)
      : options_(options), workspace_(workspace), messages_(messages) {}

  void TooManyStages() override { messages_.About(options_.file, TooManyStagesMessage); }

  bool FilterReplaced() override {
    const int stageCount = workspace_.filter.StageCount();
    if (options_.selectedCurve && *options_.selectedCurve > stageCount) {
      messages_.Line(QStringLiteral("--select: %1 はこのファイルの段数 %2 を超えています")
                         .arg(*options_.selectedCurve)
                         .arg(stageCount));
      return false;
    }
    return true;
  }

  void AxesFitted() override {
    ApplyPlotOptions(options_, workspace_.controls);
    if (options_.selectedCurve) workspace_.graph.view.selectedCurve = *options_.selectedCurve;
  }

 private:
  const PlotOptions& options_;
  Workspace& workspace_;
  Messages& messages_;
};

}  // namespace

int RunKestoPlot(const QStringList& arguments, QIODevice& out, QIODevice& err) {
  Messages messages(err);
  const ParsedPlotOptions parsed = ParsePlotOptions(arguments);
  const PlotOptions& options = parsed.options;
  if (!parsed.error.isEmpty()) {
    messages.Line(parsed.error);
    messages.Line(QStringLiteral("使い方は kesto-plot --help で表示されます"));
    return ExitUsageError;
  }
  if (options.help) {
    out.write(PlotHelpText().toUtf8());
    return ExitOk;
  }
  if (options.version) {
    out.write(QStringLiteral("kesto-plot %1.%2\n")
                  .arg(KESTO_VERSION_MAJOR)
                  .arg(KESTO_VERSION_MINOR, 2, 10, QLatin1Char('0'))
                  .toUtf8());
    return ExitOk;
  }
  if (const QString clash = OutputClash(options); !clash.isEmpty()) {
    messages.Line(clash);
    return ExitUsageError;
  }

  // The load, in the main window's order: a fresh filter, the total curve
  // selected, the automatic limits, the redraw. The options act as typed
  // into the boxes and set on the switches after the automatic limits, and
  // --select as a click on the legend: one redraw with the final controls
  // gives the picture that the load's redraw followed by a Draw would leave.
  const QString& path = options.file;
  Workspace workspace;
  workspace.graphMessage = [&](const QString& text) { messages.About(path, text); };
  PlotLoad load(options, workspace, messages);
  const LoadResult loaded = workspace.Load(path, load);
  int status = ExitOk;
  switch (loaded.outcome) {
    case LoadOutcome::NoPath:
    case LoadOutcome::Unreadable:
      messages.About(path, FileNotFoundMessage);
      return ExitInputError;
    case LoadOutcome::Stopped:
      return ExitUsageError;
    case LoadOutcome::Failed:
      // As in the window, an error that ends the fit or the redraw (in
      // practice a floating-point error) is reported with the general error
      // report's text.
      messages.About(path, ErrorReportText(loaded.error));
      if (loaded.failedStep == LoadStep::Fit) {
        messages.About(path, QStringLiteral("軸の自動調整が失敗したため、何も書きませんでした"));
        return ExitArithmeticError;
      }
      status = ExitArithmeticError;
      break;
    case LoadOutcome::Loaded:
      break;
  }
  // As in the window the load goes on with the first 30 stages.
  if (loaded.tooManyStages) status = std::max<int>(status, ExitInputError);

  if (!options.imagePath.isEmpty()) {
    // The window keeps a picture whose drawing failed as far as it got; so
    // does the file. The window's bitmap is the picture at its own size;
    // other sizes and the vector formats draw it anew, with the same error.
    const ExportedGraph picture =
        ExportGraph(ImageFormatOf(options), workspace, options.size, path);
    const bool drawn = loaded.outcome == LoadOutcome::Loaded && picture.error.isEmpty();
    if (!WriteOutput(options.imagePath, picture.bytes, out, messages))
      status = std::max<int>(status, ExitWriteError);
    else if (!drawn)
      messages.About(OutputName(options.imagePath),
                     QStringLiteral("描画が途中で終わりました。途中までのグラフを書きました"));
  }

  if (!options.csvPath.isEmpty()) {
    QByteArray csv;
    int rows = 0;
    bool complete = true;
    const int stageCount = workspace.filter.StageCount();
    try {
      if (options.time) {
        const double span = options.timeSpan
                                ? ParseEng(*options.timeSpan)
                                : DefaultTimeSpan(PrepareStages(workspace.filter.stages));
        AppendTimeResponseCsv(csv, workspace.filter, *options.time,
                              options.points.value_or(DefaultTimePoints), span);
      } else {
        const QList<double> frequencies =
            options.at.isEmpty() ? PlotColumnFrequencies(workspace.graph.view) : options.at;
        AppendResponseCsv(csv, workspace.filter, frequencies, rows);
      }
    } catch (const std::exception& error) {
      if (csv.isEmpty())
        csv = options.time ? TimeResponseCsvHeader(stageCount) : ResponseCsvHeader(stageCount);
      messages.About(path, ErrorReportText(QString::fromUtf8(error.what())));
      complete = false;
      status = std::max<int>(status, ExitArithmeticError);
    }
    if (!WriteOutput(options.csvPath, csv, out, messages)) {
      status = std::max<int>(status, ExitWriteError);
    } else if (!complete) {
      const QString what = rows == 0 ? QStringLiteral("見出しの行だけを書きました")
                                     : QStringLiteral("データを %1 行まで書きました").arg(rows);
      messages.About(OutputName(options.csvPath),
                     QStringLiteral("計算が途中で終わりました。") + what);
    }
  }

  if (options.report) {
    // Over the frequency range the picture shows: the fitted axes, or
    // --fmin and --fmax.
    try {
      const CheckReport report = CheckFilter(workspace.filter, workspace.graph.view.freqStart,
                                             workspace.graph.view.freqEnd);
      const QByteArray lines = QByteArray::fromStdString(ReportLines(report));
      if (out.write(lines) != lines.size()) {
        messages.About(OutputName(QStringLiteral("-")), WriteErrorMessage);
        status = std::max<int>(status, ExitWriteError);
      }
      if (!report.stated)
        messages.About(path, QStringLiteral("ヘッダに仕様（形式・周波数・Ap・As・Ws）が揃って"
                                            "いないため、満たすかどうかは判定できません"));
      if (!report.met) status = std::max<int>(status, ExitNotMet);
    } catch (const std::exception& error) {
      messages.About(path, ErrorReportText(QString::fromUtf8(error.what())));
      status = std::max<int>(status, ExitArithmeticError);
    }
  }
  if (options.poles) {
    try {
      const QByteArray lines = PolesZerosLines(workspace.filter);
      if (out.write(lines) != lines.size()) {
        messages.About(OutputName(QStringLiteral("-")), WriteErrorMessage);
        status = std::max<int>(status, ExitWriteError);
      }
    } catch (const std::exception& error) {
      messages.About(path, ErrorReportText(QString::fromUtf8(error.what())));
      status = std::max<int>(status, ExitArithmeticError);
    }
  }
  return status;
}
