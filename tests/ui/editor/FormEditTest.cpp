/*
 * Drives the filter editor window through its widgets and checks both what it shows and what it
 * writes back into the filter table. The tests reach the editor, the main window, the element
 * dialog, the message-box recorder and the header, stage and grid accessors through names from
 * EditorTestSupport.h. Most tests follow the same steps: fill header() and the stage list, call
 * RefreshEditor to show them, change boxes or grid cells, then call CommitEditor or click OK or
 * Cancel and read the table back. Code values map to list items by 1-based position, so filter
 * form 3 shows BPF and amplitude code 5 shows Bessel.
 */
#include "EditorTestSupport.h"

#include "core/text/NumberText.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>

#include <limits>
#include <vector>

namespace {

// Expected text of the warning box that a move with no movable selection raises. It is compared
// whole, so its line-break pairs must match the editor's text exactly.
const QString MoveWarning =
    QStringLiteral("移動できません!\r\n\r\n移動したいエレメントをクリックして選択してください。");

// Fixture for the editor tests, with helpers that pick a filter form and read stage types on top
// of EditorWindowsTest.
class FormEditTest : public EditorWindowsTest {
 protected:
  // Types the text into a box as the user does, replacing what it held.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  // Selecting through the index runs the box's change handlers, as the fb visibility checks rely
  // on. findText gives -1 for a text not in the list, and index -1 leaves no current item.
  void ChooseFilterForm(const QString& item) {
    QComboBox* box = FormEdit->ComboBoxFtype;
    box->setCurrentIndex(box->findText(item));
  }

  // The type codes of the first `count` stages.
  // The types of stages 1 .. count, 0 where the filter has no such stage.
  std::vector<double> FirstTypes(int count) {
    std::vector<double> types;
    // Stages past StageCount() are read as 0 rather than through StageAt, so the list is always
    // count long. For example, with three stages FirstTypes(4) ends in 0.
    for (int k = 1; k <= count; ++k) types.push_back(k <= StageCount() ? StageAt(k).type : 0.0);
    return types;
  }
};

// One table checks each control's place, hint and initial text; SCOPED_TRACE names the control in
// any failure.
TEST_F(FormEditTest, ControlsCarryTheirNamesTextsHintsAndPlaces) {
  const struct {
    const char* name;
    QString text;
    QString hint;
    QRect geometry;
  } controls[] = {
      {"ComboBoxFtype", "LPF", "", {16, 24, 113, 21}},
      {"ComboBoxAt", "W-W", "", {144, 24, 73, 21}},
      {"LabeledEditAp", "", "", {17, 64, 70, 21}},
      {"LabeledEditAs", "", "", {102, 64, 70, 21}},
      {"LabeledEditWs", "", "", {187, 64, 70, 21}},
      {"LabeledEditFo", "", "", {272, 64, 70, 21}},
      {"LabeledEditFb", "", "", {357, 64, 70, 21}},
      {"StringGrid1", "", "ダブルクリックでデータ編集", {17, 91, 411, 155}},
      {"ButtonOK", "OK", "変更を確定する", {321, 252, 50, 25}},
      {"ButtonCan", "Cancel", "変更取り消し", {377, 252, 50, 25}},
      {"ButtonUp", "↑", "選択したエレメントを１つ上に移動する", {16, 254, 20, 25}},
      {"ButtonDown", "↓", "選択したエレメントを１つ下に移動する", {40, 254, 20, 25}},
      {"EditOrder", "", "空欄のときは条件を満たす最小の次数", {124, 256, 36, 21}},
      {"ButtonDesign", "設計", "ヘッダの仕様からエレメントを計算する", {166, 254, 50, 25}},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = InEdit(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(widget->toolTip(), c.hint);
    // Only combo boxes, line edits and buttons have a text to compare, so the grid entry is
    // checked for place and hint alone.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      EXPECT_TRUE(combo->isEditable());
      EXPECT_EQ(combo->currentText(), c.text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      EXPECT_EQ(edit->text(), c.text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), c.text);
      // No button is autoDefault, which the Enter test depends on: Return in a box must not press
      // OK.
      EXPECT_FALSE(button->autoDefault());
    }
  }
  EXPECT_EQ(FormEdit->windowTitle(), QStringLiteral("Edit"));
  EXPECT_EQ(InEdit<QLabel>("Label1")->text(), QStringLiteral("フィルタ形式"));
  EXPECT_EQ(InEdit<QLabel>("Label2")->text(), QStringLiteral("振幅特性"));
  EXPECT_EQ(InEdit<QLabel>("Label1")->pos(), QPoint(32, 8));
  EXPECT_EQ(InEdit<QLabel>("Label2")->pos(), QPoint(154, 8));

  // The leading spaces of each label are part of the expected text.
  const struct {
    TLabeledEdit* edit;
    QString label;
  } labels[] = {{FormEdit->LabeledEditAp, "   Ap(dB)"},
                {FormEdit->LabeledEditAs, "   As(dB)"},
                {FormEdit->LabeledEditWs, "     Ws"},
                {FormEdit->LabeledEditFo, "   fo(Hz)"},
                {FormEdit->LabeledEditFb, "   fb(Hz)"}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.edit->objectName().toStdString());
    EXPECT_EQ(l.edit->EditLabel()->text(), l.label);
    // The label stands above its box, at the box's left edge.
    EXPECT_EQ(l.edit->EditLabel()->x(), l.edit->x());
    // QRect::bottom() is the last pixel row inside the label, so <= y() lets the label touch its
    // box but not overlap it.
    EXPECT_LE(l.edit->EditLabel()->geometry().bottom(), l.edit->y());
  }

