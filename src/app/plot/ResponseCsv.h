#pragma once

#include "core/document/Filter.h"
#include "core/plot/PlotView.h"
#include "core/response/TimeResponse.h"

#include <QByteArray>
#include <QList>

// The response of a filter as data, one row per frequency:
// frequency_hz,total_db,total_delay_s, then stageK_db,stageK_delay_s for each
// stage K alone, then total_phase_deg and stageK_phase_deg for each stage
// (Phase.h: unwrapped, continuous from DC). The phase columns come last so
// that scripts reading the older columns by position keep working. Numbers are written like the
// transfer file's numbers (15 significant digits, "." as decimal separator;
// AppendNumberToFileText); rows end with LF.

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

// A time response as data (TimeResponse.h): time_s,total,node1,...,nodeN, one
// row per time, numbers and line ends as above. The impulse response holds
// its regular part (no Dirac term at t = 0).
QByteArray TimeResponseCsvHeader(int stageCount);
// Appends the header and the rows for `points` times from 0 to tmax (> 0).
// The response is computed whole first: a FloatError leaves only the header.
void AppendTimeResponseCsv(QByteArray& out, const Filter& filter, TimeInput input, int points,
                           double tmax);

// Each stage's poles, zeros and gain (PolesZeros.h) as "name value" lines,
// LF-terminated: stage_K_gain, then stage_K_pole_I and stage_K_zero_I in
// rad/s as "re+imj" (Python's complex() reads them), numbers written as
// above. A stage without poles (an unlisted type) has only its gain line.
// Raises FloatError for a stage's fault.
QByteArray PolesZerosLines(const Filter& filter);
