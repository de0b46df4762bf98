#include "core/plot/Curves.h"

#include "core/numeric/Fp.h"
#include "core/plot/PlotView.h"
#include "core/response/Response.h"

#include "PlotTestSupport.h"
#include "TestSupport.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace plottest;
using K = FloatErrorKind;

constexpr ColorWord Blue = 0xFF0000;   // stage 1
constexpr ColorWord Green = 0x00FF00;  // stage 2
constexpr ColorWord Red = 0x0000FF;    // stage 3
constexpr int LegendLeft = GraphWidth - 16;
constexpr int LegendEnd = GraphWidth - 5;  // left out by the line

// A low-pass, a high-pass and a flat -6 dB all-pass.
const Stage kLowPass{1, 1, 1000, 0, 0};
const Stage kHighPass{4, 1, 300, 0.7071, 0};
const Stage kAllPassHalf{7, 0.5, 2000, 0, 0};  // -6.02 dB, row 145
const Stage kAllPassTwice{7, 2, 2000, 0, 0};   // +6.02 dB, row 87
constexpr int kHalfRow = 145;
constexpr int kTwiceRow = 87;
constexpr int kZeroDbRow = 116;

// The curves drawn one plot column after the other with the checked scalar
// arithmetic: each curve steps from its row in the previous column to its row
// in this one, the pen lifted where a row is off the plot; the stage curves
// first, in their colours, the total last on top.
void DrawColumnByColumn(Canvas& c, const PlotView& v, const std::vector<PreparedStage>& stages) {
  std::vector<int> last(stages.size() + 1, 0);
  const auto segment = [&](int x, int y, int k, ColorWord color, int width) {
    c.SetPenColor(color);
    c.SetPenWidth(width);
    if (y < PlotTop || y > PlotTop + v.plotHeight) {
      last[k] = 0;
      return;
    }
    if (last[k] > 0)
      c.MoveTo(x - 1, last[k]);
    else
      c.MoveTo(x, y);
    c.LineTo(x, y);
    last[k] = y;
  };
  for (int i = 0; i <= v.plotWidth; ++i) {
    const double f = XToFreq(v, i);
    const int x = PlotLeft + i;
    double sum = 0.0;
    for (std::size_t k = 0; k < stages.size(); ++k) {
      const double value = StageValue(stages[k], f, v.amplitude);
      sum = fp::Add(sum, value);
      const int curve = int(k) + 1;
      if (v.mode != DisplayMode::Total)
        segment(x, ValueToY(v, v.mode == DisplayMode::Cumulative ? sum : value), curve,
                CurveColors[curve], v.selectedCurve == curve ? 2 : 1);
    }
    segment(x, ValueToY(v, sum), 0, ColorBlack,
            v.mode == DisplayMode::Total || v.selectedCurve == 0 ? 2 : 1);
  }
}

class CurvesTest : public PlotTest {
 protected:
  Canvas canvas{GraphWidth, GraphHeight};
  QStringList messages;

  void Redraw(const ViewControls& controls, const QString& fileName = QString()) {
    RedrawGraph(canvas, graph, filter, controls, fileName,
                [this](const QString& text) { messages << text; });
  }
  ViewControls Mode(int mode) {
    ViewControls controls;
    controls.mode = static_cast<DisplayMode>(mode);
    return controls;
  }
  // Whether the legend swatch i has this colour and width.
  ::testing::AssertionResult Swatch(int i, ColorWord color, int width) {
    const int row = 20 + 10 * i;
    if (!AllOf(canvas, LegendLeft, row, LegendEnd, row + width, color))
      return ::testing::AssertionFailure() << "swatch " << i << " is not drawn as expected";
    if (width == 1 && canvas.PixelAt(LegendLeft + 3, row + 1) == color)
      return ::testing::AssertionFailure() << "swatch " << i << " is wider than 1 pixel";
    if (canvas.PixelAt(LegendEnd, row) != ColorWhite)
      return ::testing::AssertionFailure() << "swatch " << i << " runs past its end";
    return ::testing::AssertionSuccess();
  }
  // Plot columns in which `row` has the colour, counted.
  int CountOnRow(int row, ColorWord color) { return int(ColumnsOf(canvas, row, color).size()); }
};