  QStringList ftypes;
  for (int i = 0; i < FormEdit->ComboBoxFtype->count(); ++i)
    ftypes << FormEdit->ComboBoxFtype->itemText(i);
  // Item order matters, because a filter form code picks its item by position: 1 is LPF and 7 is
  // Other, as the commit tests show.
  EXPECT_EQ(ftypes,
            QStringList({"LPF", "HPF", "BPF", "BEF", "Equalizer", "Normalized LPF", "Other"}));
  QStringList rtypes;
  for (int i = 0; i < FormEdit->ComboBoxAt->count(); ++i)
    rtypes << FormEdit->ComboBoxAt->itemText(i);
  // Amplitude codes follow the same order: 4 commits T-T and 5 shows Bessel.
  EXPECT_EQ(rtypes, QStringList({"W-W", "T-W", "W-T", "T-T", "Bessel", "Other"}));
}

TEST_F(FormEditTest, FormCreateFitsTheWindowAndLabelsTheGrid) {
  // The window has a fixed size: the maximum equals 447 by 287 while the minimum stays at zero.
  EXPECT_EQ(FormEdit->size(), QSize(447, 287));
  EXPECT_EQ(FormEdit->maximumSize(), FormEdit->size());
  EXPECT_EQ(FormEdit->minimumSize(), QSize(0, 0));

  TStringGrid* grid = Grid();
  EXPECT_EQ(grid->ColCount(), 6);
  // The grid has thirty stage rows plus the title row. Grid column 0 holds row numbers, and
  // columns 1 to 5 hold the type, H, fo, Q and fn.
  EXPECT_EQ(grid->RowCount(), 31);
  EXPECT_EQ(QStringList({Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0), Cell(4, 0), Cell(5, 0)}),
            QStringList({"", "   Type", "     H", "   fo,fa", "     Q", "    fn"}));
  for (int row = 1; row <= 30; ++row) {
    SCOPED_TRACE(row);
    // Grid rows count the title row as 0, but the title row is the view's horizontal header, so
    // grid row r is view row r - 1. Row numbers are right-justified to three characters.
    EXPECT_EQ(Cell(0, row), QString::number(row).rightJustified(3));
    EXPECT_EQ(grid->rowHeight(row - 1), 18);
  }
  EXPECT_EQ(Cell(0, 1), QStringLiteral("  1"));
  EXPECT_EQ(Cell(0, 30), QStringLiteral(" 30"));
  EXPECT_EQ(grid->verticalHeader()->width(), 24);
  EXPECT_EQ(grid->horizontalHeader()->height(), 18);
  // View columns are offset the same way: view column 0 is grid column 1, the type, at 80 pixels,
  // and view columns 1 to 4 are H, fo, Q and fn at 70.
  EXPECT_EQ(grid->columnWidth(0), 80);
  for (int col = 1; col < 5; ++col) EXPECT_EQ(grid->columnWidth(col), 70);

  const QFontInfo font(grid->font());
  // QFontInfo reports the font actually resolved, so this fails wherever IPAGothic is missing and
  // a substitute is drawn.
  EXPECT_EQ(font.family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(Qt::white));
  // With no edit trigger, cells change only through code or the element dialog that a double-click
  // opens.
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Not a tab stop, but a click gives it the focus.
  EXPECT_EQ(grid->focusPolicy(), Qt::ClickFocus);
  // The current cell starts on the type cell of the first body row.
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 1);
}

TEST_F(FormEditTest, TabOrderRunsThroughTheBoxesThenTheListsAndButtons) {
  OpenEditor();
  Activate(FormEdit);
  FormEdit->LabeledEditAp->setFocus();
  // Thirteen presses from Ap go round the whole cycle and land back on Ap, which proves the order
  // closes on itself.
  const QStringList expected = {"LabeledEditAs", "LabeledEditWs", "LabeledEditFo", "LabeledEditFb",
                                "ComboBoxFtype", "ComboBoxAt",    "ButtonOK",      "ButtonCan",
                                "ButtonUp",      "ButtonDown",    "EditOrder",     "ButtonDesign",
                                "LabeledEditAp"};
  // The default filter form LPF hides fb; show it for the full walk.
  FormEdit->LabeledEditFb->show();
  QStringList walked;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    Press(Qt::Key_Tab);
    walked << FocusName();
  }
  EXPECT_EQ(walked, expected);
}

TEST_F(FormEditTest, AllZeroTableEmptiesEveryBoxAndKeepsTheFormLayout) {
  // One band form and one low-pass form are run, so fb is shown in one pass and hidden in the
  // other.
  for (const QString form : {"BPF", "LPF"}) {
    SCOPED_TRACE(form.toStdString());
    ChooseFilterForm(form);
    const bool fbShown = !FormEdit->LabeledEditFb->isHidden();
    const QString foLabel = FormEdit->LabeledEditFo->EditLabel()->text();
    // Leftover text in a cell and in a box shows that the refresh clears what it does not fill.
    SetDraftCell(2, 3, QStringLiteral("left over"));
    FormEdit->LabeledEditAp->setText(QStringLiteral("1"));

    // In an all-zero filter, code 0 matches no item, so both combo boxes end with empty text and
    // every zero value shows as an empty box.
    filter() = Filter{};
    FormEdit->RefreshEditor(false);

    EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QString());
    EXPECT_EQ(FormEdit->ComboBoxAt->currentText(), QString());
    for (TLabeledEdit* edit :
         {FormEdit->LabeledEditAp, FormEdit->LabeledEditAs, FormEdit->LabeledEditWs,
          FormEdit->LabeledEditFo, FormEdit->LabeledEditFb})
      EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
    // A refresh with no matching form code leaves fb's visibility and the fo label as the chosen
    // form set them.
    EXPECT_EQ(!FormEdit->LabeledEditFb->isHidden(), fbShown);
    EXPECT_EQ(FormEdit->LabeledEditFo->EditLabel()->text(), foLabel);
    for (int row = 1; row <= 30; ++row)
      EXPECT_EQ(GridRow(row), QStringList({"", "", "", "", ""})) << row;
  }
}

