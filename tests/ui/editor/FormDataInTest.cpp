/*
 * Tests the element dialog FormDataIn, opened from the editor's grid. SetUp gives every test the
 * three stages of ThreeStages, loaded into an open editor, and OpenRow double-clicks a row's H
 * cell to load that row into the dialog. The dialog's OK and Delete write only the editor's grid
 * rows. The filter changes when something commits: CommitEditor, the Draw button, or Enter in a
 * value box. The tests tell these apart by comparing StageCount and StageAt against GridRow.
 * Cancel in either window must bring back the filter and graph image from before the dialog
 * opened, and warnings are read from `boxes` with their owner and caption.
 */
#include "EditorTestSupport.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QWindow>

namespace {

class FormDataInTest : public EditorWindowsTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first so the windows exist; the stages are set before OpenEditor so its
    // refresh puts them in the grid.
    EditorWindowsTest::SetUp();
    ThreeStages();
    OpenEditor();
  }

  // The dialog opened by a double-click on grid row `row`.
  void OpenRow(int row) {
    DoubleClickCell(2, row);
    // Later checks depend on which row the dialog writes to, so both the dialog's visibility and
    // the editor's SelectedRow are asserted.
    ASSERT_TRUE(FormDataIn->isVisible());
    ASSERT_EQ(FormEdit->SelectedRow, row);
  }

  void ChooseType(const QString& item) {
    QComboBox* box = FormDataIn->ComboBoxType;
    box->setCurrentIndex(box->findText(item));
  }

  // Q and fn default to empty for the first-order types, which hide those boxes.
  void SetValues(const QString& h, const QString& fo, const QString& q = {},
                 const QString& fn = {}) {
    FormDataIn->LabeledEditH->setText(h);
    FormDataIn->LabeledEditFo->setText(fo);
    FormDataIn->LabeledEditQ->setText(q);
    FormDataIn->LabeledEditFn->setText(fn);
  }

  // Five empty cells: how any grid row past the last stage reads.
  static QStringList Empty() { return {"", "", "", "", ""}; }
};

TEST_F(FormDataInTest, ControlsCarryTheirNamesTextsHintsAndPlaces) {
  const struct {
    const char* name;
    QString text;
    QString hint;
    QRect geometry;
  } controls[] = {
      {"GroupBoxData", " 伝達関数 ", "", {8, 8, 425, 65}},
      {"ComboBoxType", "1st-Ord LPF", "", {24, 32, 95, 21}},
      {"LabeledEditH", "", "", {120, 32, 70, 21}},
      {"LabeledEditFo", "", "", {192, 32, 70, 21}},
      {"LabeledEditQ", "", "", {264, 32, 70, 21}},
      {"LabeledEditFn", "", "", {336, 32, 70, 21}},
      {"Button1", "Draw", "グラフを更新", {32, 88, 50, 25}},
      {"ButtonOK", "OK", "データを確定して閉じる", {264, 88, 50, 25}},
      {"ButtonDel", "Delete", "このエレメントを削除する", {324, 88, 50, 25}},
      {"ButtonCan", "Cancel", "変更取り消し", {384, 88, 50, 25}},
  };
  // A fresh dialog, before any row was loaded into it.
  StartProgram();
  // Geometry and tooltip are checked for every control; the casts below add the checks that suit
  // each widget's kind.
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = InDialog(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(widget->toolTip(), c.hint);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      EXPECT_EQ(group->title(), c.text);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // The type box is editable, which is why other tests can put free text in it with
      // setEditText.
      EXPECT_TRUE(combo->isEditable());
      EXPECT_EQ(combo->currentText(), c.text);
      EXPECT_EQ(combo->parentWidget(), FormDataIn->GroupBoxData);
    }
    if (auto* edit = qobject_cast<TLabeledEdit*>(widget)) {
      EXPECT_EQ(edit->text(), c.text);
      EXPECT_EQ(edit->parentWidget(), FormDataIn->GroupBoxData);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), c.text);
      EXPECT_FALSE(button->autoDefault());
    }
  }
  EXPECT_EQ(FormDataIn->windowTitle(), QStringLiteral("Data modify"));
  EXPECT_EQ(FormDataIn->Label1->text(), QStringLiteral("Type"));
  EXPECT_EQ(FormDataIn->Label1->pos(), QPoint(48, 17));
  EXPECT_EQ(FormDataIn->LabeledEditH->EditLabel()->text(), QStringLiteral("     H"));
  EXPECT_EQ(FormDataIn->LabeledEditFo->EditLabel()->text(), QStringLiteral("     fo"));
  EXPECT_EQ(FormDataIn->LabeledEditQ->EditLabel()->text(), QStringLiteral("     Q"));
  EXPECT_EQ(FormDataIn->LabeledEditFn->EditLabel()->text(), QStringLiteral("     fn"));
  QStringList items;
  for (int i = 0; i < FormDataIn->ComboBoxType->count(); ++i)
    items << FormDataIn->ComboBoxType->itemText(i);
  // Eight items in this order; typed types are tested against them.
  EXPECT_EQ(items, QStringList({"1st-Ord LPF", "1st-Ord HPF", "2nd-Ord LPF", "2nd-Ord HPF",
                                "2nd-Ord BPF", "2nd-Ord TZF", "1st-Ord APF", "2nd-Ord APF"}));
  // A maximum size equal to the size keeps the dialog from being enlarged.
  EXPECT_EQ(FormDataIn->size(), QSize(444, 123));
  EXPECT_EQ(FormDataIn->maximumSize(), FormDataIn->size());
}