TEST_F(CurvesTest, ColourTable) {
  EXPECT_EQ(CurveColors.size(), 31u);
  EXPECT_EQ(CurveColors[0], 0x000000u);
  EXPECT_EQ(CurveColors[1], 0xFF0000u);
  EXPECT_EQ(CurveColors[4], 0x555500u);
  EXPECT_EQ(CurveColors[21], 0x0055FFu);
  for (int k = 22; k <= 30; ++k) EXPECT_EQ(CurveColors[k], CurveColors[k - 21]) << k;
}

TEST_F(CurvesTest, WithoutStagesTheTotalIsFlatAtZeroDecibels) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Redraw(Mode(mode));
    EXPECT_TRUE(Swatch(0, ColorBlack, 2));
    EXPECT_TRUE(AllOf(canvas, LegendLeft - 1, 22, GraphWidth - 1, 340, ColorWhite));
    // Row 116, two pixels wide, over the plot columns 50 .. 745.
    EXPECT_TRUE(AllOf(canvas, 50, kZeroDbRow, 746, kZeroDbRow + 2, ColorBlack));
    EXPECT_EQ(RowsOf(canvas, 400, ColorBlack), (std::vector<int>{kZeroDbRow, kZeroDbRow + 1}));
  }
  // A selection beyond the stages leaves the total 1 pixel wide in modes 1, 2.
  view.selectedCurve = 1;
  Redraw(Mode(1));
  EXPECT_EQ(RowsOf(canvas, 400, ColorBlack), std::vector<int>{kZeroDbRow});
  EXPECT_TRUE(Swatch(0, ColorBlack, 1));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CurvesTest, ThreeStagesInEachMode) {
  SetStages(filter, {kLowPass, kHighPass, kAllPassHalf});
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Redraw(Mode(mode), "/filters/three.csv");
    // The legend always shows n + 1 swatches, the total's highlighted.
    EXPECT_TRUE(Swatch(0, ColorBlack, 2));
    EXPECT_TRUE(Swatch(1, Blue, 1));
    EXPECT_TRUE(Swatch(2, Green, 1));
    EXPECT_TRUE(Swatch(3, Red, 1));
    EXPECT_TRUE(AllOf(canvas, LegendLeft - 1, 52, GraphWidth - 1, 340, ColorWhite));

    // The total is drawn last, in black, at its mapped row in every column.
    for (int x = 50; x < 746; ++x) {
      const int y = ValueToY(view, CascadeSum(graph.stages, XToFreq(view, x - 50), true));
      ASSERT_EQ(canvas.PixelAt(x, y), ColorBlack) << x;
    }
    const std::set<ColorWord> colours = PlotColours(canvas);
    switch (mode) {
      case 0:
        EXPECT_EQ(colours, (std::set<ColorWord>{ColorWhite, Grey, ColorBlack}));
        break;
      case 1:
        // Curve 3 is the total and lies under it.
        EXPECT_EQ(colours, (std::set<ColorWord>{ColorWhite, Grey, ColorBlack, Blue, Green}));
        break;
      case 2:
        EXPECT_EQ(colours, (std::set<ColorWord>{ColorWhite, Grey, ColorBlack, Blue, Green, Red}));
        // The all-pass alone, flat at -6.02 dB; the total crosses it once.
        EXPECT_GT(CountOnRow(kHalfRow, Red), 680);
        break;
    }
  }
}

