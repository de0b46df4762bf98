// kesto-plot's option parsing and data writing, in-process.

#include "app/plot/PlotOptions.h"
#include "app/plot/ResponseCsv.h"

#include "TestSupport.h"
#include "core/document/Filter.h"
#include "core/document/TransferFile.h"
#include "core/numeric/FloatError.h"
#include "core/plot/PlotView.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Each literal becomes exactly one argument, decoded as UTF-8, so values with spaces or full-width
// digits reach the parser as typed, and an empty list is possible.
QStringList Args(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list.append(QString::fromUtf8(text));
  return list;
}

}  // namespace

TEST(KestoPlotOptionsTest, AcceptedCommandLines) {
  {
    const ParsedPlotOptions p = ParsePlotOptions(Args({"f.csv"}));
    EXPECT_TRUE(p.error.isEmpty());
    EXPECT_EQ(p.options.file, QStringLiteral("f.csv"));
    EXPECT_TRUE(p.options.imagePath.isEmpty());
    EXPECT_TRUE(p.options.csvPath.isEmpty());
    EXPECT_FALSE(p.options.displayMode || p.options.selectedCurve || p.options.freqStart);
  }
  {
    // Options before and after the file, both value forms, a value that
    // begins with "-", a later repetition winning.
    const ParsedPlotOptions p = ParsePlotOptions(
        Args({"-o",           "a.png",  "--lmin",  "-60",      "f.csv",  "--output=b.png",
              "--csv",        "-",      "--delay", "--linear", "--mask", "--mode=individual",
              "--select",     "3",      "--fmax",  "20k",      "--dmax", "10m",
              "--fmin=1,000", "--lmax", "+5",      "--dmin",   "0"}));
    // ASSERT stops here, so a parse error does not bury the cause under a dozen field mismatches.
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    const PlotOptions& o = p.options;
    // The file sits between options and is still found; "-60" after --lmin is taken as a value
    // even though it begins with "-".
    EXPECT_EQ(o.file, QStringLiteral("f.csv"));
    // "-o a.png" comes first and "--output=b.png" later; the later one wins.
    EXPECT_EQ(o.imagePath, QStringLiteral("b.png"));
    EXPECT_EQ(o.csvPath, QStringLiteral("-"));
    EXPECT_TRUE(o.delayView);
    EXPECT_TRUE(o.linear);
    EXPECT_TRUE(o.mask);
    EXPECT_EQ(o.displayMode, DisplayMode::Individual);
    EXPECT_EQ(o.selectedCurve, 3);
    // Range values are stored as the typed text ("20k", "10m", "1,000", "+5"), not as numbers, so
    // their meaning is decided when they are applied to the controls.
    EXPECT_EQ(o.freqEnd, QStringLiteral("20k"));
    EXPECT_EQ(o.freqStart, QStringLiteral("1,000"));
    EXPECT_EQ(o.levelMin, QStringLiteral("-60"));
    EXPECT_EQ(o.levelMax, QStringLiteral("+5"));
    EXPECT_EQ(o.delayMin, QStringLiteral("0"));
    EXPECT_EQ(o.delayMax, QStringLiteral("10m"));
  }
  {
    // "--" ends the options: a file whose name begins with "-".
    const ParsedPlotOptions p = ParsePlotOptions(Args({"--linear", "--", "-odd.csv"}));
    EXPECT_TRUE(p.error.isEmpty());
    // After "--", a word beginning with "-" is taken as the file name, not parsed as an option.
    EXPECT_EQ(p.options.file, QStringLiteral("-odd.csv"));
  }
  {
    // --help wins over everything else, even a mistake.
    const ParsedPlotOptions p = ParsePlotOptions(Args({"--fmax", "x", "--help"}));
    // "--fmax x" alone would be an error, but with --help present the error stays empty.
    EXPECT_TRUE(p.error.isEmpty());
    EXPECT_TRUE(p.options.help);
  }
}

