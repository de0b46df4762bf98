// kesto-plot's vector pictures: the SVG read back element by element and the
// PDF rendered by pdftoppm, both against the PNG of the same run.

#include "app/ProgramRun.h"
#include "core/plot/Canvas.h"
#include "core/plot/Curves.h"
#include "core/plot/Mask.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace {

const QString Lpf5 = QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-lpf5-1kHz.csv");

int RunPlot(const QStringList& arguments, QByteArray* out = nullptr) {
  ProgramRun run = RunProgram(QStringLiteral(KESTO_PLOT_EXE), arguments);
  if (out != nullptr) *out = run.out;
  return run.exitCode;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage Picture(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

struct SvgPath {
  QColor stroke;
  double width = 0;
  std::vector<QPointF> points;
};

struct SvgRect {
  QColor fill;
  double opacity = 1;
  QRectF rect;
};

// The paths, rectangles and texts of an SVG as QSvgGenerator writes them:
// each element inside a group that carries its stroke and fill.
struct SvgContent {
  QSize viewBox;
  std::vector<SvgPath> paths;
  std::vector<SvgRect> rects;
  QStringList texts;
};

SvgContent ReadSvg(const QByteArray& bytes) {
  SvgContent content;
  QXmlStreamReader xml(bytes);
  struct Group {
    QColor stroke;
    double width;
    QColor fill;
    double opacity;
  };
  std::vector<Group> groups;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == u"svg") {
        const QStringList box =
            a.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
        if (box.size() == 4) content.viewBox = QSize(box[2].toInt(), box[3].toInt());
      } else if (xml.name() == u"g") {
        groups.push_back({QColor(a.value(QStringLiteral("stroke")).toString()),
                          a.value(QStringLiteral("stroke-width")).toDouble(),
                          QColor(a.value(QStringLiteral("fill")).toString()),
                          a.value(QStringLiteral("fill-opacity")).toDouble()});
      } else if (xml.name() == u"rect" && !groups.empty()) {
        const auto number = [&a](const char* name) {
          return a.value(QLatin1String(name)).toDouble();
        };
        content.rects.push_back(
            {groups.back().fill, groups.back().opacity,
             QRectF(number("x"), number("y"), number("width"), number("height"))});
      } else if (xml.name() == u"path" && !groups.empty()) {
        SvgPath path{groups.back().stroke, groups.back().width, {}};
        static const QRegularExpression point(QStringLiteral("([-0-9.]+),([-0-9.]+)"));
        for (const auto& m : point.globalMatch(a.value(QStringLiteral("d")).toString()))
          path.points.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
        content.paths.push_back(std::move(path));
      } else if (xml.name() == u"text") {
        content.texts << xml.readElementText();
      }
    } else if (xml.isEndElement() && xml.name() == u"g" && !groups.empty()) {
      groups.pop_back();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return content;
}

// A filled rectangle that lets what is under it show through (an outline
// without fill has no opacity).
bool Translucent(const SvgRect& r) { return r.opacity > 0 && r.opacity < 1; }

bool IsBlack(QRgb pixel) { return (pixel & 0xFFFFFF) == 0; }

}  // namespace

