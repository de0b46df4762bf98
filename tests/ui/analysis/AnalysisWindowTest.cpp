#include "ui/analysis/AnalysisWindow.h"
#include "ui/analysis/SiText.h"

#include "../WindowsTestSupport.h"

#include <qcustomplot.h>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

const QString BandPass = QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-bpf6-1kHz-200Hz.csv");

class AnalysisWindowTest : public ProgramWindowsInFolderTest {
 protected:
  AnalysisWindow& Analysis() { return *windows->analysis; }
  void LoadBandPass() {
    FormMain->LoadTransferFile(BandPass);
    QCoreApplication::processEvents();
  }
};

TEST(SiTextTest, PrefixesAndDigits) {
  const struct {
    double value;
    const char* unit;
    const char* text;
  } cases[] = {
      {0.0, "", "0"},        {1500.0, "Hz", "1.5 kHz"}, {1500.0, "", "1.5k"},
      {47e-6, "s", "47 µs"}, {999.96, "Hz", "1 kHz"},   {-0.002, "s", "-2 ms"},
      {100.0, "", "100"},    {1e-13, "s", "0.1 ps"},    {2.5e13, "", "25T"},
      {0.999, "", "999m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SiText(c.value, QString::fromUtf8(c.unit)), QString::fromUtf8(c.text)) << c.value;
  EXPECT_FALSE(SiText(3e-6).contains(QLatin1Char('u')));
}

TEST_F(AnalysisWindowTest, MenuOpensOneWindowNamedInJapanese) {
  FormMain->MenuAnalysis->trigger();
  FormMain->MenuAnalysis->trigger();
  EXPECT_TRUE(Analysis().isVisible());
  EXPECT_EQ(Analysis().windowTitle(), QStringLiteral("解析ウィンドウ"));
  EXPECT_EQ(Analysis().objectName(), QStringLiteral("AnalysisWindow"));
  EXPECT_EQ(FormMain->MenuAnalysis->text(), QStringLiteral("解析ウィンドウ(&A)"));
  int windowsNamed = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("AnalysisWindow")) ++windowsNamed;
  EXPECT_EQ(windowsNamed, 1);
}

TEST_F(AnalysisWindowTest, FollowsLoadsEditsAndDesignsOfTheWorkspace) {
  LoadBandPass();
  // The cumulative view: the total and one curve per stage, named.
  ASSERT_EQ(Analysis().CurveCount(), 1 + filter().StageCount());
  EXPECT_EQ(Analysis().CurveName(0), QStringLiteral("総合"));
  EXPECT_TRUE(Analysis().CurveName(1).startsWith(QStringLiteral("段1: 2nd-Ord BPF fo=")));
  EXPECT_TRUE(Analysis().CurveName(1).contains(QStringLiteral(" Q=")));
  // Fitted to the main window's limits once the load is done.
  EXPECT_DOUBLE_EQ(Analysis().YHigh(), workspace().graph.view.levelMax);
  EXPECT_DOUBLE_EQ(Analysis().YLow(), workspace().graph.view.levelMin);

  // An edit: a stage removed, announced as the editor does.
  filter().stages.pop_back();
  workspace().Announce(FilterEdited);
  EXPECT_EQ(Analysis().CurveCount(), 1 + filter().StageCount());

  // A design replaces the filter and fits the axes.
  Filter designed = filter();
  designed.stages.resize(1);
  designed.stages[0] = Stage{3, 1.0, 5000.0, 0.7071, 0.0};
  workspace().TakeDesign(designed);
  QCoreApplication::processEvents();
  ASSERT_EQ(Analysis().CurveCount(), 2);
  EXPECT_TRUE(Analysis().CurveName(1).contains(QStringLiteral("2nd-Ord LPF fo=5 kHz")));
}

TEST_F(AnalysisWindowTest, ZoomPanAndFitLeaveTheMainWindowsViewAlone) {
  LoadBandPass();
  Analysis().ShowWindow();
  const ViewControls controls = workspace().controls;
  const PlotView view = workspace().graph.view;
  const QImage before = workspace().canvas.image().copy();

  Analysis().SetRanges(500.0, 2000.0, -3.0, 1.0);
  Analysis().Plot->xAxis->scaleRange(0.5, 1000.0);  // what a wheel step does
  Analysis().Plot->yAxis->moveRange(1.0);           // what a drag does
  EXPECT_NEAR(Analysis().XLow(), 1000.0 / std::sqrt(2.0), 1e-6);
  QTest::keyClick(&Analysis(), Qt::Key_Home);

  EXPECT_EQ(workspace().controls.freqStart, controls.freqStart);
  EXPECT_EQ(workspace().controls.levelMax, controls.levelMax);
  EXPECT_EQ(workspace().graph.view.freqStart, view.freqStart);
  EXPECT_EQ(workspace().graph.view.levelMin, view.levelMin);
  EXPECT_EQ(workspace().canvas.image(), before);
  // Home went back to the main window's limits.
  EXPECT_NEAR(Analysis().XLow(), std::min(view.freqStart, view.freqEnd), 1e-9);
  EXPECT_DOUBLE_EQ(Analysis().YHigh(), view.levelMax);
}

TEST_F(AnalysisWindowTest, CurvesFollowTheRangeShown) {
  LoadBandPass();
  Analysis().resize(800, 500);
  Analysis().SetRanges(900.0, 1100.0, -3.0, 1.0);
  const QSharedPointer<QCPGraphDataContainer> data = Analysis().Plot->graph(0)->data();
  ASSERT_GT(data->size(), 100);
  EXPECT_DOUBLE_EQ(data->constBegin()->key, 900.0);
  EXPECT_DOUBLE_EQ((data->constEnd() - 1)->key, 1100.0);
}

TEST_F(AnalysisWindowTest, LegendEntriesToggleTheirCurves) {
  LoadBandPass();
  ASSERT_GE(Analysis().CurveCount(), 3);
  Analysis().SetCurveVisible(2, false);
  EXPECT_FALSE(Analysis().CurveVisible(2));
  EXPECT_FALSE(Analysis().Plot->graph(2)->visible());
  EXPECT_TRUE(Analysis().Plot->graph(1)->visible());
  // A switch of the mode keeps what was hidden; the CSV leaves it out.
  const QString csv = folder.filePath(QStringLiteral("curves.csv"));
  ASSERT_TRUE(Analysis().ExportCsv(csv));
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString head = QString::fromUtf8(file.readLine());
  EXPECT_TRUE(head.startsWith(QStringLiteral("frequency_hz,\"総合\"")));
  EXPECT_FALSE(head.contains(Analysis().CurveName(2)));
  EXPECT_TRUE(head.contains(Analysis().CurveName(1)));
  Analysis().SetCurveVisible(2, true);
  EXPECT_TRUE(Analysis().Plot->graph(2)->visible());
}

TEST_F(AnalysisWindowTest, ReadoutNamesTheCurveUnderTheCursor) {
  LoadBandPass();
  Analysis().resize(800, 500);
  Analysis().show();
  Analysis().SetRanges(100.0, 10000.0, -40.0, 10.0);
  Analysis().Plot->replot();
  // The total is 0 dB at 1 kHz, the centre of the pass band.
  const QPointF at(Analysis().Plot->xAxis->coordToPixel(1000.0),
                   Analysis().Plot->yAxis->coordToPixel(0.0));
  const QString text = Analysis().ReadoutAt(at);
  EXPECT_TRUE(text.startsWith(QStringLiteral("総合"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1 kHz"))) << text.toStdString();
}

TEST_F(AnalysisWindowTest, ExportsWriteEachFormat) {
  LoadBandPass();
  Analysis().resize(800, 500);
  Analysis().CheckMask->setChecked(true);
  const QString png = folder.filePath(QStringLiteral("g.png"));
  ASSERT_TRUE(Analysis().ExportPng(png, 1200, 700));
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(1200, 700));
  const QString svg = folder.filePath(QStringLiteral("g.svg"));
  ASSERT_TRUE(Analysis().ExportSvg(svg, 800, 500));
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray svgText = svgFile.readAll();
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("polyline") || svgText.contains("path"));
  const QString pdf = folder.filePath(QStringLiteral("g.pdf"));
  ASSERT_TRUE(Analysis().ExportPdf(pdf, 800, 500));
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
  // After an export the curves are back at the screen's resolution.
  EXPECT_LT(Analysis().Plot->graph(0)->data()->size(), 3000);
  EXPECT_FALSE(Analysis().ExportCsv(folder.filePath(QStringLiteral("no/such/folder/x.csv"))));
}

TEST_F(AnalysisWindowTest, PlacementIsKeptInTheOptionsFile) {
  Analysis().ShowWindow();
  Analysis().setGeometry(120, 90, 700, 450);
  Analysis().close();
  StartProgram();
  Analysis().ShowWindow();
  EXPECT_EQ(Analysis().size(), QSize(700, 450));
}

}  // namespace