TEST_F(FormEditTest, RefreshShowsTheHeaderAndTheElementsFormatted) {
  header().ftype = 3;
  header().rtype = 5;
  header().foFc = 1000;
  header().fb = 200;
  header().ap = 0.5;
  header().as = 1234.5;
  header().ws = 2.5;
  // Stage fields are type, H, fo, Q and fn, in the grid's column order.
  filter().stages = {{6, 1.5, 1234.5, 0.707, 2000},
                     {2, 1, 100, 9, 9},
                     {8, 1234567.891, 1e6, 12.5, 9},
                     {9, 2, 50, 3, 4},
                     {0, 0, 0, 0, 0}};

  FormEdit->RefreshEditor(false);

  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("BPF"));
  EXPECT_EQ(FormEdit->ComboBoxAt->currentText(), QStringLiteral("Bessel"));
  // Each header box has its own format. Ap pads 0.5 to eight characters with four decimals, As
  // groups thousands with three decimals, and fo and fb take an SI prefix, or a trailing space
  // where none applies, as fb 200 shows.
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("  0.5000"));
  EXPECT_EQ(FormEdit->LabeledEditAs->text(), QStringLiteral("1,234.500"));
  EXPECT_EQ(FormEdit->LabeledEditWs->text(), QStringLiteral(" 2.50000"));
  EXPECT_EQ(FormEdit->LabeledEditFo->text(), QStringLiteral("  1.00000k"));
  EXPECT_EQ(FormEdit->LabeledEditFb->text(), QStringLiteral("200.00000 "));
  EXPECT_FALSE(FormEdit->LabeledEditFb->isHidden());
  EXPECT_EQ(FormEdit->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fo(Hz)"));

  EXPECT_EQ(GridRow(1),
            QStringList({"2nd-Ord TZF", "   1.50000", "  1.23450k", "   0.70700", "  2.00000k"}));
  // Q and fn show only for the types that use them.
  EXPECT_EQ(GridRow(2), QStringList({"1st-Ord HPF", "   1.00000", "100.00000 ", "", ""}));
  // A large H is shown in full as 1,234,567.89100 even though it is wider than the other cells,
  // and fo 1e6 takes the M prefix.
  EXPECT_EQ(GridRow(3),
            QStringList({"2nd-Ord APF", "1,234,567.89100", "  1.00000M", "  12.50000", ""}));
  // Codes outside the list show an empty type; element values show even at 0.
  EXPECT_EQ(GridRow(4), QStringList({"", "   2.00000", " 50.00000 ", "", ""}));
  EXPECT_EQ(GridRow(5), QStringList({"", "   0.00000", "  0.00000 ", "", ""}));
  EXPECT_EQ(GridRow(6), QStringList({"", "", "", "", ""}));
  // RefreshEditor(false) also saves the shown filter as workspace().savedFilter.
  EXPECT_EQ(FilterCells(workspace().savedFilter), FilterCells(filter()));
}

TEST_F(FormEditTest, CodeCellsOfABrokenFileOpenTheEditorWithoutAnItem) {
  // A file can hold NaN, infinite and huge numbers in the code cells; the
  // editor opens all the same and shows such codes as no item.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  header().ftype = nan;
  header().rtype = -inf;
  header().foFc = 1000;
  filter().stages = {
      {nan, 1, 100, 0, 0}, {inf, 2, 200, 0, 0}, {1e300, 3, 300, 0, 0}, {3, 1, 1000, 2, 0}};

  // Opening through the main window's Edit1 action covers the path a user takes, and no message
  // box may appear on the way.
  FormMain->Edit1->trigger();

  EXPECT_TRUE(FormEdit->isVisible());
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QString());
  EXPECT_EQ(FormEdit->ComboBoxAt->currentText(), QString());
  EXPECT_EQ(FormEdit->LabeledEditFo->text(), QStringLiteral("  1.00000k"));
  // The NaN code of stage 1 and the 1e300 code of stage 3 show as no type, yet their values still
  // show.
  EXPECT_EQ(GridRow(1), QStringList({"", "   1.00000", "100.00000 ", "", ""}));
  EXPECT_EQ(GridRow(3), QStringList({"", "   3.00000", "300.00000 ", "", ""}));
  // A valid stage after the broken ones shows normally.
  EXPECT_EQ(GridRow(4), QStringList({"2nd-Ord LPF", "   1.00000", "  1.00000k", "   2.00000", ""}));
}

TEST_F(FormEditTest, SnapshotIsTakenOnlyWhenTheFormIsNotKept) {
  ThreeStages();
  FormEdit->RefreshEditor(false);
  const Filter opening = filter();
  header().ap = 3;
  // RefreshEditor(true) keeps the saved filter from the last false call, even though Ap has
  // changed since.
  FormEdit->RefreshEditor(true);
  EXPECT_EQ(FilterCells(workspace().savedFilter), FilterCells(opening));
  FormEdit->RefreshEditor(false);
  EXPECT_EQ(FilterCells(workspace().savedFilter), FilterCells(filter()));
}

TEST_F(FormEditTest, RefreshLeavesTheSelectionAlone) {
  ThreeStages();
  OpenEditor();
  // ClickCell takes the column first, so this puts the current cell at row 2, column 3.
  ClickCell(3, 2);
  FormEdit->RefreshEditor(false);
  EXPECT_EQ(FormEdit->SelectedRow, 2);
  EXPECT_EQ(Grid()->Row(), 2);
  EXPECT_EQ(Grid()->Col(), 3);
}