TEST_F(FormDataInTest, TabOrderRunsThroughTheGroupThenTheButtons) {
  OpenRow(3);
  // The dialog must be the active window for QApplication::focusWidget to follow the Tab presses.
  Activate(FormDataIn);
  FormDataIn->ComboBoxType->setFocus();
  QStringList walked;
  // Row 3 is a TZF, so all nine controls are shown, and nine Tabs from the type box come back
  // round to it.
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << FocusName();
  }
  EXPECT_EQ(walked, QStringList({"LabeledEditH", "LabeledEditFo", "LabeledEditQ", "LabeledEditFn",
                                 "ButtonOK", "ButtonCan", "ButtonDel", "Button1", "ComboBoxType"}));
}

TEST_F(FormDataInTest, DoubleClickLoadsTheRowAsTheGridShowsIt) {
  OpenRow(3);
  EXPECT_EQ(FormDataIn->GroupBoxData->title(), QStringLiteral(" 伝達関数 3"));
  EXPECT_EQ(FormDataIn->ComboBoxType->currentText(), QStringLiteral("2nd-Ord TZF"));
  // Values show in the grid's ten-character format: 1 as "   1.00000" and 2000 as "  2.00000k".
  EXPECT_EQ(FormDataIn->LabeledEditH->text(), QStringLiteral("   1.00000"));
  EXPECT_EQ(FormDataIn->LabeledEditFo->text(), QStringLiteral("  2.00000k"));
  EXPECT_EQ(FormDataIn->LabeledEditQ->text(), QStringLiteral("   3.00000"));
  EXPECT_EQ(FormDataIn->LabeledEditFn->text(), QStringLiteral("  4.00000k"));
  EXPECT_FALSE(FormDataIn->LabeledEditQ->isHidden());
  EXPECT_FALSE(FormDataIn->LabeledEditFn->isHidden());

  // A double-click on another row while the dialog is open loads that row.
  DoubleClickCell(4, 2);
  EXPECT_EQ(FormDataIn->GroupBoxData->title(), QStringLiteral(" 伝達関数 2"));
  EXPECT_EQ(FormDataIn->ComboBoxType->currentText(), QStringLiteral("1st-Ord LPF"));
  EXPECT_EQ(FormDataIn->LabeledEditQ->text(), QString());
  EXPECT_TRUE(FormDataIn->LabeledEditQ->isHidden());
  EXPECT_TRUE(FormDataIn->LabeledEditFn->isHidden());
  EXPECT_EQ(FormDataIn->LabeledEditFo->EditLabel()->text(), QStringLiteral("     fa"));

  // Row 17 is empty: empty boxes, the layout of the last type kept.
  DoubleClickCell(2, 17);
  EXPECT_EQ(FormDataIn->GroupBoxData->title(), QStringLiteral(" 伝達関数 17"));
  EXPECT_EQ(FormDataIn->ComboBoxType->currentText(), QString());
  EXPECT_EQ(FormDataIn->LabeledEditH->text(), QString());
  // Loading an empty row does not redo the layout, unlike typing an empty type, which shows Q and
  // fn.
  EXPECT_TRUE(FormDataIn->LabeledEditQ->isHidden());
}