TEST_F(CurvesTest, TheSelectedCurveAndItsSwatchAreTwoPixelsWide) {
  SetStages(filter, {kAllPassHalf, kAllPassTwice});
  view.selectedCurve = 2;

  Redraw(Mode(2));
  EXPECT_TRUE(AllOf(canvas, 50, kTwiceRow, 746, kTwiceRow + 2, Green));
  EXPECT_TRUE(AllOf(canvas, 50, kHalfRow, 746, kHalfRow + 1, Blue));
  EXPECT_EQ(CountOnRow(kHalfRow + 1, Blue), 0);
  EXPECT_TRUE(AllOf(canvas, 50, kZeroDbRow, 746, kZeroDbRow + 1, ColorBlack));
  EXPECT_EQ(RowsOf(canvas, 60, ColorBlack), std::vector<int>{kZeroDbRow});
  EXPECT_TRUE(Swatch(0, ColorBlack, 1));
  EXPECT_TRUE(Swatch(1, Blue, 1));
  EXPECT_TRUE(Swatch(2, Green, 2));

  // Cumulative: curve 2 is the total, which lies on top of its upper row.
  Redraw(Mode(1));
  EXPECT_TRUE(AllOf(canvas, 50, kZeroDbRow, 746, kZeroDbRow + 1, ColorBlack));
  EXPECT_TRUE(AllOf(canvas, 50, kZeroDbRow + 1, 746, kZeroDbRow + 2, Green));
  EXPECT_TRUE(AllOf(canvas, 50, kHalfRow, 746, kHalfRow + 1, Blue));

  // Total only: always 2 pixels wide, and no stage curves.
  Redraw(Mode(0));
  EXPECT_TRUE(AllOf(canvas, 50, kZeroDbRow, 746, kZeroDbRow + 2, ColorBlack));
  EXPECT_EQ(PlotColours(canvas), (std::set<ColorWord>{ColorWhite, Grey, ColorBlack}));
  EXPECT_TRUE(Swatch(2, Green, 2));
}

TEST_F(CurvesTest, SelectionBeyondTheStagesHighlightsNothing) {
  // Left behind when stages were deleted in the editor. (CurveValueAt reads
  // the total then; see CurveValueAtFollowsTheSelection.)
  SetStages(filter, {kAllPassHalf, kAllPassTwice});
  view.selectedCurve = 5;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(FaultOf([&] { Redraw(Mode(mode)); }), std::nullopt);
    EXPECT_EQ(RowsOf(canvas, 60, ColorBlack), std::vector<int>{kZeroDbRow});
    EXPECT_TRUE(Swatch(0, ColorBlack, 1));
    EXPECT_TRUE(Swatch(1, Blue, 1));
    EXPECT_TRUE(Swatch(2, Green, 1));
    EXPECT_TRUE(AllOf(canvas, LegendLeft - 1, 42, GraphWidth - 1, 340, ColorWhite));
  }
}

TEST_F(CurvesTest, CurveValueAtFollowsTheSelection) {
  // Flat stages of -6.02, +6.02 and +12.04 dB.
  SetStages(filter, {kAllPassHalf, kAllPassTwice, {7, 4, 2000, 0, 0}});
  const double half = 20 * std::log10(0.5);
  const double twice = 20 * std::log10(2.0);
  const double four = 20 * std::log10(4.0);
  struct Case {
    int mode, selected;
    double value;
  };
  const Case cases[] = {
      {0, 0, half + twice + four},
      {1, 0, half + twice + four},
      {2, 0, half + twice + four},
      {0, 2, half + twice + four},
      {1, 2, half + twice},
      {2, 2, twice},
      {1, 1, half},
      {2, 3, four},
      {1, 4, half + twice + four},
      {2, 4, half + twice + four},
  };
  graph.stages = PrepareStages(filter.stages);
  view.amplitude = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", selected " << c.selected);
    view.mode = static_cast<DisplayMode>(static_cast<std::uint8_t>(c.mode));
    view.selectedCurve = c.selected;
    EXPECT_NEAR(CurveValueAt(graph.stages, view, 1234.0), c.value, 1e-12);
  }
  // The delay view sums delays the same way.
  view.amplitude = false;
  view.mode = static_cast<DisplayMode>(2);
  view.selectedCurve = 2;
  EXPECT_EQ(CurveValueAt(graph.stages, view, 500.0), StageDelay(graph.stages[1], 500.0));
}