TEST(KestoPlotExportTest, TheSvgHoldsTheBitmapsCurvesLabelsAndTitleAsElements) {
  QTemporaryDir folder;
  const QString png = folder.filePath("g.png");
  const QString svg = folder.filePath("g.svg");
  ASSERT_EQ(RunPlot({Lpf5, "-o", png}), 0);
  ASSERT_EQ(RunPlot({Lpf5, "-o", svg}), 0);
  const QImage bitmap = Picture(png);
  const SvgContent content = ReadSvg(Bytes(svg));
  EXPECT_EQ(content.viewBox, QSize(766, 434));

  // The title and the labels the bitmap shows, as text.
  for (const char* text : {"butterworth-lpf5-1kHz", "100.0 ", "1.000k", "10.00k", "0.000 "})
    EXPECT_TRUE(content.texts.contains(QString::fromLatin1(text))) << text;

  // The total curve: one black polyline 2 pixels wide along the plot, each of
  // its points on a black pixel of the bitmap.
  const SvgPath* total = nullptr;
  for (const SvgPath& path : content.paths)
    if (path.stroke == Qt::black && path.width == 2 && path.points.size() > 100) total = &path;
  ASSERT_NE(total, nullptr);
  // The bitmap leaves out the end pixel of a line, and so the last point of
  // each run of the curve.
  for (size_t i = 0; i + 1 < total->points.size(); ++i) {
    const QPointF& p = total->points[i];
    const int x = static_cast<int>(std::floor(p.x()));
    const int y = static_cast<int>(std::floor(p.y()));
    ASSERT_TRUE(IsBlack(bitmap.pixel(x, y))) << x << ", " << y;
  }
  // Each stage curve of the intermediate view has its own colour.
  for (int k = 1; k <= 3; ++k) {
    const QColor colour = QColor::fromRgb(ColorWordToRgb(CurveColors[k]));
    bool found = false;
    for (const SvgPath& path : content.paths)
      found |= path.stroke == colour && path.points.size() > 100;
    EXPECT_TRUE(found) << "stage " << k;
  }
}

// The mask's regions are translucent rectangles exactly where the bitmap
// tints, and its edge lines lie on the bitmap's edge pixels.
TEST(KestoPlotExportTest, TheSvgsMaskLiesWhereTheBitmapsIs) {
  QTemporaryDir folder;
  const struct {
    const char* file;
    int regions;
  } cases[] = {{"butterworth-lpf5-1kHz.csv", 2}, {"butterworth-bpf6-1kHz-200Hz.csv", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = QStringLiteral(KESTO_EXAMPLES_DIR "/") + QLatin1String(c.file);
    const QString plainPng = folder.filePath("plain.png");
    const QString png = folder.filePath("g.png");
    const QString svg = folder.filePath("g.svg");
    ASSERT_EQ(RunPlot({file, "-o", plainPng}), 0);
    ASSERT_EQ(RunPlot({file, "-o", png, "--mask"}), 0);
    ASSERT_EQ(RunPlot({file, "-o", svg, "--mask"}), 0);
    const QImage plain = Picture(plainPng);
    const QImage masked = Picture(png);
    const SvgContent content = ReadSvg(Bytes(svg));

    QImage covered(plain.size(), QImage::Format_Mono);
    covered.fill(0);
    int regions = 0;
    for (const SvgRect& r : content.rects) {
      if (!Translucent(r)) continue;
      ++regions;
      const QRect pixels = r.rect.toRect();
      for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) covered.setPixel(x, y, 1);
    }
    EXPECT_EQ(regions, c.regions);
    // Over white the translucent fill gives the bitmap's tint.
    for (const SvgRect& r : content.rects) {
      if (!Translucent(r)) continue;
      const QColor tint = QColor::fromRgb(ColorWordToRgb(MaskTintColor));
      EXPECT_NEAR(255 - r.opacity * (255 - r.fill.red()), tint.red(), 1);
      EXPECT_NEAR(255 - r.opacity * (255 - r.fill.green()), tint.green(), 1);
      EXPECT_NEAR(255 - r.opacity * (255 - r.fill.blue()), tint.blue(), 1);
    }
    // Inside the rectangles the white background, and only there, changed.
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        const bool differs = (plain.pixel(x, y) & 0xFFFFFF) != (masked.pixel(x, y) & 0xFFFFFF);
        const bool white = (plain.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        changed += differs;
        if (covered.pixelIndex(x, y) == 0) {
          ASSERT_FALSE(differs) << x << ", " << y;
        } else if (white) {
          ASSERT_TRUE(differs) << x << ", " << y;
        }
      }
    }
    EXPECT_GT(changed, 10000);
    // The edge lines: their points on edge pixels of the bitmap, or on a
    // curve drawn over them; the bitmap leaves out a line's end pixel.
    const QRgb edge = ColorWordToRgb(MaskEdgeColor) & 0xFFFFFF;
    int edgePoints = 0;
    for (const SvgPath& path : content.paths) {
      if (path.stroke != QColor::fromRgb(edge)) continue;
      for (size_t i = 0; i + 1 < path.points.size(); ++i) {
        const int x = static_cast<int>(std::floor(path.points[i].x()));
        const int y = static_cast<int>(std::floor(path.points[i].y()));
        const QRgb under = plain.pixel(x, y) & 0xFFFFFF;
        const bool curve = under != 0xFFFFFF && under != (ColorWordToRgb(GridColor) & 0xFFFFFF);
        EXPECT_TRUE((masked.pixel(x, y) & 0xFFFFFF) == edge || curve) << x << ", " << y;
        ++edgePoints;
      }
    }
    EXPECT_GE(edgePoints, 2 * c.regions);
  }
}

