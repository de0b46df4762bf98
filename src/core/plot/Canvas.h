#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <vector>

#include "core/plot/Surface.h"

// The QRgb (0xAARRGGBB, opaque) of a colour word.
constexpr QRgb ColorWordToRgb(ColorWord color) {
  return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
// The colour word of a pixel value; alpha is ignored.
ColorWord RgbToColorWord(QRgb rgb);

// The bitmap surface: the graph's bitmap and its drawing operations. Pixels are written directly so
// that lines follow Bresenham's rule with the end pixel left out, exclusive-or
// drawing is exact (drawing twice restores the bitmap), and rectangles exclude
// their right and bottom edges.
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  // The bitmap. The copy shares the pixels until either side draws again;
  // the canvas then draws into pixels of its own.
  QImage image() const {
    pixels_.bits = nullptr;
    return image_;
  }

  void SetPen(ColorWord color, int width = 1, PenMode mode = PenMode::Copy);
  void SetPenColor(ColorWord color) { state_.penColor = color; }
  void SetPenWidth(int width) { state_.penWidth = width < 1 ? 1 : width; }
  void SetPenMode(PenMode mode) { state_.penMode = mode; }
  ColorWord PenColor() const { return state_.penColor; }
  int PenWidth() const { return state_.penWidth; }
  PenMode PenModeOf() const { return state_.penMode; }

  void SetBrushColor(ColorWord color) { state_.brushColor = color; }
  ColorWord BrushColor() const { return state_.brushColor; }
  void SetFontColor(ColorWord color) { state_.fontColor = color; }

  // DrawCurveSteps, with the same pixels, pen and current point. Where the
  // pen draws in copy mode and the columns x - 1 .. x + 1 and the rows
  // top .. bottom + 1 lie in the bitmap, the steps of curves that go on from
  // a row in top .. bottom to another are written straight into the bitmap,
  // the bulk of every redraw; the others are drawn in full. The rows in last
  // other than 0 are rows of earlier steps, so they lie in top .. bottom.
  void CurveSteps(const CurveColumn& column, int from, int to, int* last) {
    if (from >= to) return;
    const PixelAccess access = Access();
    const bool direct = state_.penMode == PenMode::Copy && column.x >= 1 &&
                        column.x + 1 < access.width && column.top >= 0 &&
                        column.bottom + 1 < access.height;
    for (int k = from; k < to; ++k) {
      if (direct) {
        const int drawn = k;
        k = StepCurves(access.bits, access.stride, column.x, k, to, column.rows, column.rowStride,
                       last, column.colors, column.wide, column.top, column.bottom);
        if (k > drawn) {
          // The pen and current point the last of these steps leaves.
          state_.penColor = column.colors[k - 1];
          state_.penWidth = k - 1 == column.wide ? 2 : 1;
          state_.curX = column.x;
          state_.curY = last[k - 1];
        }
        if (k == to) break;
      }
      DrawCurveSteps(*this, column, k, k + 1, last);
    }
  }

  // Current point for LineTo.
  void MoveTo(int x, int y) {
    state_.curX = x;
    state_.curY = y;
  }
  // Line from the current point to (x, y), which is not drawn and becomes the
  // current point.
  void LineTo(int x, int y) {
    if (state_.penWidth <= 2 && state_.penMode == PenMode::Copy &&
        (x - state_.curX == 1 || x - state_.curX == -1))
      if (StepToNextColumn(x, y)) return;
    DrawLine(x, y);
  }

  // Outline in the pen, inside in the brush; right and bottom exclusive.
  void Rectangle(int left, int top, int right, int bottom);
  // One-pixel outline in the brush colour; right and bottom exclusive.
  void FrameRect(int left, int top, int right, int bottom);
  // Fills in the brush colour; right and bottom exclusive.
  void FillRect(int left, int top, int right, int bottom);
  // The white pixels of the rectangle take the brush colour; lines and text
  // already drawn there stay. Right and bottom exclusive.
  void TintRect(int left, int top, int right, int bottom);

  // Text with its top-left corner at (x, y), on a box of the brush colour.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;

  ColorWord PixelAt(int x, int y) const;
  void SetPixel(int x, int y, ColorWord color);

  // The pen, brush, text colour and current point.
  struct DrawingState {
    ColorWord penColor = ColorBlack;
    int penWidth = 1;
    PenMode penMode = PenMode::Copy;
    ColorWord brushColor = ColorWhite;
    ColorWord fontColor = ColorBlack;
    int curX = 0;
    int curY = 0;
    bool wideAlongY = true;  // a wide pen's extra pixels go down, else right
  };

  // What the bitmap shows besides white, with the pen, brush and current
  // point: a picture drawn once (Record) to be drawn again (Replay).
  class Sketch {
    friend class Canvas;
    struct Run {
      int y;
      int x;  // the first pixel
      int length;
      qsizetype first;  // the first pixel's value in pixels
    };
    int width = 0;
    int height = 0;
    std::vector<Run> runs;
    std::vector<QRgb> pixels;
    DrawingState state;
  };
  Sketch Record() const;
  // Makes the bitmap and the drawing state what they were at Record. False,
  // with nothing changed, for a sketch of another size or text colour: the
  // texts in it would come out otherwise now.
  bool Replay(const Sketch& sketch);

  // The one font of every canvas: DejaVu Sans, 10 pixels, no antialiasing.
  // Its box is 11 rows high (ascent 9, digits inked in rows 2 .. 8), so the
  // lowest value label, centred on the frame's bottom row, ends just above
  // the ink of the frequency labels under it; and its widest frequency label
  // ("100.0M", 36 columns), centred on the frame's right column, stays clear
  // of the bitmap's outline.
  static QFont DefaultFont();

 private:
  struct PixelAccess {
    QRgb* bits;
    qsizetype stride;  // pixels per row
    int width;
    int height;
    QRgb penRgb;
  };
  // Where the canvas writes its pixels. Taken from the image when first
  // needed and kept while the image is the canvas's alone: whatever shares
  // the pixels (image(), a copy of the canvas) drops it on both sides, and
  // the next drawing takes it again, which gives the canvas pixels of its
  // own.
  struct PixelPointer {
    mutable QRgb* bits = nullptr;
    qsizetype stride = 0;  // pixels per row
    int width = 0;
    int height = 0;
    PixelPointer() = default;
    PixelPointer(const PixelPointer& other) { other.bits = nullptr; }
    PixelPointer& operator=(const PixelPointer& other) {
      other.bits = nullptr;
      bits = nullptr;
      return *this;
    }
  };
  PixelAccess Access() {
    if (pixels_.bits == nullptr) [[unlikely]]
      TakePixels();
    return {pixels_.bits, pixels_.stride, pixels_.width, pixels_.height,
            ColorWordToRgb(state_.penColor)};
  }
  void TakePixels();
  // A line of a one- or two-pixel pen in copy mode to the next or previous
  // column: drawn when it and its second pixels lie in the bitmap (true),
  // else left to DrawLine.
  bool StepToNextColumn(int x, int y) {
    const PixelAccess access = Access();
    const int x0 = state_.curX;
    const int y0 = state_.curY;
    const int more = state_.penWidth - 1;  // the second pixels' reach, right or down
    if (x0 < 0 || y0 < 0 || x0 + more >= access.width || y0 + more >= access.height || x < 0 ||
        y < 0 || x + more >= access.width || y + more >= access.height)
      return false;
    state_.curX = x;
    state_.curY = y;
    StepPixels(access, x0, y0, x, y, access.penRgb, more);
    return true;
  }
  // A curve's step from one column to the next, the bulk of every redraw:
  // Bresenham's pixels in closed form. Of n = |dy| rows the first
  // n / 2 + 1 (n even) or (n + 1) / 2 (n odd) stay in the first column and
  // the rest, end pixel left out, are in the second. Mostly a curve moves by
  // a row at most, and the walk's one pixel is its start. A two-pixel pen
  // (more = 1) adds the pixel below (the line runs along the row) or to the
  // right of each.
  static void StepPixels(const PixelAccess& access, int x0, int y0, int x, int y, QRgb rgb,
                         int more) {
    const int n = y < y0 ? y0 - y : y - y0;
    const qsizetype second = more == 0 ? 0 : n <= 1 ? access.stride : 1;
    QRgb* pixel = access.bits + y0 * access.stride + x0;
    if (n <= 1) [[likely]] {
      pixel[0] = rgb;
      pixel[second] = rgb;
      return;
    }
    const qsizetype down = y < y0 ? -access.stride : access.stride;
    const int first = n % 2 == 0 ? n / 2 + 1 : (n + 1) / 2;
    for (int i = 0; i < first; ++i, pixel += down) pixel[0] = pixel[second] = rgb;
    pixel += x - x0;
    for (int i = first; i < n; ++i, pixel += down) pixel[0] = pixel[second] = rgb;
  }
  // CurveSteps' straight steps: for curves k = from, from + 1, ... it
  // stops before the first whose last row is 0 or whose new row lies
  // outside top .. bottom, and returns its k, or to. Its pointers are
  // declared not to overlap, so that the compiler need not read the rows and
  // colours again after each pixel.
  static int StepCurves(QRgb* __restrict bits, qsizetype stride, int x, int from, int to,
                        const int* __restrict rows, int rowStride, int* __restrict last,
                        const ColorWord* __restrict colors, int wide, int top, int bottom) {
    const PixelAccess access{bits, stride, 0, 0, 0};
    int k = from;
    for (; k < to; ++k) {
      const int y = rows[k * rowStride];
      const int y0 = last[k];
      if (y0 <= 0 || y < top || y > bottom) break;
      StepPixels(access, x - 1, y0, x, y, ColorWordToRgb(colors[k]), k == wide ? 1 : 0);
      last[k] = y;
    }
    return k;
  }
  void DrawLine(int x, int y);
  void Plot(const PixelAccess& access, int x, int y);
  void FillSpan(int left, int top, int right, int bottom, ColorWord color);

  QImage image_;
  PixelPointer pixels_;
  QFont font_;
  QFontMetrics metrics_;
  DrawingState state_;
};
