// The mask on the bitmap: every pixel of a redraw with the mask against the
// same redraw without it, for designed filters of each form and for views
// that show a region only in part.

#include "core/plot/Mask.h"

#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/plot/Curves.h"

#include "PlotTestSupport.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace plottest;

constexpr double Inf = std::numeric_limits<double>::infinity();

// A filter as the editor designs it from its header: rtype 1 Butterworth,
// 2 Chebyshev; ftype 1 LPF, 2 HPF, 3 BPF, 4 BEF.
Filter Designed(int rtype, int ftype, double f, double fb, double ap, double as, double ws) {
  const DesignHeader header{rtype, ftype, f, fb, ap, as, ws};
  const auto approx =
      rtype == 2 ? design::Approximation::Chebyshev : design::Approximation::Butterworth;
  const design::DesignForm forms[] = {design::DesignForm::LowPass, design::DesignForm::HighPass,
                                      design::DesignForm::BandPass, design::DesignForm::BandStop};
  const design::DesignResult result =
      design::Design(RequestOf(header, approx, forms[ftype - 1], 0));
  EXPECT_TRUE(result.ok()) << result.message;
  return DesignedFilter(header, result);
}

// The edges f1 < f2 of a band of the width geometrically centred on fo.
std::pair<double, double> Centred(double fo, double width) {
  const double f2 = width / 2 + std::sqrt(width * width / 4 + fo * fo);
  return {fo * fo / f2, f2};
}

// A forbidden band as the test expects it: Hz, 0 and infinity for open ends.
struct Band {
  double low;
  double high;
  bool pass;  // pass band: below -Ap; stop band: above -As
};

Canvas Render(const Filter& filter, ViewControls controls, bool mask, PlotView* view = nullptr) {
  Canvas canvas(GraphWidth, GraphHeight);
  GraphState graph;
  controls.mask = mask;
  RedrawGraph(canvas, graph, filter, controls, QStringLiteral("mask"));
  if (view != nullptr) *view = graph.view;
  return canvas;
}

constexpr int FarLeft = -100000;
constexpr int FarRight = 100000;

// The bitmap column of f Hz by the plot's own mapping; 0 Hz on a logarithmic
// axis and an open end lie far beyond the side of the plot they are on.
int ColumnOf(const PlotView& view, double f) {
  const bool rising = view.freqEnd > view.freqStart;
  if (std::isinf(f)) return rising ? FarRight : FarLeft;
  if (view.logScale && f == 0.0) return rising ? FarLeft : FarRight;
  return PlotLeft + FreqToX(view, f);
}

struct Expected {
  int left, top, right, bottom;  // inclusive, inside the frame
  std::vector<std::pair<int, int>> edgePixels;
};

// What the mask of the bands should cover on the view's plot.
std::vector<Expected> ExpectedRegions(const PlotView& view, double ap, double as,
                                      const std::vector<Band>& bands) {
  const int insideLeft = PlotLeft;
  const int insideRight = PlotLeft + view.plotWidth - 1;
  const int insideTop = PlotTop;
  const int insideBottom = PlotTop + view.plotHeight - 1;
  std::vector<Expected> regions;
  for (const Band& band : bands) {
    int a = ColumnOf(view, band.low);
    int b = ColumnOf(view, band.high);
    bool lineA = band.low > 0;
    bool lineB = !std::isinf(band.high);
    if (a > b) {
      std::swap(a, b);
      std::swap(lineA, lineB);
    }
    const int row = ValueToY(view, band.pass ? -ap : -as);
    Expected e;
    e.left = std::max(a, insideLeft);
    e.right = std::min(b, insideRight);
    e.top = band.pass ? std::max(row, insideTop) : insideTop;
    e.bottom = band.pass ? insideBottom : std::min(row, insideBottom);
    if (e.left > e.right || e.top > e.bottom) continue;
    if (row >= insideTop && row <= insideBottom)
      for (int x = e.left; x <= e.right; ++x) e.edgePixels.emplace_back(x, row);
    for (const auto& [column, line] : {std::pair{a, lineA}, std::pair{b, lineB}})
      if (line && column >= insideLeft && column <= insideRight)
        for (int y = e.top; y <= e.bottom; ++y) e.edgePixels.emplace_back(column, y);
    regions.push_back(e);
  }
  return regions;
}

struct MaskCount {
  int tinted = 0;
  int edges = 0;
  int curvesInRegions = 0;  // curve pixels inside a region that kept their colour
};

