#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

// The fixed text lists behind the codes stored in a filter. A code is 1 + the
// position of its text in its list; 0 means none. The stage types' list is
// StageTypeTable's. These lists are the only ones: the editor's boxes, the
// design engine and kesto-design read them.

// Filter forms (Ftype).
enum class FilterForm {
  None = 0,
  Lpf = 1,
  Hpf = 2,
  Bpf = 3,
  Bef = 4,
  Equalizer = 5,
  NormalizedLpf = 6,
  Other = 7,
};
inline constexpr std::array<std::string_view, 7> FilterFormNames = {
    "LPF", "HPF", "BPF", "BEF", "Equalizer", "Normalized LPF", "Other"};

// Amplitude characteristics (Rtype).
enum class ResponseType {
  None = 0,
  WW = 1,      // Butterworth
  TW = 2,      // Chebyshev
  WT = 3,      // inverse Chebyshev
  TT = 4,      // elliptic
  Bessel = 5,  // Bessel-Thomson
  Other = 6,
};
inline constexpr std::array<std::string_view, 6> ResponseTypeNames = {"W-W", "T-W",    "W-T",
                                                                      "T-T", "Bessel", "Other"};

// The list text of a listed code (not None): FilterFormNames or
// ResponseTypeNames at code - 1.
constexpr std::string_view NameOf(FilterForm form) {
  return FilterFormNames[static_cast<int>(form) - 1];
}
constexpr std::string_view NameOf(ResponseType type) {
  return ResponseTypeNames[static_cast<int>(type) - 1];
}

// The form a header's Ftype cell gives: the cell rounded to the nearest whole
// number, halves to even; FilterForm::None for a number outside the list
// (however large). A NaN or infinite cell cannot be rounded and raises an
// invalid operation.
FilterForm FilterFormOf(double ftypeCell);

// FilterFormNames, the items of the editor's "フィルタ形式" box.
const QStringList& FilterFormItems();
// ResponseTypeNames, the items of the editor's "振幅特性" box.
const QStringList& ResponseTypeItems();
// Stage types (Type), the items of the element dialog's type box.
const QStringList& ElementTypeItems();

// Code of a text: exact match ignoring letter case, 0 for the empty text and
// for a text that is not in the list.
int CodeOfText(const QStringList& items, const QString& text);
// Text of a code: the item at position code - 1, the empty text for a code
// outside the list (0 included).
QString TextOfCode(const QStringList& items, int code);

// Code held by a cell for the editor's lists: the cell rounded to the nearest whole number,
// halves to even. A NaN, an infinity or a value beyond the range of int gives
// 0, which names no item, so that a table read from a broken file still shows
// in the editor.
int CodeOfCell(double value);

// Position (0..7) of a stage type text in the type list, -1 for an empty or
// unlisted text.
int ElementTypePosition(const QString& text);

// Whether a stage type code shows a Q value and a zero frequency fn, and
// whether it is one of the listed types.
bool ElementUsesQ(int typeCode);
bool ElementUsesFn(int typeCode);
bool IsListedElementType(int typeCode);

// Filter forms given by a corner frequency fc and no bandwidth (LPF, HPF,
// Normalized LPF: 1, 2, 6) and those given by a centre frequency fo and a
// bandwidth fb (BPF, BEF, Equalizer, Other: 3, 4, 5, 7).
bool FilterFormHasCornerFrequency(int formCode);
bool FilterFormHasBandwidth(int formCode);
