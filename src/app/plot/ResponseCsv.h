#pragma once

#include "core/document/Filter.h"
#include "core/plot/PlotView.h"

#include <QByteArray>
#include <QList>

// The response of a filter as data, one row per frequency:
// frequency_hz,total_db,total_delay_s, then stageK_db,stageK_delay_s for each
// stage K alone. Numbers are written like the transfer file's numbers (15
// significant digits, "." as decimal separator; AppendNumberToFileText); rows
// end with LF.

// The header row for `stageCount` stages.
QByteArray ResponseCsvHeader(int stageCount);

// Appends the header and one row per frequency (Hz) to `out`, after
// preparing the stage values. A FloatError ends it with the complete rows
// written so far left in `out`; `rows` then counts them.
void AppendResponseCsv(QByteArray& out, const Filter& filter, const QList<double>& frequencies,
                       int& rows);

// The frequencies of the plot columns 0 .. plotWidth of the view's axis.
// Raises FloatError on a logarithmic axis with a limit <= 0.
QList<double> PlotColumnFrequencies(const PlotView& view);
