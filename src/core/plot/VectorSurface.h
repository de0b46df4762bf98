#pragma once

#include "core/plot/Canvas.h"
#include "core/plot/Surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <vector>

class QPainter;

// The vector surface: the plot's drawing as real lines, rectangles and text
// on a QPainter, for SVG and PDF. Coordinates are those of a bitmap of the
// same size, with each pixel's centre at +0.5; text is measured with the
// bitmap's font, so that labels are placed and dropped exactly as on the
// bitmap, and drawn in that font. Lines that continue one another with the
// same pen are joined into one path, so that a curve becomes one polyline;
// the paths are painted, in the order they were begun, before anything else
// is drawn and at the end (Finish). Exclusive-or drawing is drawn plainly.
class VectorSurface {
 public:
  // Draws on `painter`, whose device is `width` x `height` pixels.
  VectorSurface(QPainter& painter, int width, int height);
  VectorSurface(const VectorSurface&) = delete;
  VectorSurface& operator=(const VectorSurface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  void SetPen(ColorWord color, int width = 1, PenMode mode = PenMode::Copy);
  void SetPenColor(ColorWord color) { penColor_ = color; }
  void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
  void SetBrushColor(ColorWord color) { brushColor_ = color; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void FrameRect(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom);
  // A translucent fill that gives the brush colour over white, so that the
  // lines under it show through.
  void TintRect(int left, int top, int right, int bottom);
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;

  void CurveSteps(const CurveColumn& column, int from, int to, int* last) {
    DrawCurveSteps(*this, column, from, to, last);
  }

  // A vector picture is drawn anew every time: it keeps nothing of itself
  // (Record gives an empty sketch) and draws no sketch again.
  Canvas::Sketch Record() const { return {}; }
  bool Replay(const Canvas::Sketch&) { return false; }

  // Paints the lines still held. Call it before the painter ends.
  void Finish();

 private:
  // The outline of Rectangle and FrameRect in the given colour.
  void Outline(ColorWord color, int left, int top, int right, int bottom);
  struct OpenPath {
    ColorWord color;
    int width;
    QPainterPath path;
    QPoint end;
  };

  void FlushPaths();

  QPainter& painter_;
  int width_;
  int height_;
  QFont font_;
  QFontMetrics metrics_;
  ColorWord penColor_ = ColorBlack;
  int penWidth_ = 1;
  ColorWord brushColor_ = ColorWhite;
  QPoint current_;
  std::vector<OpenPath> paths_;
};
