/*
 * Maps between the numeric codes a filter's cells hold and the text items of the editor's lists,
 * where a code is the item's position plus 1. The three item lists are built once, on first use,
 * from the constant name arrays and from StageTypeTable, and are then handed out by reference.
 * CodeOfText and TextOfCode convert in both directions, while CodeOfCell and FilterFormOf turn a
 * stored double into an int code. The remaining predicates look a stage type code up in
 * StageTypeTable through FindStageType, or test a filter form code.
 */
#include "core/document/Codes.h"

#include "core/document/StageTypes.h"
#include "core/numeric/Fp.h"

#include <cmath>

namespace {

// The explicit length means the views need no terminating null.
QString FromLatin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t N>
QStringList Items(const std::array<std::string_view, N>& names) {
  QStringList items;
  for (const std::string_view name : names) items << FromLatin1(name);
  return items;
}

}  // namespace

const QStringList& FilterFormItems() {
  // A function-local static is built on the first call, only once even when first calls run at the
  // same time, and later calls return that same list.
  static const QStringList items = Items(FilterFormNames);
  return items;
}

const QStringList& ResponseTypeItems() {
  static const QStringList items = Items(ResponseTypeNames);
  return items;
}

const QStringList& ElementTypeItems() {
  static const QStringList items = [] {
    QStringList list;
    // Items follow StageTypeTable's order, so position p holds code p + 1, which CodeOfText and
    // TextOfCode rely on.
    for (const StageTypeInfo& info : StageTypeTable) list << FromLatin1(info.text);
    return list;
  }();
  return items;
}

FilterForm FilterFormOf(double ftypeCell) {
  const double r = fp::Round(ftypeCell);
  // The range test comes before the cast to int, so a huge cell cannot overflow it. For example,
  // 6.4 gives 6 (Normalized LPF), while 0, 8 and -1 give None.
  return r >= 1.0 && r <= static_cast<double>(FilterFormNames.size())
             ? static_cast<FilterForm>(static_cast<int>(r))
             : FilterForm::None;
}

int CodeOfText(const QStringList& items, const QString& text) {
  if (text.isEmpty()) return 0;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The first match wins. For example, "lpf" in FilterFormItems gives 1.
    if (items[i].compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

QString TextOfCode(const QStringList& items, int code) {
  if (code < 1 || code > items.size()) return QString();
  return items[code - 1];
}

int CodeOfCell(double value) {
  // std::rint rounds in the current rounding mode, which by default takes halves to even: 2.5
  // gives 2 and 3.5 gives 4. The range test guards the cast, because casting an out-of-range
  // double to int is undefined.
  const double r = std::rint(value);
  // Also false for NaN.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return static_cast<int>(r);
}

// For example, "2nd-Ord LPF" has code 3 and so position 2.
int ElementTypePosition(const QString& text) { return CodeOfText(ElementTypeItems(), text) - 1; }

bool ElementUsesQ(int typeCode) {
  const StageTypeInfo* info = FindStageType(typeCode);
  return info != nullptr && info->usesQ;
}

bool ElementUsesFn(int typeCode) {
  const StageTypeInfo* info = FindStageType(typeCode);
  return info != nullptr && info->usesFn;
}

bool IsListedElementType(int typeCode) { return FindStageType(typeCode) != nullptr; }

bool FilterFormHasCornerFrequency(int formCode) {
  // FilterForm has int as its underlying type, so any int casts; codes outside 1..7 give false
  // here and in FilterFormHasBandwidth.
  const auto form = static_cast<FilterForm>(formCode);
  return form == FilterForm::Lpf || form == FilterForm::Hpf || form == FilterForm::NormalizedLpf;
}

bool FilterFormHasBandwidth(int formCode) {
  const auto form = static_cast<FilterForm>(formCode);
  return form == FilterForm::Bpf || form == FilterForm::Bef || form == FilterForm::Equalizer ||
         form == FilterForm::Other;
}