TEST_F(CurvesTest, BothLimitRowsBelongToThePlot) {
  // Stage 1 flat at +6.02 dB in blue, the total at 0 dB. A curve on the upper
  // limit row 20 or the lower limit row 404 is drawn; one a row beyond is not.
  SetStages(filter, {kAllPassTwice, kAllPassHalf});
  const struct {
    const char* levelMax;
    const char* levelMin;
    int row;  // of stage 1, 0 when off the plot
  } cases[] = {
      {"6.0206", "-60", 20},
      {"5.9", "-60", 0},
      {"20", "6.0206", 404},
      {"20", "6.2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.levelMin << " .. " << c.levelMax);
    ViewControls controls = Mode(2);
    controls.levelMax = c.levelMax;
    controls.levelMin = c.levelMin;
    Redraw(controls);
    std::vector<int> blue;
    for (int y = 0; y < GraphHeight; ++y)
      if (canvas.PixelAt(400, y) == Blue) blue.push_back(y);
    EXPECT_EQ(blue, c.row > 0 ? std::vector<int>{c.row} : std::vector<int>{});
    if (c.row > 0) {
      EXPECT_TRUE(AllOf(canvas, 51, c.row, 745, c.row + 1, Blue));
    }
  }
}

TEST_F(CurvesTest, LeavingThePlotLeavesAGap) {
  // A second-order low-pass with Q = 10 peaks at +20 dB, above the 10 dB limit.
  SetStages(filter, {{3, 1, 1000, 10, 0}});
  ViewControls controls = Mode(0);
  controls.levelMax = "10";
  Redraw(controls);
  std::vector<int> outside;
  for (int i = 0; i <= view.plotWidth; ++i)
    if (ValueToY(view, CascadeSum(graph.stages, XToFreq(view, i), true)) < 20)
      outside.push_back(i + 50);
  ASSERT_GT(outside.size(), 5u);
  const int lastInside = outside.front() - 1;
  const int reentry = outside.back() + 1;
  for (int x = lastInside + 1; x < reentry; ++x)
    EXPECT_TRUE(RowsOf(canvas, x, ColorBlack).empty()) << x;
  EXPECT_FALSE(RowsOf(canvas, lastInside - 1, ColorBlack).empty());
  EXPECT_FALSE(RowsOf(canvas, reentry, ColorBlack).empty());
}

TEST_F(CurvesTest, ZeroGainLiftsThePen) {
  // A high-pass at 0 Hz on a linear axis from 0 Hz: -999.99 dB in column 0.
  SetStages(filter, {{2, 1, 1000, 0, 0}});
  ViewControls controls = Mode(0);
  controls.logScale = false;
  controls.freqStart = "0";
  Redraw(controls);
  EXPECT_TRUE(RowsOf(canvas, 50, ColorBlack).empty());
  EXPECT_FALSE(RowsOf(canvas, 51, ColorBlack).empty());

  // A notch exactly at its zero: fo = 1000, fn = 2000 at 2000 Hz, plot
  // column 200. Column 199 is on the plot; the lifted pen draws no line into
  // column 200 or out of it.
  filter = Filter{};
  SetStages(filter, {{6, 1, 1000, 0.7071, 2000}});
  controls = Mode(1);
  controls.logScale = false;
  controls.freqStart = "0";
  controls.freqEnd = "6960";
  Redraw(controls);
  ASSERT_EQ(XToFreq(view, 200), 2000.0);
  EXPECT_EQ(StageValue(graph.stages[0], 2000.0, true), ZeroGainLevel);
  const int row199 = ValueToY(view, CascadeSum(graph.stages, XToFreq(view, 199), true));
  ASSERT_GE(row199, PlotTop);
  ASSERT_LE(row199, PlotTop + view.plotHeight);
  // Only the second pixel of the 2-pixel line into column 199 reaches into
  // bitmap column 250; nothing runs down from row199 toward the notch.
  for (int y : RowsOf(canvas, 250, ColorBlack)) EXPECT_LT(y, row199);
  for (int y : RowsOf(canvas, 250, Blue)) EXPECT_LT(y, row199);
  EXPECT_FALSE(RowsOf(canvas, 251, ColorBlack).empty());
}

TEST_F(CurvesTest, ArithmeticErrorsEndTheRedraw) {
  struct Case {
    const char* what;
    std::vector<Stage> stages;
    std::function<void(ViewControls&)> controls;
    K fault;
    bool legendDrawn;
  };
  const Case cases[] = {
      {"equal level limits",
       {kLowPass},
       [](ViewControls& c) { c.levelMax = c.levelMin = "0"; },
       K::DivisionByZero,
       false},
      {"0 Hz on a log axis",
       {kLowPass},
       [](ViewControls& c) { c.freqStart = "0"; },
       K::DivisionByZero,
       true},
      {"stage with fo|fa = 0", {{1, 1, 0, 0, 0}}, [](ViewControls&) {}, K::DivisionByZero, true},
      {"second-order stage with Q = 0",
       {{3, 1, 1000, 0, 0}},
       [](ViewControls&) {},
       K::DivisionByZero,
       true},
      {"NaN Q", {{3, 1, 1000, std::nan(""), 0}}, [](ViewControls&) {}, K::InvalidOperation, true},
      {"NaN frequency limit",
       {kLowPass},
       [](ViewControls& c) { c.freqEnd = "?"; },
       K::InvalidOperation,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter = Filter{};
    SetStages(filter, c.stages);
    ViewControls controls;
    c.controls(controls);
    EXPECT_EQ(FaultOf([&] { Redraw(controls); }), c.fault);
    EXPECT_EQ(canvas.PixelAt(LegendLeft, 20) == ColorBlack, c.legendDrawn);
    // No curve was drawn.
    EXPECT_TRUE(RowsOf(canvas, 60, ColorBlack).empty());
  }
  EXPECT_EQ(messages, QStringList{"  0Hz is illegal in Log-scale"});
}

TEST_F(CurvesTest, ImageNarrowerThanTheMarginsHasNoSweep) {
  Canvas tiny(60, 60);
  SetStages(filter, {kLowPass});
  EXPECT_EQ(FaultOf([&] { RedrawGraph(tiny, graph, filter, ViewControls{}, QString()); }),
            std::nullopt);
  EXPECT_EQ(view.plotWidth, -10);
}

// The redraw computes blocks of columns ahead of drawing them; its bitmap and
// its errors are those of drawing column after column.
TEST_F(CurvesTest, RedrawDrawsWhatColumnByColumnDrawingDraws) {
  // The third stage is selected: 2 pixels wide, and the total 1.
  constexpr int Selected = 3;
  const auto columnByColumn = [&](Canvas& c, const ViewControls& controls) {
    PlotView v;
    v.selectedCurve = Selected;
    PrepareGraph(c, v, controls, QString(), [](const QString&) {});
    DrawLegend(c, v, filter.StageCount());
    DrawColumnByColumn(c, v, PrepareStages(filter.stages));
  };
  std::vector<Stage> thirty;
  for (int k = 1; k <= MaxStages; ++k)
    thirty.push_back({double(1 + (k - 1) % 8), 1.0, 150.0 * k, 0.5 + 0.1 * k, 300.0 * k});
  // An HPF with a huge gain overflows above about 3.5 kHz, two thirds along
  // the axis: the columns before it stay drawn.
  const std::vector<Stage> overflowing = {kLowPass, {4, 1e150, 30, 1, 0}, kAllPassHalf};
  const struct {
    const char* what;
    std::vector<Stage> stages;
    std::optional<K> fault;
  } cases[] = {
      {"thirty stages", thirty, std::nullopt},
      {"overflow part-way", overflowing, K::Overflow},
      {"unknown and odd codes", {kLowPass, {2.5, 1, 500, 1, 0}, {0, 1, 100, 1, 0}}, std::nullopt},
  };
  for (const auto& c : cases) {
    for (int mode = 0; mode <= 2; ++mode) {
      for (const bool delay : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode << (delay ? ", delay" : ""));
        filter = Filter{};
        SetStages(filter, c.stages);
        ViewControls controls = Mode(mode);
        controls.levelMin = "-200";
        controls.amplitude = !delay;
        graph = GraphState{};
        view.selectedCurve = Selected;
        const auto fault = FaultOf([&] { Redraw(controls); });
        if (!delay) {
          EXPECT_EQ(fault, c.fault);
        }
        Canvas reference(GraphWidth, GraphHeight);
        EXPECT_EQ(FaultOf([&] { columnByColumn(reference, controls); }), fault);
        EXPECT_TRUE(canvas.image() == reference.image());
      }
    }
  }
  // The overflow case drew the low-pass curve of its first columns before it
  // stopped.
  filter = Filter{};
  SetStages(filter, overflowing);
  graph = GraphState{};
  EXPECT_EQ(FaultOf([&] { Redraw(Mode(2)); }), K::Overflow);
  EXPECT_FALSE(RowsOf(canvas, 300, Blue).empty());
  EXPECT_TRUE(RowsOf(canvas, 700, Blue).empty());
}

// A redraw with the same axes, title and bitmap size as the two before it
// draws the frame, axes and title from the background the second recorded:
// whatever changed in between, every redraw must draw what a first redraw
// draws.
TEST_F(CurvesTest, RedrawsAfterEachChangeDrawWhatAFirstRedrawDraws) {
  SetStages(filter, {kLowPass, kHighPass, kAllPassHalf});
  const auto controlsWith = [](const std::function<void(ViewControls&)>& change) {
    ViewControls controls;
    change(controls);
    return controls;
  };
  const struct {
    const char* what;
    ViewControls controls;
    QString fileName;
    int selected;
  } steps[] = {
      {"first", {}, "a.csv", 0},
      {"again", {}, "a.csv", 0},
      {"another curve selected", {}, "a.csv", 2},
      {"another title", {}, "/x/b.csv", 2},
      {"lower level limit", controlsWith([](ViewControls& c) { c.levelMin = "-80"; }), "a.csv", 0},
      {"same lower limit in other words",
       controlsWith([](ViewControls& c) { c.levelMin = "-80.0"; }), "a.csv", 0},
      {"individual curves", controlsWith([](ViewControls& c) { c.mode = DisplayMode::Individual; }),
       "a.csv", 1},
      {"requirements mask", controlsWith([](ViewControls& c) {
         c.mode = DisplayMode::Individual;
         c.mask = true;
       }),
       "a.csv", 1},
      {"group delay", controlsWith([](ViewControls& c) { c.amplitude = false; }), "a.csv", 0},
      {"linear axis", controlsWith([](ViewControls& c) { c.logScale = false; }), "a.csv", 0},
      {"0 Hz on the log axis", controlsWith([](ViewControls& c) { c.freqStart = "0"; }), "a.csv",
       0},
      {"0 Hz again", controlsWith([](ViewControls& c) { c.freqStart = "0"; }), "a.csv", 0},
      {"equal level limits", controlsWith([](ViewControls& c) { c.levelMax = c.levelMin = "0"; }),
       "a.csv", 0},
      {"back to the first", {}, "a.csv", 0},
      {"back to the first, again", {}, "a.csv", 0},
      {"and another curve selected", {}, "a.csv", 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    view.selectedCurve = step.selected;
    messages.clear();
    const auto fault = FaultOf([&] { Redraw(step.controls, step.fileName); });

    Canvas fresh(GraphWidth, GraphHeight);
    GraphState first;
    first.view.selectedCurve = step.selected;
    QStringList firstMessages;
    EXPECT_EQ(FaultOf([&] {
                RedrawGraph(fresh, first, filter, step.controls, step.fileName,
                            [&](const QString& text) { firstMessages << text; });
              }),
              fault);
    EXPECT_TRUE(canvas.image() == fresh.image());
    EXPECT_EQ(messages, firstMessages);
    const auto fields = [](const PlotView& v) {
      return std::tuple(v.levelMin, v.levelMax, v.delayMin, v.delayMax, v.freqStart, v.freqEnd,
                        v.logScale, v.amplitude, v.mode, v.mask, v.selectedCurve, v.plotWidth,
                        v.plotHeight);
    };
    EXPECT_TRUE(fields(view) == fields(first.view));
  }

  // A bitmap of another size with the same state: the background is drawn
  // anew for it.
  Canvas smaller(GraphWidth - 100, GraphHeight);
  RedrawGraph(smaller, graph, filter, ViewControls{}, "a.csv");
  Canvas fresh(GraphWidth - 100, GraphHeight);
  GraphState first;
  first.view.selectedCurve = view.selectedCurve;
  RedrawGraph(fresh, first, filter, ViewControls{}, "a.csv");
  EXPECT_TRUE(smaller.image() == fresh.image());
}

}  // namespace