TEST_F(FormDataInTest, DoubleClickOnAFixedCellOpensTheCurrentRow) {
  // The click selects row 2, and the double-click lands on a header section that is not row 2's,
  // yet row 2 opens.
  ClickCell(3, 2);
  QHeaderView* numbers = Grid()->verticalHeader();
  // Five pixels down from the section's top edge, the point is inside the section.
  QTest::mouseDClick(numbers->viewport(), Qt::LeftButton, {},
                     QPoint(5, numbers->sectionViewportPosition(5) + 5));
  ASSERT_TRUE(FormDataIn->isVisible());
  EXPECT_EQ(FormDataIn->GroupBoxData->title(), QStringLiteral(" 伝達関数 2"));
  EXPECT_EQ(FormEdit->SelectedRow, 2);
}

TEST_F(FormDataInTest, TypeChoosesTheBoxesAndTheFrequencyLabel) {
  OpenRow(1);
  const struct {
    QString type;
    bool q;
    bool fn;
    QString label;
  } cases[] = {
      {"2nd-Ord TZF", true, true, "     fo"},   {"1st-Ord LPF", false, false, "     fa"},
      {"2nd-Ord LPF", true, false, "     fo"},  {"1st-Ord HPF", false, false, "     fa"},
      {"2nd-Ord HPF", true, false, "     fo"},  {"1st-Ord APF", false, false, "     fa"},
      {"2nd-Ord BPF", true, false, "     fo"},  {"2nd-Ord APF", true, false, "     fo"},
      {"2nd-ord tzf", true, true, "     fo"},   {"", true, true, "     fo"},
      {"1st-ord apf", false, false, "     fa"}, {"Biquad", false, false, "     fa"},
  };
  // Q gets a text before the loop so the end can show that hiding never clears it.
  FormDataIn->LabeledEditQ->setText(QStringLiteral("kept"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    // setEditText acts like typing, so lower-case and unknown types are tried as well as the
    // list's items.
    FormDataIn->ComboBoxType->setEditText(c.type);
    EXPECT_EQ(!FormDataIn->LabeledEditQ->isHidden(), c.q);
    EXPECT_EQ(!FormDataIn->LabeledEditFn->isHidden(), c.fn);
    EXPECT_EQ(FormDataIn->LabeledEditFo->EditLabel()->text(), c.label);
    // Q's label is shown or hidden together with its box.
    EXPECT_EQ(!FormDataIn->LabeledEditQ->EditLabel()->isHidden(), c.q);
  }
  // Hiding a box does not clear it.
  EXPECT_EQ(FormDataIn->LabeledEditQ->text(), QStringLiteral("kept"));
}

TEST_F(FormDataInTest, NewElementOpenedBelowTheLastIsAppended) {
  // Row 5 is two rows below the last stage, yet the new element lands in row 4, leaving row 5
  // empty.
  OpenRow(5);
  EXPECT_EQ(FormDataIn->GroupBoxData->title(), QStringLiteral(" 伝達関数 5"));
  EXPECT_EQ(FormDataIn->ComboBoxType->currentText(), QString());
  ChooseType(QStringLiteral("2nd-Ord LPF"));
  SetValues(QStringLiteral("1"), QStringLiteral("1k"), QStringLiteral("0.707"),
            QStringLiteral("5"));
  const double order = header().order;

  Click(FormDataIn->ButtonOK);

  EXPECT_FALSE(FormDataIn->isVisible());
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(GridRow(4), QStringList({"2nd-Ord LPF", "   1.00000", "  1.00000k", "   0.70700", ""}));
  EXPECT_EQ(GridRow(5), Empty());
  // OK changes only the grid; the stage count rises only at CommitEditor.
  EXPECT_EQ(StageCount(), 3);
  FormEdit->CommitEditor();
  EXPECT_EQ(StageCount(), 4);
  // A 2nd-order stage adds 2 to the order; the 1k typed for fo is stored as 1000.
  EXPECT_EQ(header().order, order + 2);
  EXPECT_EQ(StageAt(4).fo, 1000.0);
}

TEST_F(FormDataInTest, ChecksWarnInOrderAndWriteEachValueBeforeItsTest) {
  const struct {
    const char* name;
    QString type, h, fo, q, fn;
    QStringList messages;
    QStringList row;  // grid row 2 afterwards
  } cases[] = {
      {"negative fa",
       "1st-Ord HPF",
       "1",
       "-5",
       "",
       "",
       {"fa > 0 であること"},
       // Q and fn are not reached: they keep the row's previous text.
       {"1st-Ord HPF", "   1.00000", " -5.00000 ", "", ""}},
      {"negative fo",
       "2nd-Ord BPF",
       "1",
       "-5",
       "1",
       "",
       {"fo > 0 であること"},
       {"2nd-Ord BPF", "   1.00000", " -5.00000 ", "", ""}},
      {"negative H first",
       "2nd-Ord TZF",
       "-1",
       "-2",
       "-3",
       "-4",
       {"H > 0 であること"},
       {"2nd-Ord TZF", "  -1.00000", "500.00000 ", "", ""}},
      {"negative Q",
       "2nd-Ord LPF",
       "2",
       "3",
       "-0.5",
       "",
       {"Q > 0 であること"},
       {"2nd-Ord LPF", "   2.00000", "  3.00000 ", "  -0.50000", ""}},
      {"negative fn",
       "2nd-Ord TZF",
       "2",
       "3",
       "4",
       "-1k",
       {"fn > 0 であること"},
       {"2nd-Ord TZF", "   2.00000", "  3.00000 ", "   4.00000", " -1.00000k"}},
      {"zero passes",
       "2nd-Ord TZF",
       "0",
       "0",
       "0",
       "0",
       {},
       {"2nd-Ord TZF", "   0.00000", "  0.00000 ", "   0.00000", "  0.00000 "}},
      {"unreadable passes empty",
       "2nd-Ord APF",
       "x",
       "",
       "?",
       "9",
       {},
       {"2nd-Ord APF", "", "", "", ""}},
      {"hidden negative Q ignored",
       "1st-Ord LPF",
       "1",
       "2",
       "-7",
       "-8",
       {},
       {"1st-Ord LPF", "   1.00000", "  2.00000 ", "", ""}},
      {"typed case kept",
       "2nd-ord hpf",
       "1,000",
       "1.5 MHz",
       "0.5",
       "",
       {},
       {"2nd-ord hpf", "1,000.00000", "  1.50000M", "   0.50000", ""}},
  };
  // Each case starts from the three stages again and refreshes the grid, so the rows a case leaves
  // behind cannot affect the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    filter() = Filter{};
    ThreeStages();
    FormEdit->RefreshEditor(false);
    OpenRow(2);
    FormDataIn->ComboBoxType->setEditText(c.type);
    SetValues(c.h, c.fo, c.q, c.fn);
    const qsizetype before = boxes.boxes().size();

    Click(FormDataIn->ButtonOK);

    EXPECT_FALSE(FormDataIn->isVisible());
    // Each value is written to the grid before its check, and a failing check stops the rest; in
    // "negative H first" only H is written and fo keeps row 2's 500.
    EXPECT_EQ(boxes.texts().mid(before), c.messages);
    for (qsizetype i = before; i < boxes.boxes().size(); ++i) {
      EXPECT_EQ(boxes.boxes()[i].owner, FormDataIn);
      EXPECT_EQ(boxes.boxes()[i].caption, QStringLiteral("警告"));
    }
    EXPECT_EQ(GridRow(2), c.row);
    // OK writes into the grid only.
    EXPECT_EQ(StageAt(2).type, 1.0);
  }
}