TEST_F(FormEditTest, ZeroHeaderValuesShowEmptyAndEmptyBoxesCommitZero) {
  ThreeStages();
  header().ap = 0.0;
  header().as = 60;
  // A zero Ap shows as an empty box, while As 60 shows in its usual format.
  FormEdit->RefreshEditor(false);
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QString());
  EXPECT_EQ(FormEdit->LabeledEditAs->text(), QStringLiteral("  60.000"));

  // An empty box and an unreadable text both commit 0, and the k suffix multiplies by 1000, so
  // 2.5k commits 2500.
  FormEdit->LabeledEditAs->setText(QString());
  FormEdit->LabeledEditWs->setText(QStringLiteral("not a number"));
  FormEdit->LabeledEditFo->setText(QStringLiteral("2.5k"));
  FormEdit->CommitEditor();
  EXPECT_EQ(header().ap, 0.0);
  EXPECT_EQ(header().as, 0.0);
  EXPECT_EQ(header().ws, 0.0);
  EXPECT_EQ(header().foFc, 2500.0);
}

TEST_F(FormEditTest, BandwidthIsCommittedOnlyForBandForms) {
  const struct {
    QString form;
    double ftype;
    double fb;
  } cases[] = {{"LPF", 1, 0.0},    {"HPF", 2, 0.0},   {"Normalized LPF", 6, 0.0},
               {"BPF", 3, 300.0},  {"BEF", 4, 300.0}, {"Equalizer", 5, 300.0},
               {"Other", 7, 300.0}};
  // fb is written only for forms 3, 4, 5 and 7. The other forms commit 0 even with 300 typed in
  // the hidden box, and ftype is the form's position in the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form.toStdString());
    ChooseFilterForm(c.form);
    // The box keeps what was typed even while hidden.
    FormEdit->LabeledEditFb->setText(QStringLiteral("300"));
    FormEdit->CommitEditor();
    EXPECT_EQ(header().ftype, c.ftype);
    EXPECT_EQ(header().fb, c.fb);
  }
}

TEST_F(FormEditTest, FilterFormChoosesTheFrequencyLabelAndTheBandwidthBox) {
  const struct {
    QString form;
    bool fbShown;
    QString label;
  } cases[] = {{"BPF", true, "   fo(Hz)"},       {"Normalized LPF", false, "   fc(Hz)"},
               {"BEF", true, "   fo(Hz)"},       {"LPF", false, "   fc(Hz)"},
               {"Equalizer", true, "   fo(Hz)"}, {"HPF", false, "   fc(Hz)"},
               {"Other", true, "   fo(Hz)"}};
  // Cases alternate between shown and hidden, so each choice must undo the state the one before it
  // left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form.toStdString());
    ChooseFilterForm(c.form);
    EXPECT_EQ(!FormEdit->LabeledEditFb->isHidden(), c.fbShown);
    EXPECT_EQ(!FormEdit->LabeledEditFb->EditLabel()->isHidden(), c.fbShown);
    EXPECT_EQ(FormEdit->LabeledEditFo->EditLabel()->text(), c.label);
  }
  // The stored filter form changes only with a commit.
  EXPECT_EQ(header().ftype, 0.0);
}

TEST_F(FormEditTest, TypedFilterFormIsNormalisedOrCleared) {
  OpenEditor();
  QComboBox* box = FormEdit->ComboBoxFtype;
  // Typed text that matches an item in another letter case is replaced by that item and acts as a
  // pick, which switches the label to fc.
  box->setEditText(QStringLiteral("normalized lpf"));
  EXPECT_EQ(box->currentText(), QStringLiteral("Normalized LPF"));
  EXPECT_EQ(FormEdit->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fc(Hz)"));
  // A text that matches no item, even one that starts an item's name, empties the box.
  box->setEditText(QStringLiteral("Band"));
  EXPECT_EQ(box->currentText(), QString());
  // A typed letter that is not an item goes at once.
  box->lineEdit()->clear();
  QTest::keyClicks(box, QStringLiteral("b"));
  EXPECT_EQ(box->currentText(), QString());
  // The amplitude box takes any text and commits it as its code or 0.
  FormEdit->ComboBoxAt->setEditText(QStringLiteral("t-t"));
  FormEdit->CommitEditor();
  EXPECT_EQ(header().rtype, 4.0);
  FormEdit->ComboBoxAt->setEditText(QStringLiteral("Chebyshev"));
  EXPECT_EQ(FormEdit->ComboBoxAt->currentText(), QStringLiteral("Chebyshev"));
  FormEdit->CommitEditor();
  EXPECT_EQ(header().rtype, 0.0);
}

TEST_F(FormEditTest, FilterFormChangeKeepsWhatIsNotCommittedYet) {
  ThreeStages();
  header().ap = 0.5;
  OpenEditor();
  FormEdit->LabeledEditAp->setText(QStringLiteral("7"));
  FormEdit->LabeledEditFb->setText(QStringLiteral("200"));
  // AddStage fills grid row 4 only; the table keeps three stages until OK.
  AddStage(4, "1st-Ord HPF", "1", "50", "");
  const QStringList added = GridRow(4);
  ASSERT_EQ(added.first(), QStringLiteral("1st-Ord HPF"));
  // This copy of the table, taken after the row was added, shows that changing the form writes
  // nothing.
  const std::vector<double> table = FilterCells(filter());

  ChooseFilterForm(QStringLiteral("BPF"));
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("BPF"));
  EXPECT_FALSE(FormEdit->LabeledEditFb->isHidden());
  EXPECT_EQ(FormEdit->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fo(Hz)"));
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("7"));
  EXPECT_EQ(FormEdit->LabeledEditFb->text(), QStringLiteral("200"));
  EXPECT_EQ(GridRow(4), added);
  // Typed in any letter case, the form is normalised; the boxes stay.
  FormEdit->ComboBoxFtype->setEditText(QStringLiteral("hpf"));
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("HPF"));
  EXPECT_TRUE(FormEdit->LabeledEditFb->isHidden());
  EXPECT_EQ(FormEdit->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fc(Hz)"));
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("7"));
  EXPECT_EQ(GridRow(4), added);
  EXPECT_EQ(FilterCells(filter()), table);

  // OK commits all of it.
  Click(FormEdit->ButtonOK);
  EXPECT_EQ(header().ftype, 2.0);
  EXPECT_EQ(header().ap, 7.0);
  EXPECT_EQ(StageCount(), 4);
  EXPECT_EQ(StageAt(4).type, 2.0);  // 1st-Ord HPF
}

