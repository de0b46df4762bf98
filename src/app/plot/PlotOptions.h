#pragma once

#include "core/plot/PlotView.h"
#include "core/response/TimeResponse.h"
#include "core/workspace/ExportGraph.h"
#include "core/workspace/Workspace.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Exit statuses of kesto-plot. When several errors occur the largest code is
// returned.
enum PlotExitCode : int {
  ExitOk = 0,
  ExitInputError = 1,       // file missing, unreadable, no header line, > 30 stages
  ExitUsageError = 2,       // unknown option, missing or unreadable value, output over FILE
  ExitArithmeticError = 3,  // floating-point error while fitting, drawing or computing data
  ExitWriteError = 4,       // an output file could not be written
  ExitNotMet = 5,           // --report: the header's requirements are not met, or not stated
};

// The rows of a time response's CSV without --points, and the most it takes.
constexpr int DefaultTimePoints = 2000;
constexpr int MaxTimePoints = 1000000;

// What the command line asks for. The limit texts go into the axis boxes
// unchanged, as if typed there.
struct PlotOptions {
  QString file;       // the transfer file
  QString imagePath;  // -o: empty for no picture, "-" for standard output
  // --format; without it the picture's format follows the -o file name's
  // extension (.png, .svg, .pdf), and is PNG for any other name.
  std::optional<ExportFormat> format;
  // --size: the picture's size in pixels; the window's bitmap by default.
  QSize size{GraphImageWidth, GraphImageHeight};
  QString csvPath;  // --csv: empty for no data, "-" for standard output
  bool delayView = false;
  bool linear = false;
  bool mask = false;  // --mask: the header's forbidden regions on the level view
  std::optional<DisplayMode> displayMode;
  std::optional<int> selectedCurve;  // 0 = total, k = stage k
  std::optional<QString> freqStart;  // --fmin
  std::optional<QString> freqEnd;    // --fmax
  std::optional<QString> levelMin;   // --lmin
  std::optional<QString> levelMax;   // --lmax
  std::optional<QString> delayMin;   // --dmin
  std::optional<QString> delayMax;   // --dmax
  QList<double> at;                  // --at: data frequencies in Hz; empty = plot columns
  bool report = false;               // --report: the check against the header on standard output
  // --time: --csv writes this time response instead of the frequency
  // response, at `points` times (--points) from 0 to --tmax (the text as
  // typed; DefaultTimeSpan when not given).
  std::optional<TimeInput> time;
  std::optional<int> points;        // --points; DefaultTimePoints when not given
  std::optional<QString> timeSpan;  // --tmax
  bool poles = false;               // --poles: poles and zeros on standard output
  bool help = false;
  bool version = false;
};

// The result of parsing: an empty error means the options are usable.
struct ParsedPlotOptions {
  PlotOptions options;
  QString error;  // Japanese, naming the option concerned
};

// Parses the arguments after the program name. Values may follow their option
// as the next argument or after "=" (--fmax=20k); "--" ends the options.
// --help and --version make every other check unnecessary.
ParsedPlotOptions ParsePlotOptions(const QStringList& arguments);

// The frequencies of one --at value: numbers in the edit-box syntax separated
// by ";". A comma, digit grouping in that syntax, is refused here. Sets error
// and returns an empty list when the list has a comma or an item is no
// number.
QList<double> ParseFrequencyList(const QString& text, QString& error);

// The smallest and largest picture --size accepts, in pixels each way.
constexpr int MinImageSide = 100;
constexpr int MaxImageSide = 4000;

// The picture's format: --format, else the -o file name's extension, else PNG.
ExportFormat ImageFormatOf(const PlotOptions& options);

// The options put into the controls, as typed into the boxes and set on the
// switches after the automatic limits have filled the boxes.
void ApplyPlotOptions(const PlotOptions& options, ViewControls& controls);

// The Japanese --help text.
QString PlotHelpText();
