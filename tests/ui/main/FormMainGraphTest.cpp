#include "ui/main/FormMain.h"
#include "ui/main/Windows.h"

#include "TestSupport.h"
#include "core/check/Check.h"
#include "core/plot/Mask.h"
#include "ui/WindowsTestSupport.h"
#include "ui/platform/Window.h"
#include "ui/widgets/ImageControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <limits>
#include <memory>

namespace {

class FormMainGraphTest : public ProgramWindowsTest {
 protected:
  void TearDown() override {
    ProgramWindowsTest::TearDown();
    SetAppCursor(CursorShape::Arrow);
  }

  // A 2nd-Ord LPF at 1 kHz.
  void OneLowPass() { filter().stages = {{3, 1, 1000, 0.7071, 0}}; }

  const Canvas& Graph() const { return FormMain->ImageGraph->canvas(); }
};

}  // namespace

TEST_F(FormMainGraphTest, StartsWithTheEmptyFrame) {
  EXPECT_EQ(Graph().PixelAt(49, 19), ColorBlack);
  EXPECT_EQ(Graph().PixelAt(746, 404), ColorBlack);
  EXPECT_EQ(Graph().PixelAt(10, 10), ColorWhite);
  EXPECT_EQ(view().freqStart, 100.0);
  EXPECT_EQ(view().levelMin, -60.0);
}

TEST_F(FormMainGraphTest, AnArithmeticErrorInARedrawIsReportedAndTheProgramGoesOn) {
  MessageBoxRecorder recorder;
  FormMain->EditMaxL->setText(QStringLiteral("0"));
  FormMain->EditMinL->setText(QStringLiteral("0"));
  FormMain->ButtonDraw->click();
  ASSERT_EQ(recorder.boxes().size(), 1);
  EXPECT_EQ(recorder.boxes()[0].text, QStringLiteral("0 による浮動小数点数除算."));
  EXPECT_EQ(recorder.boxes()[0].icon, BoxIcon::Stop);
  FormMain->EditMaxL->setText(QStringLiteral("20"));
  FormMain->ButtonDraw->click();
  EXPECT_EQ(recorder.boxes().size(), 1);
  EXPECT_EQ(view().levelMax, 20.0);
}

TEST_F(FormMainGraphTest, CheckReportsOverTheRangeShown) {
  MessageBoxRecorder recorder;
  filter().stages = {{3, 1, 1000, 2, 0}};
  FormMain->ButtonDraw->click();
  FormMain->MenuCheck->trigger();
  ASSERT_EQ(recorder.boxes().size(), 1);
  const MessageBoxRequest& box = recorder.boxes()[0];
  EXPECT_EQ(box.caption, QStringLiteral("情報"));
  EXPECT_EQ(box.icon, BoxIcon::Information);
  EXPECT_EQ(box.buttonTexts.size(), 1);
  EXPECT_EQ(box.owner, FormMain);
  // The header states nothing; the stage's peak is still given.
  EXPECT_EQ(box.text, ReportMessage(CheckFilter(filter(), 100, 10e3)));
  EXPECT_TRUE(box.text.contains(QStringLiteral("段1: 出力最大 +6.30 dB @ 935.414 Hz")))
      << box.text.toStdString();

  // Below the peak the node is highest at the right end of the axis.
  FormMain->EditEf->setText(QStringLiteral("500"));
  FormMain->ButtonDraw->click();
  FormMain->MenuCheck->trigger();
  ASSERT_EQ(recorder.boxes().size(), 2);
  EXPECT_TRUE(recorder.boxes()[1].text.contains(QStringLiteral(" @ 500.000 Hz")))
      << recorder.boxes()[1].text.toStdString();
}

TEST_F(FormMainGraphTest, CheckOfAStageThatCannotBeEvaluatedIsAnArithmeticError) {
  MessageBoxRecorder recorder;
  filter().stages = {{3, 1, 0, 1, 0}};
  FormMain->MenuCheck->trigger();
  ASSERT_EQ(recorder.boxes().size(), 1);
  EXPECT_EQ(recorder.boxes()[0].text, QStringLiteral("0 による浮動小数点数除算."));
  EXPECT_EQ(recorder.boxes()[0].icon, BoxIcon::Stop);
}

TEST_F(FormMainGraphTest, EnterInAnAxisBoxRedrawsAndDownDoesNot) {
  FormMain->show();
  FormMain->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
  FormMain->EditEf->setText(QStringLiteral("20k"));
  FormMain->EditSf->setFocus();
  QTest::keyClick(FormMain->EditSf, Qt::Key_Down);
  EXPECT_EQ(view().freqEnd, 10000.0);
  FormMain->EditSf->setFocus();
  QTest::keyClick(FormMain->EditSf, Qt::Key_Return);
  EXPECT_EQ(view().freqEnd, 20000.0);
  EXPECT_EQ(QApplication::focusWidget(), FormMain->CheckBoxLevel);
}

