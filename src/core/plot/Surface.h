#pragma once

#include <QString>
#include <QtGlobal>

#include <concepts>

// A colour word: 0x00BBGGRR, blue in bits 16..23, green in 8..15, red in 0..7.
using ColorWord = quint32;

constexpr ColorWord ColorBlack = 0x000000;
constexpr ColorWord ColorWhite = 0xFFFFFF;

enum class PenMode { Copy, Xor };

// What the plot draws on: the bitmap of the window (Canvas, pixel for pixel)
// or a vector picture (VectorSurface, SVG and PDF). The plot's drawing code is
// written once against this set of operations, as a template over the surface,
// so that the bitmap pays no call through a table for each line or pixel.
// Coordinates are bitmap pixels: x to the right, y downward; a line from a to
// b covers a up to, but not including, b; rectangles exclude their right and
// bottom edges; text is measured in the graph's one font.
template <class S>
concept DrawingSurface = requires(S& s, const S& cs, int i, ColorWord c, PenMode m, QString t) {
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
};
