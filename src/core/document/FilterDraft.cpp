/*
 * Converts a Filter into the editor's text-level draft and back. Of fills the header texts and the
 * rows from a filter, remembering the values behind them. Commit reads each box through
 * KeptOrTyped, so an untouched box gives back its exact value, closes up rows without a listed
 * type, and rebuilds the stages and their order. RemoveRow, CloseGaps and SwapRows edit the fixed
 * array of MaxStages rows, numbered from 1 through Row.
 */
#include "core/document/FilterDraft.h"

#include "core/document/Codes.h"
#include "core/document/StageTypes.h"
#include "core/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString TextOrEmpty(const std::optional<double>& value, int column) {
  return value ? ValueCellText(column, *value) : QString();
}

// A text that ParseEng reads as NaN commits as 0, the header's "not given".
double ValueOrZero(const QString& text) {
  const double value = ParseEng(text);
  return std::isnan(value) ? 0.0 : value;
}

// The text of a header box: empty when the value is not given (exactly 0).
QString HeaderText(double value, QString (*format)(double, int, int), int width, int decimals) {
  // A value of 0 shows as an empty box. If left untouched, it matches its filled text and commits
  // back as 0.
  return value != 0.0 ? format(value, width, decimals) : QString();
}

}  // namespace

// An optional tests as present, so a value of 0 still makes the row filled.
bool DraftRow::Filled() const { return !type.isEmpty() || h || fo || q || fn; }

DraftRow RowOfStage(const Stage& stage) {
  // An unlisted code gives an empty type text but keeps h and fo; Commit removes such a row later.
  const int code = CodeOfCell(stage.type);
  DraftRow row;
  row.type = TextOfCode(ElementTypeItems(), code);
  row.h = stage.h;
  row.fo = stage.fo;
  // Q and fn stay empty for types that do not use them, so their hidden values are neither shown
  // nor committed.
  if (ElementUsesQ(code)) row.q = stage.q;
  if (ElementUsesFn(code)) row.fn = stage.fn;
  return row;
}

QString ValueCellText(int column, double value) {
  return column == ColFo || column == ColFn ? FormatEng(value, 10, 5)
                                            : FormatFixedGrouped(value, 10, 5);
}

QString CellText(const DraftRow& row, int column) {
  switch (column) {
    case ColType:
      return row.type;
    case ColH:
      return TextOrEmpty(row.h, column);
    case ColFo:
      return TextOrEmpty(row.fo, column);
    case ColQ:
      return TextOrEmpty(row.q, column);
    case ColFn:
      return TextOrEmpty(row.fn, column);
    default:
      return {};
  }
}

HeaderTexts HeaderTextsOf(const FilterHeader& header) {
  HeaderTexts texts;
  texts.ap = HeaderText(header.ap, FormatFixedGrouped, 8, 4);
  texts.as = HeaderText(header.as, FormatFixedGrouped, 8, 3);
  texts.ws = HeaderText(header.ws, FormatFixedGrouped, 8, 5);
  texts.fo = HeaderText(header.foFc, FormatEng, 10, 5);
  texts.fb = HeaderText(header.fb, FormatEng, 10, 5);
  return texts;
}

double KeptOrTyped(const QString& text, const QString& filledText, double filledValue) {
  // For example, a box filled from 1234.56789 with a shorter text commits 1234.56789 while that
  // text stands; any edit is parsed afresh.
  return text == filledText ? filledValue : ValueOrZero(text);
}

FilterDraft FilterDraft::Of(const Filter& filter) {
  FilterDraft draft;
  draft.header = filter.header;
  draft.headerTexts = HeaderTextsOf(filter.header);
  // Stages beyond MaxStages are dropped, and the rows after n stay empty.
  const int n = std::min(filter.StageCount(), MaxStages);
  for (int r = 1; r <= n; ++r) draft.Row(r) = RowOfStage(filter.stages[r - 1]);
  return draft;
}

int FilterDraft::LastFilledRow() const {
  for (int r = MaxStages; r >= 1; --r)
    if (Row(r).Filled()) return r;
  return 0;
}

void FilterDraft::RemoveRow(int r) {
  if (r < 1 || r > MaxStages) return;
  // The shift stops at the first row with an empty type. For example, with rows 2..4 typed and row
  // 5 empty, RemoveRow(2) moves 3 to 2 and 4 to 3, then empties 4.
  while (r < MaxStages && !Row(r + 1).type.isEmpty()) {
    Row(r) = Row(r + 1);
    ++r;
  }
  Row(r) = DraftRow{};
}

void FilterDraft::CloseGaps(bool (*filled)(const DraftRow& row)) {
  bool filledSeen = false;
  // Scanning from the bottom means the rows a removal shifts up have already been checked. Rows
  // below the last filled one are left as they are.
  for (int r = MaxStages; r >= 1; --r) {
    if (filled(Row(r)))
      filledSeen = true;
    else if (filledSeen)
      RemoveRow(r);
  }
}

void FilterDraft::SwapRows(int a, int b) { std::swap(Row(a), Row(b)); }

Filter FilterDraft::Commit(const HeaderInput& input) {
  Filter filter;
  FilterHeader& h = filter.header;
  const int form = CodeOfText(FilterFormItems(), input.form);
  h.ftype = form;
  h.rtype = CodeOfText(ResponseTypeItems(), input.response);
  h.foFc = KeptOrTyped(input.boxes.fo, headerTexts.fo, header.foFc);
  // A form given by its corner frequency has no bandwidth, whatever the
  // hidden fb box still holds.
  h.fb = FilterFormHasCornerFrequency(form)
             ? 0.0
             : KeptOrTyped(input.boxes.fb, headerTexts.fb, header.fb);
  h.ap = KeptOrTyped(input.boxes.ap, headerTexts.ap, header.ap);
  h.as = KeptOrTyped(input.boxes.as, headerTexts.as, header.as);
  h.ws = KeptOrTyped(input.boxes.ws, headerTexts.ws, header.ws);

  // A row without one of the listed types (only a loaded file leaves one:
  // its type cell shows empty while its values show) is no stage.
  CloseGaps(HasListedType);
  // For example, two second-order stages and one first-order stage give an order of 5.
  int order = 0;
  for (const DraftRow& row : rows) {
    const int code = CodeOfText(ElementTypeItems(), row.type);
    // Unfilled rows below the last listed one survive CloseGaps and are skipped here.
    if (!IsListedElementType(code)) continue;
    Stage stage;
    stage.type = code;
    stage.h = row.h.value_or(0.0);
    stage.fo = row.fo.value_or(0.0);
    stage.q = row.q.value_or(0.0);
    stage.fn = row.fn.value_or(0.0);
    filter.stages.push_back(stage);
    order += StageOrder(code);
  }
  h.order = order;
  return filter;
}

// This is the predicate Commit passes to CloseGaps.
bool HasListedType(const DraftRow& row) {
  return IsListedElementType(CodeOfText(ElementTypeItems(), row.type));
}

// This predicate, for CloseGaps, counts any type text, listed or not.
bool HasTypeText(const DraftRow& row) { return !row.type.isEmpty(); }