TEST_F(FormEditTest, RefreshFromCodeRunsNoChangeHandler) {
  // Were the filter form's change handler to run while the filter is being
  // shown, the form would be taken from the box instead of the filter.
  header().ftype = 6;
  // fb is shown by hand, so the refresh to Normalized LPF has to hide it itself.
  FormEdit->LabeledEditFb->show();
  FormEdit->RefreshEditor(false);
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("Normalized LPF"));
  EXPECT_TRUE(FormEdit->LabeledEditFb->isHidden());
  header().ftype = 0;
  header().ap = 2;
  FormEdit->LabeledEditAp->setText(QString());
  // The second refresh changes the box text from Normalized LPF to empty, yet the spy must see no
  // editTextChanged.
  QSignalSpy changes(FormEdit->ComboBoxFtype, &QComboBox::editTextChanged);
  FormEdit->RefreshEditor(false);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QString());
}

TEST_F(FormEditTest, CommitCountsOrderAndStagesAndZeroesTheRest) {
  // Leftovers of an earlier, longer filter must not survive the commit.
  filter().stages = {
      {5, 9, 9, 9, 9}, {5, 9, 9, 9, 9}, {5, 9, 9, 9, 9}, {5, 9, 9, 9, 9}, {5, 9, 9, 9, 9}};
  FormEdit->RefreshEditor(false);
  const QStringList rows[] = {
      {"2nd-Ord LPF", "   1.00000", "  1.00000k", "   0.70700", ""},
      {"1st-Ord LPF", "   2.00000", "500.00000 ", "", ""},
      {"2nd-Ord TZF", "1,000.00000", "  2.00000k", "   3.00000", "  4.00000k"},
  };
  // Every cell is written, with empty text for rows past 3, so the grid holds exactly three
  // stages.
  for (int row = 1; row <= 30; ++row)
    for (int col = 1; col <= 5; ++col)
      SetDraftCell(col, row, row <= 3 ? rows[row - 1][col - 1] : QString());

  FormEdit->CommitEditor();

  // The order adds 2 for each second-order stage and 1 for each first-order stage: 2 + 1 + 2 = 5.
  EXPECT_EQ(header().order, 5.0);
  // Only the three stages of the grid: none of the five before survives.
  Filter expected;
  expected.header = header();
  // Values are read back from their formatted text: 1.00000k and 1,000.00000 both give 1000,
  // 4.00000k gives 4000, and empty Q and fn cells give 0.
  expected.stages = {{3, 1, 1000, 0.707, 0}, {1, 2, 500, 0, 0}, {6, 1000, 2000, 3, 4000}};
  EXPECT_EQ(FilterCells(filter()), FilterCells(expected));
  EXPECT_EQ(StageCount(), 3);
}

TEST_F(FormEditTest, CommitReadsTypeTextsIgnoringLetterCase) {
  // Type text is matched without regard to letter case, and H text may start with a space and hold
  // a group comma. 2nd-Ord HPF is code 4 and adds 2 to the order.
  SetDraftCell(1, 1, QStringLiteral("2ND-ord hpf"));
  SetDraftCell(2, 1, QStringLiteral(" 1,000.5"));
  FormEdit->CommitEditor();
  EXPECT_EQ(StageAt(1).type, 4.0);
  EXPECT_EQ(StageAt(1).h, 1000.5);
  EXPECT_EQ(StageCount(), 1);
  EXPECT_EQ(header().order, 2.0);
}

// A loaded file can hold rows whose type is none of the eight (a blank or
// unreadable line). They show with an empty type and their values; the commit
// drops them and closes up, so no stage after them falls out of n.
TEST_F(FormEditTest, CommitDropsLoadedRowsWithoutATypeAndKeepsEveryStage) {
  // Codes 0, 9 and -1 all show as no type.
  for (double badCode : {0.0, 9.0, -1.0}) {
    SCOPED_TRACE(badCode);
    filter() = Filter{};
    filter().stages = {{3, 1, 1000, 0.7, 0},  {badCode, 2, 5, 0, 0}, {1, 3, 300, 0, 0},
                       {badCode, 4, 7, 0, 0}, {6, 1, 2000, 2, 4000}, {badCode, 5, 9, 0, 0}};
    FormEdit->RefreshEditor(false);
    EXPECT_EQ(GridRow(2), QStringList({"", "   2.00000", "  5.00000 ", "", ""}));

    FormEdit->CommitEditor();

    EXPECT_EQ(StageCount(), 3);
    // Only types 3, 1 and 6 remain, giving order 2 + 1 + 2 = 5. Stage 2 is the old third row, with
    // H 3, and stage 3 is the old fifth row, with fn 4000.
    EXPECT_EQ(header().order, 5.0);
    EXPECT_EQ(FirstTypes(3), std::vector<double>({3, 1, 6}));
    EXPECT_EQ(StageAt(2).h, 3.0);
    EXPECT_EQ(StageAt(3).fn, 4000.0);
    // The grid shows what was committed: the stages closed up from row 1.
    EXPECT_EQ(QStringList({Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(1, 4)}),
              QStringList({"2nd-Ord LPF", "1st-Ord LPF", "2nd-Ord TZF", ""}));
    // A further refresh from the committed table shows the same rows.
    FormEdit->RefreshEditor(false);
    EXPECT_EQ(Cell(1, 3), QStringLiteral("2nd-Ord TZF"));
  }
}