TEST_F(FormDataInTest, TypeThatIsNoItemIsRefusedLikeABlankOne) {
  // Blank, padded and partial types all count as no item, including the padded " 2nd-Ord LPF ".
  for (const QString type : {"", "   ", "Biquad", "2nd-Ord", " 2nd-Ord LPF "}) {
    SCOPED_TRACE(type.toStdString());
    const qsizetype before = boxes.boxes().size();
    OpenRow(2);
    FormDataIn->ComboBoxType->setEditText(type);
    SetValues(QStringLiteral("-1"), QStringLiteral("5"));
    Click(FormDataIn->ButtonOK);
    EXPECT_EQ(boxes.texts().mid(before), QStringList({"Type を指定すること"}));
    // The type check comes before H: the -1 is never written and row 2 keeps every cell.
    EXPECT_EQ(GridRow(2), QStringList({"1st-Ord LPF", "   2.00000", "500.00000 ", "", ""}));
  }
  // Draw goes on to the commit, which still finds all three stages.
  OpenRow(2);
  FormDataIn->ComboBoxType->setEditText(QStringLiteral("Biquad"));
  // Draw with a refused type still commits, but the grid is unchanged, so the stages are too.
  Click(FormDataIn->Button1);
  EXPECT_EQ(StageCount(), 3);
  EXPECT_EQ(StageAt(2).type, 1.0);
}

