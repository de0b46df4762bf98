#include "core/plot/Canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

ColorWord RgbToColorWord(QRgb rgb) {
  return static_cast<ColorWord>(qRed(rgb)) | (static_cast<ColorWord>(qGreen(rgb)) << 8) |
         (static_cast<ColorWord>(qBlue(rgb)) << 16);
}

QFont Canvas::DefaultFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(10);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

Canvas::Canvas(int width, int height)
    : image_(width, height, QImage::Format_RGB32), font_(DefaultFont()), metrics_(font_) {
  image_.fill(ColorWordToRgb(ColorWhite));
}

void Canvas::SetPen(ColorWord color, int width, PenMode mode) {
  state_.penColor = color;
  SetPenWidth(width);
  state_.penMode = mode;
}

ColorWord Canvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  return RgbToColorWord(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void Canvas::SetPixel(int x, int y, ColorWord color) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ColorWordToRgb(color);
}

void Canvas::TakePixels() {
  pixels_.bits = reinterpret_cast<QRgb*>(image_.bits());
  pixels_.stride = image_.bytesPerLine() / 4;
  pixels_.width = image_.width();
  pixels_.height = image_.height();
}

void Canvas::Plot(const PixelAccess& access, int x, int y) {
  auto put = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= access.width || py >= access.height) return;
    QRgb& pixel = access.bits[py * access.stride + px];
    if (state_.penMode == PenMode::Xor)
      pixel = 0xFF000000u | ((pixel ^ access.penRgb) & 0x00FFFFFFu);
    else
      pixel = access.penRgb;
  };
  put(x, y);
  // A wide pen adds pixels across the line's run, so that no pixel of one line
  // is touched twice and exclusive-or drawing stays exact.
  for (int extra = 1; extra < state_.penWidth; ++extra) {
    if (state_.wideAlongY)
      put(x, y + extra);
    else
      put(x + extra, y);
  }
}

namespace {

// Bresenham's walk from (x0, y0) toward (x1, y1), calling put for every pixel
// but the last.
template <class Put>
inline void WalkLine(int x0, int y0, int x1, int y1, Put&& put) {
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx - dy;
  while (x0 != x1 || y0 != y1) {
    put(x0, y0);
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

void Canvas::DrawLine(int x, int y) {
  state_.wideAlongY = std::abs(x - state_.curX) >= std::abs(y - state_.curY);
  const PixelAccess access = Access();
  const auto inside = [&access](int px, int py) {
    return px >= 0 && py >= 0 && px < access.width && py < access.height;
  };
  if (state_.penWidth == 1 && state_.penMode == PenMode::Copy && inside(state_.curX, state_.curY) &&
      inside(x, y) && (x == state_.curX || y == state_.curY)) {
    // The grid: a thin line along a row or a column within the bitmap, its
    // end pixel left out.
    const qsizetype step = x == state_.curX ? (y < state_.curY ? -access.stride : access.stride)
                                            : (x < state_.curX ? -1 : 1);
    const int count = std::abs(x - state_.curX) + std::abs(y - state_.curY);
    QRgb* pixel = access.bits + state_.curY * access.stride + state_.curX;
    for (int i = 0; i < count; ++i, pixel += step) *pixel = access.penRgb;
  } else if (state_.penWidth == 1 && state_.penMode == PenMode::Copy &&
             inside(state_.curX, state_.curY) && inside(x, y)) {
    // The common case of the curves: a thin line within the bitmap needs no
    // test per pixel, as every pixel of the walk lies between its ends.
    WalkLine(state_.curX, state_.curY, x, y,
             [&access](int px, int py) { access.bits[py * access.stride + px] = access.penRgb; });
  } else if (state_.penWidth == 1 && state_.penMode == PenMode::Copy) {
    WalkLine(state_.curX, state_.curY, x, y, [&access](int px, int py) {
      if (px >= 0 && py >= 0 && px < access.width && py < access.height)
        access.bits[py * access.stride + px] = access.penRgb;
    });
  } else {
    WalkLine(state_.curX, state_.curY, x, y,
             [this, &access](int px, int py) { Plot(access, px, py); });
  }
  state_.curX = x;
  state_.curY = y;
}

void Canvas::FillSpan(int left, int top, int right, int bottom, ColorWord color) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width());
  bottom = std::min(bottom, height());
  if (right <= left) return;
  const QRgb rgb = ColorWordToRgb(color);
  const PixelAccess access = Access();
  const std::size_t count = std::size_t(right - left);
  // White and black, the usual fills, have four equal bytes: memset.
  const bool uniformBytes = (rgb & 0xFFu) * 0x01010101u == rgb;
  for (int y = top; y < bottom; ++y) {
    QRgb* line = access.bits + y * access.stride + left;
    if (uniformBytes)
      std::memset(line, int(rgb & 0xFFu), count * sizeof(QRgb));
    else
      std::fill(line, line + count, rgb);
  }
}

Canvas::Sketch Canvas::Record() const {
  // White gaps shorter than this stay inside a run: one copy of a few pixels
  // costs less than a run of its own.
  constexpr int JoinedGap = 8;
  const QRgb white = ColorWordToRgb(ColorWhite);
  static_assert(ColorWordToRgb(ColorWhite) == ~QRgb(0));
  // Whether the 8 pixels from p on are white: as white has every bit set,
  // so has their AND exactly then.
  const auto whiteEight = [](const QRgb* p) {
    const auto pair = [p](int i) {
      quint64 q;
      std::memcpy(&q, p + i, sizeof q);
      return q;
    };
    return (pair(0) & pair(2) & pair(4) & pair(6)) == ~quint64(0);
  };
  Sketch sketch;
  sketch.width = width();
  sketch.height = height();
  const int w = sketch.width;
  for (int y = 0; y < sketch.height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    int x = 0;
    for (;;) {
      while (x + 8 <= w && whiteEight(line + x)) x += 8;
      while (x < w && line[x] == white) ++x;
      if (x == w) break;
      const int start = x;
      int end = ++x;  // past the last pixel other than white
      for (; x < w && x - end < JoinedGap; ++x)
        if (line[x] != white) end = x + 1;
      sketch.runs.push_back({y, start, end - start, qsizetype(sketch.pixels.size())});
      sketch.pixels.insert(sketch.pixels.end(), line + start, line + end);
      x = end;
    }
  }
  sketch.state = state_;
  return sketch;
}

bool Canvas::Replay(const Sketch& sketch) {
  if (sketch.width != width() || sketch.height != height() ||
      sketch.state.fontColor != state_.fontColor)
    return false;
  FillSpan(0, 0, sketch.width, sketch.height, ColorWhite);
  const PixelAccess access = Access();
  const QRgb* pixels = sketch.pixels.data();
  for (const Sketch::Run& run : sketch.runs) {
    const QRgb* from = pixels + run.first;
    QRgb* to = access.bits + run.y * access.stride + run.x;
    // Most runs are a grid line's pixel: a call to copy them costs more.
    if (run.length <= 4) {
      for (int i = 0; i < run.length; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, std::size_t(run.length) * sizeof(QRgb));
    }
  }
  state_ = sketch.state;
  return true;
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  FillSpan(left, top, right, bottom, state_.brushColor);
  const int savedX = state_.curX;
  const int savedY = state_.curY;
  const int savedWidth = state_.penWidth;
  state_.penWidth = 1;
  const PixelAccess access = Access();
  for (int i = 0; i < savedWidth && left + i < right - i && top + i < bottom - i; ++i) {
    const int l = left + i, t = top + i, r = right - 1 - i, b = bottom - 1 - i;
    // Four edges, each pixel once, so an exclusive-or outline is exact.
    for (int px = l; px <= r; ++px) Plot(access, px, t);
    if (b != t)
      for (int px = l; px <= r; ++px) Plot(access, px, b);
    for (int py = t + 1; py < b; ++py) {
      Plot(access, l, py);
      if (r != l) Plot(access, r, py);
    }
  }
  state_.penWidth = savedWidth;
  state_.curX = savedX;
  state_.curY = savedY;
}

void Canvas::FrameRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  FillSpan(left, top, right, top + 1, state_.brushColor);
  FillSpan(left, bottom - 1, right, bottom, state_.brushColor);
  FillSpan(left, top, left + 1, bottom, state_.brushColor);
  FillSpan(right - 1, top, right, bottom, state_.brushColor);
}