TEST_F(FormMainGraphTest, StepButtonsWriteTheBoxesAndRedraw) {
  FormMain->BitBtnF1->click();
  EXPECT_EQ(FormMain->EditSf->text(), QStringLiteral("50.0000 "));
  EXPECT_EQ(FormMain->EditEf->text(), QStringLiteral(" 5.0000k"));
  EXPECT_EQ(view().freqStart, 50.0);
  FormMain->CheckBoxRev->setChecked(true);
  FormMain->BitBtnL1->click();
  EXPECT_EQ(FormMain->EditMinL->text(), QStringLiteral("-50.000 "));
  EXPECT_EQ(FormMain->EditMaxL->text(), QStringLiteral(" 30.000 "));
  EXPECT_EQ(view().levelMax, 30.0);
  EXPECT_FALSE(FormMain->BitBtnF1->icon().isNull());
}

TEST_F(FormMainGraphTest, TheMaskItemRedrawsTheGraphWithAndWithoutTheMask) {
  FormMain->LoadTransferFile(QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-lpf5-1kHz.csv"));
  const QImage plain = Graph().image().copy();
  const auto tinted = [this] {
    int count = 0;
    for (int y = 0; y < Graph().height(); ++y)
      for (int x = 0; x < Graph().width(); ++x) count += Graph().PixelAt(x, y) == MaskTintColor;
    return count;
  };
  FormMain->MenuMask->trigger();
  EXPECT_TRUE(FormMain->MenuMask->isChecked());
  EXPECT_GT(tinted(), 10000);
  // The delay view has no mask; the level view brings it back.
  FormMain->CheckBoxLevel->setChecked(false);
  EXPECT_EQ(tinted(), 0);
  FormMain->CheckBoxLevel->setChecked(true);
  EXPECT_GT(tinted(), 10000);
  FormMain->MenuMask->trigger();
  EXPECT_FALSE(FormMain->MenuMask->isChecked());
  EXPECT_EQ(Graph().image(), plain);
}

TEST_F(FormMainGraphTest, LogAxisFromZeroStartsAtOneHertz) {
  MessageBoxRecorder recorder;
  FormMain->CheckBoxLog->setChecked(false);
  FormMain->EditSf->setText(QStringLiteral("0"));
  FormMain->ButtonDraw->click();
  FormMain->CheckBoxLog->setChecked(true);
  EXPECT_EQ(FormMain->EditSf->text(), QStringLiteral("1.0"));
  EXPECT_EQ(view().freqStart, 1.0);
  EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(FormMainGraphTest, MouseReadoutShowsTextAndComesBackAfterAnError) {
  OneLowPass();
  FormMain->ButtonDraw->click();
  FormMain->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
  QTest::mouseMove(FormMain->ImageGraph, QPoint(50 + 348, 200));
  EXPECT_EQ(FormMain->LabelFreq->text(), QStringLiteral("  1.000kHz     -3.010dB"));
  EXPECT_EQ(AppCursor(), CursorShape::Cross);
  QTest::mouseMove(FormMain->ImageGraph, QPoint(755, 20));
  EXPECT_EQ(AppCursor(), CursorShape::Arrow);  // over the legend

  // The readout reads the picture on the screen: a filter changed without a
  // redraw does not reach it.
  MessageBoxRecorder recorder;
  StageAt(1).q = std::numeric_limits<double>::quiet_NaN();
  QTest::mouseMove(FormMain->ImageGraph, QPoint(50 + 348, 205));
  EXPECT_EQ(FormMain->LabelFreq->text(), QStringLiteral("  1.000kHz     -3.010dB"));
  EXPECT_TRUE(recorder.boxes().isEmpty());
  StageAt(1).q = 0.7071;

  // A NaN Q in the drawn stage values switches the readout off with one
  // report ...
  ASSERT_EQ(workspace().graph.StageCount(), 1);
  workspace().graph.stages[0].q = std::numeric_limits<double>::quiet_NaN();
  QTest::mouseMove(FormMain->ImageGraph, QPoint(300, 200));
  QTest::mouseMove(FormMain->ImageGraph, QPoint(310, 200));
  EXPECT_EQ(recorder.boxes().size(), 1);
  // ... and the next picture brings it back.
  FormMain->ButtonDraw->click();
  QTest::mouseMove(FormMain->ImageGraph, QPoint(50 + 348, 210));
  EXPECT_EQ(FormMain->LabelFreq->text(), QStringLiteral("  1.000kHz     -3.010dB"));
  FormMain->ImageGraphMouseLeave();
  EXPECT_TRUE(FormMain->LabelFreq->text().isEmpty());
  EXPECT_EQ(AppCursor(), CursorShape::Arrow);
}

TEST_F(FormMainGraphTest, CopyPutsTheGraphOnTheClipboard) {
  OneLowPass();
  FormMain->ButtonDraw->click();
  FormMain->Copy1->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            Graph().image());
}
