#pragma once

#include "core/document/FilterDraft.h"
#include "core/text/NumberText.h"
#include "ui/editor/LabeledEdit.h"
#include "ui/editor/StringGrid.h"
#include "ui/widgets/ImageControl.h"

#include "TestSupport.h"
#include "ui/WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>

// The three windows of the program over a filter that each test fills itself;
// message boxes are recorded and answered with `answer`, never shown.
class EditorWindowsTest : public ProgramWindowsTest {
 protected:
  // A low-pass filter of three stages: 2nd-Ord LPF, 1st-Ord LPF, 2nd-Ord TZF.
  void ThreeStages() {
    header().ftype = 1;
    header().foFc = 1000;
    filter().stages = {{3, 1, 1000, 0.707, 0}, {1, 2, 500, 0, 0}, {6, 1, 2000, 3, 4000}};
    header().order = 5;
  }

  // What the main window's menu does: refresh with a snapshot, then show.
  void OpenEditor() {
    FormEdit->RefreshEditor(false);
    FormEdit->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormEdit));
  }

  static void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  template <class T = QWidget>
  T* InEdit(const char* name) {
    return FormEdit->findChild<T*>(QLatin1String(name));
  }
  template <class T = QWidget>
  T* InDialog(const char* name) {
    return FormDataIn->findChild<T*>(QLatin1String(name));
  }

  TStringGrid* Grid() { return FormEdit->StringGrid1; }
  QString Cell(int col, int row) { return Grid()->Cells(col, row); }
  QStringList GridRow(int row) {
    QStringList cells;
    for (int col = 1; col <= 5; ++col) cells << Cell(col, row);
    return cells;
  }

  // Puts text into a cell of the editor's draft as the element dialog would
  // store it: a value cell holds the number the text gives, or nothing.
  void SetDraftCell(int col, int row, const QString& text) {
    DraftRow cells = FormEdit->Row(row);
    if (col == ColType) {
      cells.type = text;
    } else {
      const double value = ParseEng(text);
      std::optional<double>* cell[] = {nullptr, nullptr, &cells.h, &cells.fo, &cells.q, &cells.fn};
      *cell[col] = std::isnan(value) ? std::nullopt : std::optional<double>(value);
    }
    FormEdit->SetRow(row, cells);
  }

  void ClickCell(int col, int row) {
    const QRect rect = Grid()->CellRect(col, row);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // A double-click as the user makes it: a click, then the double-click.
  void DoubleClickCell(int col, int row) {
    ClickCell(col, row);
    const QRect rect = Grid()->CellRect(col, row);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, rect.center());
  }
  static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // A new stage through the element dialog opened on grid row `row` and
  // closed with its OK: in the grid, not yet in the table.
  void AddStage(int row, const QString& type, const QString& h, const QString& fo,
                const QString& q) {
    DoubleClickCell(2, row);
    ASSERT_TRUE(FormDataIn->isVisible());
    QComboBox* box = FormDataIn->ComboBoxType;
    box->setCurrentIndex(box->findText(type));
    FormDataIn->LabeledEditH->setText(h);
    FormDataIn->LabeledEditFo->setText(fo);
    FormDataIn->LabeledEditQ->setText(q);
    Click(FormDataIn->ButtonOK);
    ASSERT_FALSE(FormDataIn->isVisible());
  }

  static void Press(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
  }
  static QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
  }

  QImage GraphImage() { return FormMain->ImageGraph->canvas().image().copy(); }

  Answer answer = Answer::Ok;
  MessageBoxRecorder boxes{[this](const MessageBoxRequest&) { return answer; }};
};