void Canvas::FillRect(int left, int top, int right, int bottom) {
  FillSpan(left, top, right, bottom, state_.brushColor);
}

void Canvas::TintRect(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width());
  bottom = std::min(bottom, height());
  if (right <= left) return;
  const PixelAccess access = Access();
  const QRgb white = ColorWordToRgb(ColorWhite);
  const QRgb tint = ColorWordToRgb(state_.brushColor);
  for (int y = top; y < bottom; ++y) {
    QRgb* line = access.bits + y * access.stride;
    std::replace(line + left, line + right, white, tint);
  }
}

namespace {

constexpr int TextPad = 2;  // room for ink that overhangs the advance box

// The ink of a text in the canvas font, as an alpha mask with TextPad columns
// on each side, and the text's advance. The graph draws the same few labels at
// every redraw, so both are kept.
struct TextInk {
  QImage mask;
  int advance = 0;
};

const TextInk& InkOf(const QFont& font, const QFontMetrics& metrics, const QString& text) {
  static QHash<QString, TextInk> cache;
  const auto found = cache.constFind(text);
  if (found != cache.constEnd()) return *found;
  if (cache.size() > 2048) cache.clear();
  TextInk ink;
  ink.advance = metrics.horizontalAdvance(text);
  ink.mask = QImage(ink.advance + 2 * TextPad, metrics.height(), QImage::Format_ARGB32);
  ink.mask.fill(Qt::transparent);
  QPainter painter(&ink.mask);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(TextPad, metrics.ascent(), text);
  painter.end();
  return *cache.insert(text, ink);
}

}  // namespace

void Canvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const TextInk& ink = InkOf(font_, metrics_, text);
  const QImage& mask = ink.mask;
  FillSpan(x, y, x + ink.advance, y + mask.height(), state_.brushColor);
  const PixelAccess access = Access();
  const QRgb color = ColorWordToRgb(state_.fontColor);
  const int maskWidth = mask.width();
  const int maskHeight = mask.height();
  for (int my = 0; my < maskHeight; ++my) {
    const int py = y + my;
    if (py < 0 || py >= access.height) continue;
    const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(my));
    for (int mx = 0; mx < maskWidth; ++mx) {
      const int px = x - TextPad + mx;
      if (px < 0 || px >= access.width || qAlpha(row[mx]) < 128) continue;
      access.bits[py * access.stride + px] = color;
    }
  }
}

int Canvas::TextWidth(const QString& text) const {
  return text.isEmpty() ? 0 : InkOf(font_, metrics_, text).advance;
}

int Canvas::TextHeight(const QString&) const { return metrics_.height(); }