TEST_F(FormEditTest, GridClickSelectsTheRowOfABodyCell) {
  ThreeStages();
  OpenEditor();
  EXPECT_EQ(FormEdit->SelectedRow, 0);
  ClickCell(4, 3);
  // A click in column 4 selects row 3, so a click in any body column selects its row.
  EXPECT_EQ(FormEdit->SelectedRow, 3);
  // A click on a cell that is already current still counts.
  FormEdit->SelectedRow = 0;
  ClickCell(4, 3);
  EXPECT_EQ(FormEdit->SelectedRow, 3);
  // Arrow keys and the current cell set from code select too.
  Activate(FormEdit);
  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_Up);
  EXPECT_EQ(FormEdit->SelectedRow, 2);
  // SetCurrentCell also takes the column first.
  Grid()->SetCurrentCell(1, 17);
  EXPECT_EQ(FormEdit->SelectedRow, 17);
  // The title row and the number column are never selected.
  QHeaderView* titles = Grid()->horizontalHeader();
  // Clicks on title section 2 and number section 16 must leave the current cell at row 17, type
  // column, with a single cell selected.
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                    QPoint(titles->sectionViewportPosition(2) + 5, 5));
  QHeaderView* numbers = Grid()->verticalHeader();
  QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                    QPoint(5, numbers->sectionViewportPosition(16) + 5));
  EXPECT_EQ(Grid()->Row(), 17);
  EXPECT_EQ(Grid()->Col(), 1);
  EXPECT_EQ(Grid()->selectedItems().size(), 1);
}

TEST_F(FormEditTest, TypeOfTheFirstElementIsNeverHighlighted) {
  ThreeStages();
  OpenEditor();
  Activate(FormEdit);
  Grid()->setFocus();
  const QColor white(Qt::white);
  const QColor highlight = Grid()->palette().color(QPalette::Active, QPalette::Highlight);
  // A point in the cell's right part, beyond its text.
  auto colourIn = [this](int col, int row) {
    const QRect rect = Grid()->CellRect(col, row);
    const QImage image = Grid()->viewport()->grab().toImage();
    // The viewport is grabbed on every call, so the colour comes from the paint after the last
    // click.
    return QColor(image.pixel(rect.right() - 3, rect.center().y()));
  };
  ClickCell(2, 1);
  EXPECT_EQ(colourIn(2, 1), highlight);
  ClickCell(1, 2);
  EXPECT_EQ(colourIn(1, 2), highlight);
  // The first row's type cell stays white even while current, and row 2's cell turns white once it
  // is no longer current.
  ClickCell(1, 1);
  EXPECT_EQ(Grid()->Row(), 1);
  EXPECT_EQ(colourIn(1, 1), white);
  EXPECT_EQ(colourIn(1, 2), white);
}

TEST_F(FormEditTest, UpAndDownExchangeNeighboursOrWarn) {
  const struct {
    const char* name;
    int selected;
    bool up;
    std::vector<double> types;  // the three stages afterwards
    int selectedAfter;
  } cases[] = {
      {"second up", 2, true, {1, 3, 6}, 1},
      {"third up", 3, true, {3, 6, 1}, 2},
      {"first up", 1, true, {3, 1, 6}, 1},
      {"none selected up", 0, true, {3, 1, 6}, 0},
      {"beyond the last up", 4, true, {3, 1, 6}, 4},
      {"second down", 2, false, {3, 6, 1}, 3},
      {"first down", 1, false, {1, 3, 6}, 2},
      {"third down", 3, false, {3, 1, 6}, 3},
      {"none selected down", 0, false, {3, 1, 6}, 0},
      {"beyond the last down", 5, false, {3, 1, 6}, 5},
  };
  // Each case starts from a fresh table, where ThreeStages gives types 3, 1 and 6, and opens the
  // editor again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    filter() = Filter{};
    ThreeStages();
    OpenEditor();
    // Setting SelectedRow directly, without a click, allows 0 and rows past the last stage to be
    // tried.
    FormEdit->SelectedRow = c.selected;
    const Filter before = filter();
    const qsizetype boxesBefore = boxes.boxes().size();

    // Up from row 1, Down from row 3, no selection, and rows past the three stages all warn.
    Click(c.up ? FormEdit->ButtonUp : FormEdit->ButtonDown);

    // A case counts as a move when the stages end in another order. Every other case expects the
    // table untouched and exactly one more warning box.
    const bool moved = c.types != std::vector<double>({3, 1, 6});
    EXPECT_EQ(FirstTypes(3), c.types);
    EXPECT_EQ(FormEdit->SelectedRow, c.selectedAfter);
    if (moved) {
      EXPECT_EQ(boxes.boxes().size(), boxesBefore);
      EXPECT_EQ(Grid()->Row(), c.selectedAfter);
      EXPECT_EQ(Grid()->Col(), 1);
      EXPECT_EQ(FormEdit->focusWidget(), Grid());
      // The moved element shows in its new grid row with all its values.
      EXPECT_EQ(Cell(2, c.selectedAfter), FormatFixedGrouped(StageAt(c.selectedAfter).h, 10, 5));
    } else {
      EXPECT_EQ(FilterCells(filter()), FilterCells(before));
      ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1);
      const MessageBoxRequest& box = boxes.boxes().last();
      EXPECT_EQ(box.text, MoveWarning);
      EXPECT_EQ(box.caption, QStringLiteral("警告"));
      // The warning offers only OK and is owned by the editor window.
      EXPECT_EQ(box.buttonAnswers, QList<Answer>({Answer::Ok}));
      EXPECT_EQ(box.owner, FormEdit);
    }
  }
}

