#pragma once

#include "core/document/Filter.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The editor's working copy of a filter. The header boxes and the grid show
// it as text, but it keeps every value exact: a value the user did not touch
// commits with every digit it had, and only a text the user typed is read.

// The grid: a heading row and one row per stage (1 .. MaxStages), a heading
// column, then the type text and the values of an element row.
constexpr int GridCols = 6;
constexpr int GridRows = MaxStages + 1;
constexpr int ColType = 1;
constexpr int ColH = 2;
constexpr int ColFo = 3;
constexpr int ColQ = 4;
constexpr int ColFn = 5;

// One element row of the grid. A value that is not there shows as an empty
// cell and commits as 0.
struct DraftRow {
  // The type as the user chose it (letter case as typed) or as a stage's
  // code names it; empty for none, and for a stage whose code is no listed
  // type.
  QString type;
  std::optional<double> h;
  std::optional<double> fo;
  std::optional<double> q;
  std::optional<double> fn;

  // Whether any of the row's five cells shows text.
  bool Filled() const;
  bool operator==(const DraftRow&) const = default;
};

// The row that shows a stage: Q only for the types that use it, fn only for
// the TZF.
DraftRow RowOfStage(const Stage& stage);

// The text of one cell of a row (ColType .. ColFn), as the grid shows it.
QString CellText(const DraftRow& row, int column);
// The text of a value cell (ColH .. ColFn) for a value.
QString ValueCellText(int column, double value);

// The five header boxes' texts, empty for a value that is not given (0).
struct HeaderTexts {
  QString ap, as, ws, fo, fb;
  bool operator==(const HeaderTexts&) const = default;
};
HeaderTexts HeaderTextsOf(const FilterHeader& header);

// The value of a box at a commit: while the box still shows the text it was
// filled with, the exact value it was filled from; otherwise its text as
// typed, 0 when that gives no number.
double KeptOrTyped(const QString& text, const QString& filledText, double filledValue);

// The header as the editor's boxes hold it when a commit reads them.
struct HeaderInput {
  QString form;      // the フィルタ形式 box
  QString response;  // the 振幅特性 box
  HeaderTexts boxes;
};

struct FilterDraft {
  // The header values the boxes were filled from, and the texts they were
  // filled with.
  FilterHeader header;
  HeaderTexts headerTexts;
  // rows[r - 1] is grid row r.
  std::array<DraftRow, MaxStages> rows;

  // The draft of a filter: its header, and its stages in rows 1 .. n.
  static FilterDraft Of(const Filter& filter);

  // Grid row r (1 .. MaxStages).
  DraftRow& Row(int r) { return rows[r - 1]; }
  const DraftRow& Row(int r) const { return rows[r - 1]; }

  // The last row with any text in its cells; 0 for none.
  int LastFilledRow() const;
  // Removes row r: the rows below it move up one place while their type is
  // not empty, and the last row so moved (or r itself) is emptied.
  void RemoveRow(int r);
  // Removes every row that does not count as filled and lies above one that
  // does, so that the filled rows close up from row 1 in their order.
  void CloseGaps(bool (*filled)(const DraftRow& row));
  void SwapRows(int a, int b);

  // The header read from the boxes (values kept where their text is
  // unchanged) and the rows of a listed type as stages, in order; rows
  // without one are removed from the draft first, so that the grid and the
  // filter run without a gap. Order counts the stages' orders.
  Filter Commit(const HeaderInput& input);
};

// Whether a row's type is one of the listed stage types.
bool HasListedType(const DraftRow& row);
// Whether a row's type cell shows text.
bool HasTypeText(const DraftRow& row);