TEST_F(FormDataInTest, EmptyHPassesAndCommitsZero) {
  OpenRow(1);
  FormDataIn->LabeledEditH->clear();
  Click(FormDataIn->Button1);
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(Cell(2, 1), QString());
  // An empty H cell commits as 0 without a warning, and Draw leaves the dialog open.
  EXPECT_EQ(StageAt(1).h, 0.0);
  EXPECT_EQ(StageCount(), 3);
  EXPECT_TRUE(FormDataIn->isVisible());
}

TEST_F(FormDataInTest, DeleteMovesTheRowsBelowUpWithAllTheirValues) {
  // The recorder answers Yes, so the confirmation goes on to delete.
  answer = Answer::Yes;
  OpenRow(1);
  Click(FormDataIn->ButtonDel);
  ASSERT_EQ(boxes.boxes().size(), 1);
  const MessageBoxRequest& box = boxes.boxes().first();
  EXPECT_EQ(box.text, QStringLiteral("削除してもよろしいですか?"));
  EXPECT_EQ(box.caption, QStringLiteral("確認"));
  EXPECT_EQ(box.buttonAnswers, QList<Answer>({Answer::Yes, Answer::No}));
  EXPECT_EQ(box.owner, FormDataIn);
  EXPECT_FALSE(FormDataIn->isVisible());
  // Rows below move up by one: the first-order LPF to row 1 and the TZF to row 2, each with all
  // its cells, and row 3 empties.
  EXPECT_EQ(GridRow(1), QStringList({"1st-Ord LPF", "   2.00000", "500.00000 ", "", ""}));
  EXPECT_EQ(GridRow(2),
            QStringList({"2nd-Ord TZF", "   1.00000", "  2.00000k", "   3.00000", "  4.00000k"}));
  EXPECT_EQ(GridRow(3), Empty());
  EXPECT_EQ(Cell(0, 1), QStringLiteral("  1"));
  // Not in the filter until a commit.
  EXPECT_EQ(StageCount(), 3);
  FormEdit->CommitEditor();
  EXPECT_EQ(StageCount(), 2);
  // The order falls from 5 to 3 once the 2nd-order LPF is gone; the TZF keeps fn 4000 and the
  // first-order stage has none.
  EXPECT_EQ(header().order, 3.0);
  EXPECT_EQ(StageAt(2).fn, 4000.0);
  EXPECT_EQ(StageAt(1).fn, 0.0);
}