TEST(KestoPlotOptionsTest, RefusedCommandLinesNameTheOption) {
  struct Case {
    QStringList arguments;
    const char* error;
  };
  // The messages must match exactly, so the option name and the quoted value are part of what is
  // checked: "--lmax=" quotes an empty value, "1k;;5k" reports the empty piece between the
  // semicolons, and "--select 1.0" is refused even though it equals 1.
  const QList<Case> cases = {
      {Args({}), "伝達関数ファイルが指定されていません"},
      {Args({"a.csv", "b.csv"}), "伝達関数ファイルは一つだけ指定してください: \"b.csv\""},
      {Args({"f.csv", "--fmin", "abc"}), "--fmin: 数値として読めません: \"abc\""},
      {Args({"f.csv", "--fmax", "1.5.0k"}), "--fmax: 数値として読めません: \"1.5.0k\""},
      {Args({"f.csv", "--lmin", "１０"}), "--lmin: 数値として読めません: \"１０\""},
      {Args({"f.csv", "--lmax="}), "--lmax: 数値として読めません: \"\""},
      {Args({"f.csv", "--dmin", "2E"}), "--dmin: 数値として読めません: \"2E\""},
      {Args({"f.csv", "--dmax", "1e300T"}), "--dmax: 数値として読めません: \"1e300T\""},
      {Args({"f.csv", "--mode", "Total"}),
       "--mode: total, cumulative, individual のどれかを指定してください: \"Total\""},
      {Args({"f.csv", "--select", "31"}),
       "--select: 0 から 30 までの整数を指定してください: \"31\""},
      {Args({"f.csv", "--select", "1.0"}),
       "--select: 0 から 30 までの整数を指定してください: \"1.0\""},
      {Args({"f.csv", "--at", "1k;;5k"}), "--at: 周波数として読めません: \"\""},
      {Args({"f.csv", "--at", "1k;x"}), "--at: 周波数として読めません: \"x\""},
      {Args({"f.csv", "-o"}), "-o: 値がありません"},
      {Args({"f.csv", "--csv="}), "--csv: 出力ファイル名が空です"},
      {Args({"f.csv", "--delay=yes"}), "--delay: 値は指定できません"},
      {Args({"f.csv", "--mask=1"}), "--mask: 値は指定できません"},
      {Args({"f.csv", "-x"}), "不明なオプションです: -x"},
      {Args({"f.csv", "-o", "-", "--csv", "-"}),
       "-o と --csv の両方に標準出力 (-) は指定できません"},
  };
  for (const Case& c : cases) {
    // The joined arguments label any failing case in the test output.
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    EXPECT_EQ(ParsePlotOptions(c.arguments).error, QString::fromUtf8(c.error));
  }
}

TEST(KestoPlotOptionsTest, FrequencyListsUseSemicolonsAndRepeatedOptions) {
  QString error;
  // Worked: spaces around a piece and inside " 10 k " are accepted, "1000Hz" gives 1000, and the
  // "u" prefix gives 4.7e-6.
  EXPECT_EQ(ParseFrequencyList(QStringLiteral("1k;2.5k; 10 k ;1000Hz;4.7u"), error),
            (QList<double>{1000, 2500, 10000, 1000, 4.7e-6}));
  EXPECT_TRUE(error.isEmpty());
  // The box syntax would read "1k,2k" as 1 kHz alone: a comma is refused.
  EXPECT_TRUE(ParseFrequencyList(QStringLiteral("1k,2k"), error).isEmpty());
  EXPECT_EQ(error,
            QStringLiteral("--at: 周波数の区切りは \";\" です (\",\" は使えません): \"1k,2k\""));
  const ParsedPlotOptions p =
      ParsePlotOptions(Args({"f.csv", "--at", "100;200", "--at=0", "--at", "1M"}));
  // Repeated --at options append to one list, unlike -o, where the later value replaces the
  // earlier.
  EXPECT_EQ(p.options.at, (QList<double>{100, 200, 0, 1e6}));
}

TEST(KestoPlotOptionsTest, OptionsGoIntoTheControlsAsTyped) {
  ViewControls controls;
  controls.freqStart = QStringLiteral("100.0000 ");
  PlotOptions options;
  ApplyPlotOptions(options, controls);
  // With default options, the control keeps the text it already had, trailing space included;
  // amplitude view, log scale, Cumulative mode and mask off are what the controls then show.
  EXPECT_EQ(controls.freqStart, QStringLiteral("100.0000 "));
  EXPECT_TRUE(controls.amplitude);
  EXPECT_TRUE(controls.logScale);
  EXPECT_EQ(controls.mode, DisplayMode::Cumulative);
  EXPECT_FALSE(controls.mask);

  options.freqStart = QStringLiteral("50");
  options.freqEnd = QStringLiteral("20 k");
  options.levelMin = QStringLiteral("-80");
  options.levelMax = QStringLiteral("5");
  options.delayMin = QStringLiteral("1m");
  options.delayMax = QStringLiteral("3m");
  options.delayView = true;
  options.linear = true;
  options.mask = true;
  options.displayMode = DisplayMode::Total;
  ApplyPlotOptions(options, controls);
  EXPECT_TRUE(controls.mask);
  EXPECT_EQ(controls.freqStart, QStringLiteral("50"));
  // Texts are copied as typed, "20 k" with its space; delayView clears amplitude and linear clears
  // logScale.
  EXPECT_EQ(controls.freqEnd, QStringLiteral("20 k"));
  EXPECT_EQ(controls.levelMin, QStringLiteral("-80"));
  EXPECT_EQ(controls.levelMax, QStringLiteral("5"));
  EXPECT_EQ(controls.delayMin, QStringLiteral("1m"));
  EXPECT_EQ(controls.delayMax, QStringLiteral("3m"));
  EXPECT_FALSE(controls.amplitude);
  EXPECT_FALSE(controls.logScale);
  EXPECT_EQ(controls.mode, DisplayMode::Total);
}