TEST(KestoPlotExportTest, ThePdfRendersTheCurvesWhereTheBitmapHasThem) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  QTemporaryDir folder;
  const QString png = folder.filePath("g.png");
  const QString pdf = folder.filePath("g.pdf");
  ASSERT_EQ(RunPlot({Lpf5, "-o", png, "--mode", "total"}), 0);
  ASSERT_EQ(RunPlot({Lpf5, "-o", pdf, "--mode", "total"}), 0);
  ASSERT_TRUE(Bytes(pdf).startsWith("%PDF"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                              {"-png", "-scale-to-x", "766", "-scale-to-y", "434", "-singlefile",
                               pdf, folder.filePath("r")}),
            0);
  const QImage bitmap = Picture(png);
  const QImage rendered = Picture(folder.filePath("r.png"));
  ASSERT_EQ(rendered.size(), bitmap.size());
  // In every plot column where the bitmap's black total curve is, the
  // rendering is dark within two pixels of it (antialiased, and scaled by
  // pdftoppm from a page measured in points).
  int columns = 0;
  int matched = 0;
  for (int x = 51; x < 745; ++x) {
    for (int y = 21; y < 404; ++y) {
      if (!IsBlack(bitmap.pixel(x, y))) continue;
      ++columns;
      bool dark = false;
      for (int dy = -2; dy <= 2; ++dy) dark |= qGray(rendered.pixel(x, y + dy)) < 128;
      matched += dark;
      break;
    }
  }
  EXPECT_GT(columns, 300);
  EXPECT_GE(matched, columns * 98 / 100);
}

TEST(KestoPlotExportTest, FormatAndSizeFollowTheOptions) {
  QTemporaryDir folder;
  QByteArray out;
  // --format wins over the name; an unknown extension gives PNG.
  ASSERT_EQ(RunPlot({Lpf5, "-o", "-", "--format", "svg"}, &out), 0);
  EXPECT_TRUE(out.startsWith("<?xml"));
  ASSERT_EQ(RunPlot({Lpf5, "-o", folder.filePath("g.dat")}), 0);
  EXPECT_TRUE(Bytes(folder.filePath("g.dat")).startsWith("\x89PNG"));
  ASSERT_EQ(RunPlot({Lpf5, "-o", folder.filePath("G.PDF")}), 0);
  EXPECT_TRUE(Bytes(folder.filePath("G.PDF")).startsWith("%PDF"));

  // Another size lays the graph out for that size.
  ASSERT_EQ(RunPlot({Lpf5, "-o", folder.filePath("big.png"), "--size", "1200x680"}), 0);
  const QImage big = Picture(folder.filePath("big.png"));
  EXPECT_EQ(big.size(), QSize(1200, 680));
  EXPECT_TRUE(IsBlack(big.pixel(49, 300)));    // the frame's left edge
  EXPECT_TRUE(IsBlack(big.pixel(1180, 300)));  // and its right edge at W - 20
  ASSERT_EQ(RunPlot({Lpf5, "-o", folder.filePath("big.svg"), "--size=1200X680"}), 0);
  EXPECT_EQ(ReadSvg(Bytes(folder.filePath("big.svg"))).viewBox, QSize(1200, 680));

  for (const char* bad : {"99x400", "1200", "4001x100", "ax b", "100x100x3"})
    EXPECT_EQ(RunPlot({Lpf5, "-o", folder.filePath("x.png"), "--size", bad}), 2) << bad;
  EXPECT_EQ(RunPlot({Lpf5, "-o", folder.filePath("x.png"), "--format", "gif"}), 2);
  EXPECT_FALSE(QFile::exists(folder.filePath("x.png")));
}
