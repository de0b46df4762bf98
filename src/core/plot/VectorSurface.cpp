#include "core/plot/VectorSurface.h"

#include "core/plot/Canvas.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QColor ColorOf(ColorWord color) { return QColor::fromRgb(ColorWordToRgb(color)); }

QPointF Centre(QPoint p) { return QPointF(p.x() + 0.5, p.y() + 0.5); }

}  // namespace

VectorSurface::VectorSurface(QPainter& painter, int width, int height)
    : painter_(painter),
      width_(width),
      height_(height),
      font_(Canvas::DefaultFont()),
      metrics_(font_) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void VectorSurface::SetPen(ColorWord color, int width, PenMode) {
  SetPenColor(color);
  SetPenWidth(width);
}

void VectorSurface::MoveTo(int x, int y) { current_ = QPoint(x, y); }

void VectorSurface::LineTo(int x, int y) {
  const QPoint to(x, y);
  const QPoint from = current_;
  current_ = to;
  if (to == from) return;
  // A line that starts where one of the open paths of the same pen ends
  // continues it; the newest such path first, so that a curve keeps to its
  // own path where curves meet.
  for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) {
    if (it->end == from && it->color == penColor_ && it->width == penWidth_) {
      it->path.lineTo(Centre(to));
      it->end = to;
      return;
    }
  }
  OpenPath open{penColor_, penWidth_, QPainterPath(Centre(from)), to};
  open.path.lineTo(Centre(to));
  paths_.push_back(std::move(open));
}

void VectorSurface::FlushPaths() {
  for (const OpenPath& open : paths_) {
    QPen pen(ColorOf(open.color), open.width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(open.path);
  }
  paths_.clear();
}

void VectorSurface::Rectangle(int left, int top, int right, int bottom) {
  FillRect(left, top, right, bottom);
  Outline(penColor_, left, top, right, bottom);
}

void VectorSurface::FrameRect(int left, int top, int right, int bottom) {
  FlushPaths();
  Outline(brushColor_, left, top, right, bottom);
}

void VectorSurface::Outline(ColorWord color, int left, int top, int right, int bottom) {
  // A one-pixel line along the edge pixels: through their centres.
  QPen pen(ColorOf(color), 1);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

void VectorSurface::FillRect(int left, int top, int right, int bottom) {
  FlushPaths();
  painter_.fillRect(QRectF(left, top, right - left, bottom - top), ColorOf(brushColor_));
}

void VectorSurface::TintRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  FlushPaths();
  // Half opaque: each component c of the fill becomes 255 - 2 (255 - c), so
  // that half of it over white is c again.
  constexpr double Opacity = 0.5;
  const QColor tint = ColorOf(brushColor_);
  const auto over = [](int c) { return std::clamp(int(255 - (255 - c) / Opacity), 0, 255); };
  QColor fill(over(tint.red()), over(tint.green()), over(tint.blue()));
  fill.setAlphaF(Opacity);
  painter_.fillRect(QRectF(left, top, right - left, bottom - top), fill);
}

void VectorSurface::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  FlushPaths();
  painter_.fillRect(QRectF(x, y, TextWidth(text), TextHeight(text)), ColorOf(brushColor_));
  painter_.setFont(font_);
  painter_.setPen(ColorOf(ColorBlack));
  painter_.drawText(QPointF(x, y + metrics_.ascent()), text);
}

int VectorSurface::TextWidth(const QString& text) const {
  return text.isEmpty() ? 0 : metrics_.horizontalAdvance(text);
}

int VectorSurface::TextHeight(const QString&) const { return metrics_.height(); }

void VectorSurface::Finish() { FlushPaths(); }