TEST(KestoPlotOptionsTest, DataStopAtTheRowWhoseArithmeticFails) {
  // A first-order low-pass (type 1) and a first-order all-pass (type 7)
  // whose corner is 0 Hz: every evaluation of the second divides by zero,
  // except at 0 Hz where it is 0 / 0.
  Filter filter;
  filter.stages = {{1, 1, 1000, 0, 0}, {7, 1, 0, 0, 0}};

  QByteArray out;
  // rows starts at -1, so the test can see that the failing call sets it to 0.
  int rows = -1;
  EXPECT_THROW(AppendResponseCsv(out, filter, {1000.0}, rows), FloatError);
  // After the throw, out holds only the header for two stages and no part of the failed row.
  EXPECT_EQ(out, ResponseCsvHeader(2));
  EXPECT_EQ(rows, 0);

  // With its corner at 1000 Hz, the all-pass evaluates normally, so both rows are written.
  filter.stages[1].fo = 1000;
  out.clear();
  AppendResponseCsv(out, filter, {0.0, 1000.0}, rows);
  EXPECT_EQ(rows, 2);
  // Three newlines: the header line plus one line per frequency.
  EXPECT_EQ(out.count('\n'), 3);
  EXPECT_TRUE(out.startsWith(
      "frequency_hz,total_db,total_delay_s,stage1_db,stage1_delay_s,stage2_db,stage2_delay_s,"
      "total_phase_deg,stage1_phase_deg,stage2_phase_deg\n"
      "0,0,"));
}

TEST(KestoPlotOptionsTest, ThePlotColumnsOfTheStartUpAxis) {
  PlotView view;
  view.plotWidth = 696;
  view.logScale = true;
  view.freqStart = 100;
  view.freqEnd = 10000;
  const QList<double> f = PlotColumnFrequencies(view);
  // A plot width of 696 gives 697 frequencies, one for each column edge including both ends.
  ASSERT_EQ(f.size(), 697);
  EXPECT_DOUBLE_EQ(f.front(), 100.0);
  // The log span 100 to 10000 Hz covers two decades, so column 348 (696 / 2) lands on 1000 Hz.
  EXPECT_TRUE(NearlyEqual(f[348], 1000.0, 1e-12));
  EXPECT_TRUE(NearlyEqual(f.back(), 10000.0, 1e-12));
  // An end of 0 Hz cannot be placed on a log axis; the function throws FloatError rather than
  // return columns.
  view.freqEnd = 0;
  EXPECT_THROW(PlotColumnFrequencies(view), FloatError);
}

TEST(KestoPlotOptionsTest, DataNumbersAreTheTransferFilesNumbers) {
  // Zeros of both signs, values on rounding boundaries near 0.001, 1e15 and 1e16, the smallest
  // subnormal, the smallest normal, the largest finite values, NaN and both infinities.
  QList<double> values = {0.0,
                          -0.0,
                          1.0,
                          -1.5,
                          1000.0,
                          0.001,
                          0.000999999999999999,
                          9.999999999999995e-4,
                          1e-4,
                          1e15,
                          1e16,
                          999999999999999.4,
                          999999999999999.6,
                          123456789012345678.0,
                          1.0 / 3.0,
                          -999.99,
                          4.9e-324,
                          2.2250738585072014e-308,
                          1.7976931348623157e308,
                          -1.7976931348623155e308,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  // Every exponent, and doubles from random bit patterns.
  for (int e = -330; e <= 310; ++e) values.append(std::pow(10.0, e) * 1.2345678901234567);
  // A fixed seed makes the random values the same on every run.
  std::mt19937_64 random(20261210);
  // Random 64-bit patterns reach every exponent as well as NaNs with arbitrary payloads.
  for (int i = 0; i < 20000; ++i) values.append(std::bit_cast<double>(random()));
  for (int i = 0; i < 20000; ++i)
    values.append(double(random() % 100000000) * std::pow(10.0, int(random() % 40) - 20));
  for (const double x : values) {
    QByteArray text;
    AppendNumberToFileText(text, x);
    // The appending writer must give exactly the text of NumberToFileText; ASSERT stops at the
    // first value that differs and prints it.
    ASSERT_EQ(text, NumberToFileText(x).toLatin1()) << x;
  }
}