TEST_F(FormDataInTest, DeleteAnsweredNoChangesNothing) {
  // No and Cancel both leave the dialog open and the row in place.
  for (Answer reply : {Answer::No, Answer::Cancel}) {
    answer = reply;
    OpenRow(2);
    Click(FormDataIn->ButtonDel);
    EXPECT_TRUE(FormDataIn->isVisible());
    EXPECT_EQ(Cell(1, 2), QStringLiteral("1st-Ord LPF"));
  }
}

TEST_F(FormDataInTest, DeleteAtTheLastRowOrOnAnEmptyRow) {
  answer = Answer::Yes;
  // All 30 rows are filled so that row 30 has no row below it to move up.
  for (int row = 1; row <= 30; ++row) {
    SetDraftCell(1, row, QStringLiteral("1st-Ord LPF"));
    SetDraftCell(2, row, QString::number(row));
  }
  OpenRow(30);
  Click(FormDataIn->ButtonDel);
  EXPECT_EQ(GridRow(30), Empty());
  EXPECT_EQ(Cell(2, 29), QStringLiteral("  29.00000"));

  // An empty row: nothing visible changes.
  for (int row = 1; row <= 30; ++row)
    for (int col = 1; col <= 5; ++col) SetDraftCell(col, row, QString());
  SetDraftCell(1, 1, QStringLiteral("1st-Ord LPF"));
  // Row 4 is empty after the clearing; deleting it changes no visible cell.
  OpenRow(4);
  Click(FormDataIn->ButtonDel);
  EXPECT_EQ(Cell(1, 1), QStringLiteral("1st-Ord LPF"));
  EXPECT_EQ(GridRow(4), Empty());
}

TEST_F(FormDataInTest, DeleteStopsAtTheFirstEmptyRowBelow) {
  SetDraftCell(1, 5, QStringLiteral("2nd-Ord LPF"));
  // Called directly, without a confirmation: row 1 goes, rows 2 and 3 move up, and the move stops
  // at the empty row 4, leaving a gap above row 5.
  FormDataIn->DeleteGridRow(1);
  EXPECT_EQ(QStringList({Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(1, 4), Cell(1, 5)}),
            QStringList({"1st-Ord LPF", "2nd-Ord TZF", "", "", "2nd-Ord LPF"}));
  // Closing the gaps moves row 5's element up to row 3.
  FormDataIn->CloseGridGaps();
  EXPECT_EQ(QStringList({Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(1, 4), Cell(1, 5)}),
            QStringList({"1st-Ord LPF", "2nd-Ord TZF", "2nd-Ord LPF", "", ""}));
}