TEST_F(FormEditTest, UpTwiceFromTheSecondWarnsTheSecondTime) {
  ThreeStages();
  OpenEditor();
  ClickCell(1, 2);
  Click(FormEdit->ButtonUp);
  EXPECT_EQ(FirstTypes(3), std::vector<double>({1, 3, 6}));
  EXPECT_EQ(FormEdit->SelectedRow, 1);
  EXPECT_TRUE(boxes.texts().isEmpty());
  // The selection followed the first move to row 1, so the second Up starts from the first row and
  // warns.
  Click(FormEdit->ButtonUp);
  EXPECT_EQ(boxes.texts(), QStringList({MoveWarning}));
  EXPECT_EQ(FirstTypes(3), std::vector<double>({1, 3, 6}));
}

TEST_F(FormEditTest, MovesKeepWhatIsNotCommittedYetAndRedraw) {
  ThreeStages();
  OpenEditor();
  FormEdit->LabeledEditAp->setText(QStringLiteral("9"));
  ChooseFilterForm(QStringLiteral("HPF"));
  AddStage(4, "1st-Ord HPF", "1", "50", "");
  const QStringList lpf2 = GridRow(1), lpf1 = GridRow(2), tzf = GridRow(3), added = GridRow(4);
  // The graph is drawn first, so the image kept for comparison shows the three committed stages.
  FormMain->RedrawGraph();
  const QImage before = GraphImage();

  // Two committed stages: the grid rows and the table rows change places,
  // and the graph shows the new order at once.
  ClickCell(1, 2);
  Click(FormEdit->ButtonUp);
  EXPECT_EQ(GridRow(1), lpf1);
  EXPECT_EQ(GridRow(2), lpf2);
  // Only committed stages move in the table right away; the fourth stage exists in the grid only
  // and reads 0 there.
  EXPECT_EQ(FirstTypes(4), std::vector<double>({1, 3, 6, 0}));
  EXPECT_NE(GraphImage(), before);
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("9"));
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("HPF"));
  EXPECT_EQ(GridRow(4), added);

  // The added stage moves up in the grid; the table waits for OK.
  ClickCell(1, 4);
  // Moving the added row swaps it with tzf in the grid only; the table keeps 1, 3, 6.
  Click(FormEdit->ButtonUp);
  EXPECT_EQ(FormEdit->SelectedRow, 3);
  EXPECT_EQ(GridRow(3), added);
  EXPECT_EQ(GridRow(4), tzf);
  EXPECT_EQ(FirstTypes(4), std::vector<double>({1, 3, 6, 0}));
  // It is a filled row like any other: down to the last row and no further.
  Click(FormEdit->ButtonDown);
  EXPECT_EQ(GridRow(4), added);
  EXPECT_TRUE(boxes.texts().isEmpty());
  Click(FormEdit->ButtonDown);
  EXPECT_EQ(boxes.texts(), QStringList{MoveWarning});
  Click(FormEdit->ButtonUp);
  EXPECT_EQ(GridRow(3), added);

  // OK writes the grid order: 1st-Ord LPF, 2nd-Ord LPF, the added 1st-Ord HPF, then TZF, along
  // with HPF's form code 2.
  Click(FormEdit->ButtonOK);
  EXPECT_EQ(FirstTypes(4), std::vector<double>({1, 3, 2, 6}));
  EXPECT_EQ(StageCount(), 4);
  EXPECT_EQ(header().ap, 9.0);
  EXPECT_EQ(header().ftype, 2.0);
}

TEST_F(FormEditTest, CancelAfterMovingAnAddedStageReturnsToTheOpening) {
  ThreeStages();
  const std::vector<double> table = FilterCells(filter());
  OpenEditor();
  AddStage(4, "1st-Ord HPF", "1", "50", "");
  ClickCell(1, 4);
  Click(FormEdit->ButtonUp);
  ClickCell(1, 2);
  Click(FormEdit->ButtonUp);
  // Both a grid-only move and a table move have taken place.
  ASSERT_NE(FilterCells(filter()), table);
  // Cancel brings back the table saved at opening, which also undoes the table move.
  Click(FormEdit->ButtonCan);
  EXPECT_EQ(FilterCells(filter()), table);
}

TEST_F(FormEditTest, HeaderBoxKeysStepAlongTheTabOrder) {
  OpenEditor();
  Activate(FormEdit);
  ChooseFilterForm(QStringLiteral("BPF"));
  const struct {
    const char* from;
    Qt::Key key;
    const char* to;
  } cases[] = {
      {"LabeledEditAp", Qt::Key_Return, "LabeledEditAs"},
      {"LabeledEditAs", Qt::Key_Down, "LabeledEditWs"},
      {"LabeledEditWs", Qt::Key_Enter, "LabeledEditFo"},
      {"LabeledEditFo", Qt::Key_Down, "LabeledEditFb"},
      {"LabeledEditFo", Qt::Key_Up, "LabeledEditWs"},
      {"LabeledEditAs", Qt::Key_Up, "LabeledEditAp"},
      {"LabeledEditAp", Qt::Key_Up, "LabeledEditAp"},
      {"LabeledEditFb", Qt::Key_Down, "LabeledEditFb"},
      {"LabeledEditFb", Qt::Key_Return, "LabeledEditFb"},
      {"LabeledEditFb", Qt::Key_Up, "LabeledEditFo"},
  };
  // Return, Enter and Down step forward and Up steps back. The ends of the box chain hold the
  // focus, so Up on Ap and Down or Return on fb stay where they are.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    InEdit(c.from)->setFocus();
    Press(c.key);
    EXPECT_EQ(FocusName(), QLatin1String(c.to));
  }
  // With LPF the hidden fb box is passed over.
  ChooseFilterForm(QStringLiteral("LPF"));
  FormEdit->LabeledEditFo->setFocus();
  // With fb hidden, Return from fo leaves the boxes and goes to the filter form box.
  Press(Qt::Key_Return);
  EXPECT_EQ(FocusName(), QStringLiteral("ComboBoxFtype"));
  // Other keys reach the box.
  FormEdit->LabeledEditAp->setFocus();
  Press(Qt::Key_5);
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("5"));
}