// Compares the picture with the mask against the one without, pixel for
// pixel: inside the plot frame the curves keep their colours everywhere, the
// edge lines take the edge colour, the white background of the regions the
// tint; everything else is unchanged.
::testing::AssertionResult MaskDrawnAsExpected(const Canvas& off, const Canvas& on,
                                               const std::vector<Expected>& regions,
                                               MaskCount& count) {
  std::vector<std::vector<char>> edge(GraphHeight, std::vector<char>(GraphWidth, 0));
  std::vector<std::vector<char>> inside(GraphHeight, std::vector<char>(GraphWidth, 0));
  for (const Expected& e : regions) {
    for (const auto& [x, y] : e.edgePixels) edge[y][x] = 1;
    for (int y = e.top; y <= e.bottom; ++y)
      for (int x = e.left; x <= e.right; ++x) inside[y][x] = 1;
  }
  for (int y = 0; y < GraphHeight; ++y) {
    for (int x = 0; x < GraphWidth; ++x) {
      const ColorWord was = off.PixelAt(x, y);
      const ColorWord is = on.PixelAt(x, y);
      const bool curve = inside[y][x] && was != ColorWhite && was != Grey;
      ColorWord want = was;
      if (curve)
        count.curvesInRegions += !edge[y][x];
      else if (edge[y][x])
        want = MaskEdgeColor;
      else if (inside[y][x] && was == ColorWhite)
        want = MaskTintColor;
      count.tinted += want == MaskTintColor;
      count.edges += want == MaskEdgeColor;
      if (is != want)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << is << ", expected " << want
               << " (without the mask " << was << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

struct MaskCase {
  const char* name;
  Filter filter;
  ViewControls controls;
  std::vector<Band> bands;
  int regions;  // how many are visible
  bool curvesInside;
};

ViewControls View(const char* fmin, const char* fmax, const char* lmin, const char* lmax,
                  DisplayMode mode = DisplayMode::Total, bool log = true) {
  ViewControls c;
  c.freqStart = QString::fromLatin1(fmin);
  c.freqEnd = QString::fromLatin1(fmax);
  c.levelMin = QString::fromLatin1(lmin);
  c.levelMax = QString::fromLatin1(lmax);
  c.mode = mode;
  c.logScale = log;
  return c;
}

TEST(MaskTest, RegionsLieUnderTheCurvesAndLeaveEverythingElseAsItWas) {
  const Filter lpf = Designed(1, 1, 1000, 0, 1, 40, 2);
  const Filter hpf = Designed(2, 2, 1000, 0, 0.5, 30, 3);
  const Filter bpf = Designed(2, 3, 1000, 200, 0.5, 40, 3);
  const Filter bef = Designed(1, 4, 1000, 400, 3, 20, 2);
  const std::vector<Band> lpfBands = {{0, 1000, true}, {2000, Inf, false}};
  const auto [bp1, bp2] = Centred(1000, 200);
  const auto [bs1, bs2] = Centred(1000, 600);
  const auto [ep1, ep2] = Centred(1000, 400);
  const auto [es1, es2] = Centred(1000, 200);
  const DisplayMode cumulative = DisplayMode::Cumulative;
  const MaskCase cases[] = {
      {"LPF", lpf, View("100", "10k", "-60", "10"), lpfBands, 2, false},
      // The stage curves of the cumulative view pass through the stop region.
      {"LPF cumulative", lpf, View("100", "10k", "-60", "10", cumulative), lpfBands, 2, true},
      {"HPF",
       hpf,
       View("100", "10k", "-60", "10"),
       {{0, 1000.0 / 3, false}, {1000, Inf, true}},
       2,
       false},
      {"BPF",
       bpf,
       View("100", "10k", "-60", "10", cumulative),
       {{bp1, bp2, true}, {0, bs1, false}, {bs2, Inf, false}},
       3,
       true},
      {"BEF",
       bef,
       View("100", "10k", "-60", "10"),
       {{0, ep1, true}, {ep2, Inf, true}, {es1, es2, false}},
       3,
       false},
      // 0 Hz on a linear axis bounds the pass region, without an edge line.
      {"LPF linear from -500 Hz", lpf, View("-500", "3k", "-60", "10", DisplayMode::Total, false),
       lpfBands, 2, false},
      // The pass band lies left of the plot; the stop region starts inside.
      {"LPF from 1.5 kHz", lpf, View("1.5k", "10k", "-60", "10"), lpfBands, 1, false},
      // -As lies below the plot: the stop region fills its whole height.
      {"LPF -As below the plot", lpf, View("100", "10k", "-20", "10"), lpfBands, 2, false},
      // -Ap lies above the plot and -As too: the pass region fills the plot's
      // height, the stop region is gone.
      {"LPF levels above the plot", lpf, View("100", "10k", "-80", "-45"), lpfBands, 1, false},
      // Reversed frequency limits mirror the regions.
      {"LPF reversed", lpf, View("10k", "100", "-60", "10"), lpfBands, 2, false},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotView view;
    const Canvas off = Render(c.filter, c.controls, false);
    const Canvas on = Render(c.filter, c.controls, true, &view);
    const std::vector<Expected> regions =
        ExpectedRegions(view, c.filter.header.ap, c.filter.header.as, c.bands);
    EXPECT_EQ(static_cast<int>(regions.size()), c.regions);
    MaskCount count;
    EXPECT_TRUE(MaskDrawnAsExpected(off, on, regions, count));
    EXPECT_GT(count.tinted, 1000);
    EXPECT_GT(count.edges, 0);
    if (c.curvesInside) {
      EXPECT_GT(count.curvesInRegions, 100);
    }
  }
}

TEST(MaskTest, NothingIsDrawnWithoutTheSwitchInTheDelayViewOrForAnIncompleteHeader) {
  const Filter lpf = Designed(1, 1, 1000, 0, 1, 40, 2);
  const QImage plain = Render(lpf, ViewControls{}, false).image();
  ViewControls delay;
  delay.amplitude = false;
  const QImage plainDelay = Render(lpf, delay, false).image();
  EXPECT_EQ(Render(lpf, delay, true).image(), plainDelay);

  const struct {
    const char* name;
    double FilterHeader::*field;
    double value;
  } incomplete[] = {
      {"no Ws", &FilterHeader::ws, 0},         {"Ws of 1", &FilterHeader::ws, 1},
      {"no Ap", &FilterHeader::ap, 0},         {"As below Ap", &FilterHeader::as, 0.5},
      {"form Other", &FilterHeader::ftype, 7}, {"no fc", &FilterHeader::foFc, 0},
  };
  for (const auto& c : incomplete) {
    Filter filter = lpf;
    filter.header.*c.field = c.value;
    EXPECT_EQ(Render(filter, ViewControls{}, true).image(), plain) << c.name;
  }
  // The switch is what changes the picture.
  EXPECT_NE(Render(lpf, ViewControls{}, true).image(), plain);
}

TEST(MaskTest, TheEdgeAndTintColoursAreNoneOfTheCurvesOrTheGrid) {
  for (const ColorWord colour : {MaskTintColor, MaskEdgeColor}) {
    EXPECT_EQ(std::count(CurveColors.begin(), CurveColors.end(), colour), 0);
    EXPECT_NE(colour, Grey);
    EXPECT_NE(colour, ColorWhite);
  }
}

TEST(MaskTest, LimitsThatGiveNoPlotGiveNoRegions) {
  Requirements r;
  r.ap = 1;
  r.as = 40;
  r.passBands = {{0, 1000}};
  r.stopBands = {{2000, Inf}};
  const auto viewOf = [](double fmin, double fmax, double lmin, double lmax, bool log) {
    PlotView v;
    v.freqStart = fmin;
    v.freqEnd = fmax;
    v.levelMin = lmin;
    v.levelMax = lmax;
    v.logScale = log;
    v.amplitude = true;
    v.plotWidth = GraphWidth - PlotWidthMargin;
    v.plotHeight = GraphHeight - PlotHeightMargin;
    return v;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MaskRegions(viewOf(100, 10000, -60, 10, true), r).size(), 2u);
  for (const PlotView& v : {viewOf(0, 10000, -60, 10, true), viewOf(-100, 10000, -60, 10, true),
                            viewOf(1000, 1000, -60, 10, false), viewOf(nan, 10000, -60, 10, true),
                            viewOf(100, Inf, -60, 10, false), viewOf(100, 10000, -60, -60, true),
                            viewOf(100, 10000, nan, 10, true)})
    EXPECT_TRUE(MaskRegions(v, r).empty()) << v.freqStart << ' ' << v.freqEnd << ' ' << v.levelMin;
}

}  // namespace