TEST_F(FormDataInTest, DrawAfterANegativeHWarnsCommitsAndRedraws) {
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();
  OpenRow(1);
  FormDataIn->LabeledEditH->setText(QStringLiteral("-1"));
  // A gain of -1 draws as a gain of 1; the new level limit shows the redraw.
  FormMain->EditMaxL->setText(QStringLiteral("40"));
  Click(FormDataIn->Button1);
  // The warning does not stop Draw: -1 is committed and the graph redrawn.
  EXPECT_EQ(boxes.texts(), QStringList({"H > 0 であること"}));
  EXPECT_EQ(StageAt(1).h, -1.0);
  EXPECT_EQ(StageCount(), 3);
  EXPECT_NE(GraphImage(), opening);
  EXPECT_TRUE(FormDataIn->isVisible());
}

TEST_F(FormDataInTest, OkAfterAClickOnAnotherRowWritesThatRow) {
  OpenRow(1);
  ChooseType(QStringLiteral("2nd-Ord HPF"));
  SetValues(QStringLiteral("3"), QStringLiteral("30"), QStringLiteral("0.3"));
  // Clicking another row while the dialog is open moves SelectedRow, and OK then writes the
  // dialog's values there, leaving row 1 as it was.
  ClickCell(2, 2);
  EXPECT_EQ(FormEdit->SelectedRow, 2);
  Click(FormDataIn->ButtonOK);
  EXPECT_EQ(GridRow(1), QStringList({"2nd-Ord LPF", "   1.00000", "  1.00000k", "   0.70700", ""}));
  EXPECT_EQ(GridRow(2), QStringList({"2nd-Ord HPF", "   3.00000", " 30.00000 ", "   0.30000", ""}));
}

TEST_F(FormDataInTest, EnterAppliesAndStepsTheFocus) {
  OpenRow(2);
  Activate(FormDataIn);
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();

  // First order: Enter in H moves to fa and applies.
  FormDataIn->LabeledEditH->setFocus();
  FormDataIn->LabeledEditH->setText(QStringLiteral("4"));
  // Enter in H applies the value and moves focus to fo; the changed graph shows that it committed.
  QTest::keyClick(FormDataIn->LabeledEditH, Qt::Key_Return);
  EXPECT_EQ(FocusName(), QStringLiteral("LabeledEditFo"));
  EXPECT_EQ(StageAt(2).h, 4.0);
  EXPECT_NE(GraphImage(), opening);
  // Down in fa passes over the hidden Q and fn boxes.
  QTest::keyClick(FormDataIn->LabeledEditFo, Qt::Key_Down);
  EXPECT_EQ(FocusName(), QStringLiteral("ButtonOK"));

  // Up in H does nothing.
  FormDataIn->LabeledEditH->setFocus();
  QTest::keyClick(FormDataIn->LabeledEditH, Qt::Key_Up);
  EXPECT_EQ(FocusName(), QStringLiteral("LabeledEditH"));
  EXPECT_EQ(StageAt(2).h, 4.0);

  // A TZF: Enter in fn applies without moving; Down there does nothing.
  DoubleClickCell(2, 3);
  Activate(FormDataIn);
  FormDataIn->LabeledEditFn->setFocus();
  FormDataIn->LabeledEditFn->setText(QStringLiteral("5k"));
  // Key_Enter is the keypad key; in fn it applies the value like Return, but focus stays because
  // fn is the last box.
  QTest::keyClick(FormDataIn->LabeledEditFn, Qt::Key_Enter);
  EXPECT_EQ(FocusName(), QStringLiteral("LabeledEditFn"));
  EXPECT_EQ(StageAt(3).fn, 5000.0);
  QTest::keyClick(FormDataIn->LabeledEditFn, Qt::Key_Down);
  EXPECT_EQ(FocusName(), QStringLiteral("LabeledEditFn"));
  QTest::keyClick(FormDataIn->LabeledEditFn, Qt::Key_Up);
  EXPECT_EQ(FocusName(), QStringLiteral("LabeledEditQ"));

  // Enter in the type box is swallowed and applies nothing.
  const Filter before = filter();
  FormDataIn->ComboBoxType->setFocus();
  // H is changed before the key, so an applied Enter would change the filter and the equality
  // below would fail.
  FormDataIn->LabeledEditH->setText(QStringLiteral("8"));
  QTest::keyClick(FormDataIn->ComboBoxType, Qt::Key_Return);
  EXPECT_EQ(FocusName(), QStringLiteral("ComboBoxType"));
  EXPECT_EQ(FilterCells(filter()), FilterCells(before));
  EXPECT_TRUE(FormDataIn->isVisible());
  EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FormDataInTest, CancelAfterDrawRestoresTheOpeningState) {
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();
  const Filter openingFilter = filter();
  OpenRow(5);
  ChooseType(QStringLiteral("2nd-Ord BPF"));
  SetValues(QStringLiteral("2"), QStringLiteral("3k"), QStringLiteral("5"));
  // Draw commits the new fourth stage, so Cancel must undo a commit, not just the grid edit.
  Click(FormDataIn->Button1);
  ASSERT_EQ(StageCount(), 4);
  ASSERT_NE(GraphImage(), opening);

  Click(FormDataIn->ButtonCan);

  EXPECT_FALSE(FormDataIn->isVisible());
  EXPECT_TRUE(FormEdit->isVisible());
  EXPECT_EQ(FilterCells(filter()), FilterCells(openingFilter));
  // Both the filter and the editor's saved copy must match the opening filter, and the appended
  // row 4 must be empty again.
  EXPECT_EQ(FilterCells(workspace().savedFilter), FilterCells(openingFilter));
  EXPECT_EQ(GraphImage(), opening);
  EXPECT_EQ(GridRow(4), Empty());
  EXPECT_EQ(Cell(1, 3), QStringLiteral("2nd-Ord TZF"));
}