TEST_F(FormEditTest, CharactersWithTheCodesOfNamedKeysTypeIntoEveryValueBox) {
  // Qt gives the characters % & ' ( the codes 0x25 .. 0x28 of the arrow keys
  // and '.' the code of Delete; typed, they are characters like any other and
  // move no focus, in the editor as in the element dialog.
  ThreeStages();
  OpenEditor();
  Activate(FormEdit);
  ChooseFilterForm(QStringLiteral("BPF"));
  // DoubleClickCell also takes the column first; row 3 holds the TZF stage.
  DoubleClickCell(2, 3);  // the TZF stage: all four value boxes show
  ASSERT_TRUE(FormDataIn->isVisible());
  // The typed text places each of the characters named above between digits.
  const QString typed = QStringLiteral("1%&'(.5");
  for (TLabeledEdit* edit :
       {FormEdit->LabeledEditAp, FormEdit->LabeledEditAs, FormEdit->LabeledEditWs,
        FormEdit->LabeledEditFo, FormEdit->LabeledEditFb, FormDataIn->LabeledEditH,
        FormDataIn->LabeledEditFo, FormDataIn->LabeledEditQ, FormDataIn->LabeledEditFn}) {
    SCOPED_TRACE(edit->window()->objectName().toStdString() + "." +
                 edit->objectName().toStdString());
    ASSERT_TRUE(edit->isVisible());
    // The boxes sit in two windows, so each box's window is activated before the box takes focus.
    Activate(edit->window());
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    EXPECT_EQ(edit->text(), typed);
    EXPECT_EQ(QApplication::focusWidget(), edit);
  }
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(FormEditTest, EnterCommitsNothingAndClosesNothing) {
  ThreeStages();
  OpenEditor();
  Activate(FormEdit);
  const Filter before = filter();
  FormEdit->LabeledEditAp->setFocus();
  QTest::keyClicks(FormEdit->LabeledEditAp, QStringLiteral("3"));
  // Return in Ap moves the focus on but must not commit the typed 3.
  Press(Qt::Key_Return);
  ChooseFilterForm(QStringLiteral("BPF"));
  FormEdit->ComboBoxFtype->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("BPF"));
  // Return in the editable filter form box must not insert its text as a new item, so the count
  // stays at 7.
  EXPECT_EQ(FormEdit->ComboBoxFtype->count(), 7);
  FormEdit->LabeledEditFb->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(FilterCells(filter()), FilterCells(before));
  EXPECT_TRUE(FormEdit->isVisible());
  EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FormEditTest, OkCommitsRedrawsAndClosesBothWindows) {
  ThreeStages();
  OpenEditor();
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();
  // The element dialog is opened as well, to show that OK closes it too.
  DoubleClickCell(1, 2);
  ASSERT_TRUE(FormDataIn->isVisible());
  SetDraftCell(1, 2, QStringLiteral("2nd-Ord HPF"));
  SetDraftCell(4, 2, QStringLiteral("0.5"));
  // 1m commits 0.001 through the milli prefix.
  FormEdit->LabeledEditAp->setText(QStringLiteral("1m"));

  Click(FormEdit->ButtonOK);

  EXPECT_EQ(StageAt(2).type, 4.0);
  EXPECT_EQ(StageAt(2).q, 0.5);
  EXPECT_EQ(header().ap, 0.001);
  // Stage 2 becomes second order, so the order grows from 5 to 2 + 2 + 2 = 6.
  EXPECT_EQ(header().order, 6.0);
  // The saved filter still holds the opening table, not the committed one.
  EXPECT_NE(FilterCells(workspace().savedFilter), FilterCells(filter()));
  EXPECT_NE(GraphImage(), opening);
  EXPECT_FALSE(FormEdit->isVisible());
  EXPECT_FALSE(FormDataIn->isVisible());
}

TEST_F(FormEditTest, CancelRestoresTheOpeningTableAndGraph) {
  ThreeStages();
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();
  const Filter openingFilter = filter();
  OpenEditor();
  ClickCell(1, 3);
  // Moving committed row 3 up changes both the table and the graph before Cancel.
  Click(FormEdit->ButtonUp);
  ASSERT_NE(FilterCells(filter()), FilterCells(openingFilter));
  ASSERT_NE(GraphImage(), opening);
  DoubleClickCell(1, 1);
  ASSERT_TRUE(FormDataIn->isVisible());

  Click(FormEdit->ButtonCan);

  EXPECT_EQ(FilterCells(filter()), FilterCells(openingFilter));
  EXPECT_EQ(GraphImage(), opening);
  EXPECT_FALSE(FormEdit->isVisible());
  EXPECT_FALSE(FormDataIn->isVisible());
  // The boxes and the grid keep what they showed until the next opening.
  EXPECT_EQ(Cell(1, 2), QStringLiteral("2nd-Ord TZF"));
}

TEST_F(FormEditTest, ShowCentresOverTheMainWindow) {
  FormMain->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
  FormMain->move(40, 30);
  // The second pass shows that a window closed and moved to 0, 0 is centred again on the next
  // opening.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    OpenEditor();
    const QRect main = FormMain->frameGeometry();
    const QRect own = FormEdit->frameGeometry();
    // Frames are centred using integer halves. For example, a main frame at left 40 and 600 wide
    // with an editor 463 wide gives 40 + 300 - 231 = 109.
    EXPECT_EQ(own.left(), main.left() + main.width() / 2 - own.width() / 2);
    EXPECT_EQ(own.top(), main.top() + main.height() / 2 - own.height() / 2);
    // It belongs to the main window, as the element dialog does.
    EXPECT_EQ(FormEdit->windowHandle()->transientParent(), FormMain->windowHandle());
    // Moved away and shown again, it comes back over the main window.
    FormEdit->close();
    FormEdit->move(0, 0);
  }
}

}  // namespace
