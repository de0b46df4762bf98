#pragma once

#include <QString>
#include <QtGlobal>

#include <concepts>

// A colour word: 0x00BBGGRR, blue in bits 16..23, green in 8..15, red in 0..7.
using ColorWord = quint32;

constexpr ColorWord ColorBlack = 0x000000;
constexpr ColorWord ColorWhite = 0xFFFFFF;

enum class PenMode { Copy, Xor };

// The curves' steps into one column (CurveSteps): curve k steps into column
// x, to row rows[k * rowStride] (a stride of 0 gives every curve the same
// row), in the colour colors[k], 2 pixels wide for k == wide and 1 pixel wide
// otherwise. A row outside top .. bottom lifts the curve's pen.
struct CurveColumn {
  int x;
  const int* rows;
  int rowStride;
  const ColorWord* colors;
  int wide;
  int top;
  int bottom;
};

// CurveSteps drawn with the surface's own pen and lines, for curves k = from,
// from + 1, ... up to to - 1 in turn. last[k] is the row curve k reached in
// column x - 1, or 0 when its pen is lifted; the step draws the line from
// there to the new row, or, after a lifted pen, starts afresh at the new row,
// and keeps the new row in last[k]. A row outside top .. bottom draws
// nothing and sets last[k] to 0. Each curve's step takes its pen's colour and
// width, in the pen's mode; the current point is the end of the last step
// drawn.
template <class S>
void DrawCurveSteps(S& surface, const CurveColumn& column, int from, int to, int* last) {
  for (int k = from; k < to; ++k) {
    surface.SetPenColor(column.colors[k]);
    surface.SetPenWidth(k == column.wide ? 2 : 1);
    const int y = column.rows[k * column.rowStride];
    if (y < column.top || y > column.bottom) {
      last[k] = 0;
      continue;
    }
    if (last[k] > 0)
      surface.MoveTo(column.x - 1, last[k]);
    else
      surface.MoveTo(column.x, y);
    surface.LineTo(column.x, y);
    last[k] = y;
  }
}

// What the plot draws on: the bitmap of the window (Canvas, pixel for pixel)
// or a vector picture (VectorSurface, SVG and PDF). The plot's drawing code is
// written once against this set of operations, as a template over the surface,
// so that the bitmap pays no call through a table for each line or pixel, and
// draws the same calls on every surface: what only the bitmap can do fast is
// inside Canvas, behind an operation every surface has.
// Coordinates are bitmap pixels: x to the right, y downward; a line from a to
// b covers a up to, but not including, b; rectangles exclude their right and
// bottom edges; text is measured in the graph's one font.
template <class S>
concept DrawingSurface = requires(S& s, const S& cs, int i, ColorWord c, PenMode m, QString t,
                                  const CurveColumn& column, int* last) {
  { cs.width() } -> std::convertible_to<int>;
  { cs.height() } -> std::convertible_to<int>;
  s.SetPen(c, i, m);
  s.SetPenColor(c);
  s.SetPenWidth(i);
  s.SetBrushColor(c);
  s.MoveTo(i, i);
  s.LineTo(i, i);
  s.Rectangle(i, i, i, i);  // outline in the pen, inside in the brush
  s.FrameRect(i, i, i, i);  // one-pixel outline in the brush colour
  s.FillRect(i, i, i, i);   // inside in the brush colour
  s.TintRect(i, i, i, i);   // background in the brush colour, under what is drawn
  s.TextOut(i, i, t);       // top-left corner, on a box of the brush colour
  { cs.TextWidth(t) } -> std::convertible_to<int>;
  { cs.TextHeight(t) } -> std::convertible_to<int>;
  // The curves' steps into a column, with the pixels, pen and current point
  // of DrawCurveSteps.
  s.CurveSteps(column, i, i, last);
  // A picture kept to be drawn again: Record keeps what the surface shows and
  // its pen, Replay draws it again and says whether it could (else it leaves
  // the surface as it was, to be drawn anew).
  { s.Replay(cs.Record()) } -> std::same_as<bool>;
};