TEST_F(FormDataInTest, EditorCancelAfterDrawRestoresTheOpeningState) {
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();
  const Filter openingFilter = filter();
  OpenRow(1);
  SetValues(QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("2"));
  Click(FormDataIn->Button1);
  ASSERT_NE(FilterCells(filter()), FilterCells(openingFilter));
  ASSERT_NE(GraphImage(), opening);
  // The editor's Cancel also undoes the dialog's Draw and closes the dialog.
  Click(FormEdit->ButtonCan);
  EXPECT_EQ(FilterCells(filter()), FilterCells(openingFilter));
  EXPECT_EQ(GraphImage(), opening);
  EXPECT_FALSE(FormDataIn->isVisible());
}

TEST_F(FormDataInTest, ShowCentresOverTheEditor) {
  FormEdit->move(100, 60);
  OpenRow(2);
  const QRect editor = FormEdit->frameGeometry();
  const QRect own = FormDataIn->frameGeometry();
  // Centred by integer halves: left equals the editor's left plus half its width minus half the
  // dialog's width.
  EXPECT_EQ(own.left(), editor.left() + editor.width() / 2 - own.width() / 2);
  EXPECT_EQ(own.top(), editor.top() + editor.height() / 2 - own.height() / 2);
}

}  // namespace

namespace {

TEST_F(FormDataInTest, BothWindowsStayModelessBesideTheMainWindow) {
  FormMain->show();
  OpenRow(2);
  EXPECT_EQ(FormEdit->windowModality(), Qt::NonModal);
  EXPECT_EQ(FormDataIn->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The dialog's window is transient for the main window, not the editor, and no modal widget is
  // active.
  EXPECT_EQ(FormDataIn->windowHandle()->transientParent(), FormMain->windowHandle());
  // The main window still takes commands while both are open.
  const QImage before = GraphImage();
  FormMain->EditMaxL->setText(QStringLiteral("40"));
  // A Draw in the main window redraws while both other windows stay open.
  Click(FormMain->ButtonDraw);
  EXPECT_NE(GraphImage(), before);
  EXPECT_TRUE(FormEdit->isVisible());
  EXPECT_TRUE(FormDataIn->isVisible());
}

}  // namespace
