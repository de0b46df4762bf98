/*
 * Tests the editor's design button from end to end. Most tests fill the header boxes and the order
 * box through Describe, click the button, then compare the filter, grid, limit boxes and graph
 * image against a second route to the same result. That route is the kesto-design command line run
 * into memory buffers, a direct design::Design call, or a Screen captured before the click.
 * Warnings are read from the inherited recorder `boxes`, never shown. Looping tests call
 * StartProgram at the top of each case so that no filter or window state carries over from the one
 * before.
 */
#include "EditorTestSupport.h"

#include "app/design/DesignRun.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/TransferFile.h"
#include "core/plot/AutoScale.h"

#include <QBuffer>
#include <QLineEdit>

namespace {

// The editor's 設計 button and its order box: a design fills the grid,
// commits, fits the main window's axes and redraws; a description that
// cannot be designed changes nothing.
class DesignButtonTest : public EditorWindowsTest {
 protected:
  // The header boxes and the order box as the user fills them.
  struct Description {
    // The fields follow the order of the case tables. Form and approx must match a combo item
    // exactly, while the rest are typed as they stand, so an empty order leaves the order box
    // blank.
    QString form, approx, ap, as, ws, fo, fb, order;
  };
  void Describe(const Description& d) {
    // findText gives -1 for text that is no item, and setCurrentIndex(-1) leaves no item chosen;
    // the refused cases with "Other" and "Equalizer" reach the design this way.
    FormEdit->ComboBoxFtype->setCurrentIndex(FormEdit->ComboBoxFtype->findText(d.form));
    FormEdit->ComboBoxAt->setCurrentIndex(FormEdit->ComboBoxAt->findText(d.approx));
    FormEdit->LabeledEditAp->setText(d.ap);
    FormEdit->LabeledEditAs->setText(d.as);
    FormEdit->LabeledEditWs->setText(d.ws);
    FormEdit->LabeledEditFo->setText(d.fo);
    FormEdit->LabeledEditFb->setText(d.fb);
    FormEdit->EditOrder->setText(d.order);
  }

  // The transfer file kesto-design writes for these arguments; empty when it
  // refuses them.
  static QByteArray KestoDesignBytes(const QStringList& arguments) {
    // Both buffers must be open for writing before RunKestoDesign writes into them; only the
    // output buffer's bytes are returned.
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // On a failing exit an empty array comes back, and callers assert it is not empty, so a
    // refused command line fails the test instead of comparing against nothing.
    if (RunKestoDesign(arguments, out, err) != DesignExitOk) return {};
    return out.data();
  }

  // Everything a refused design must leave as it was.
  struct Screen {
    std::vector<double> filter;
    QStringList grid;
    QStringList limits;
    QImage graph;
  };
  Screen Capture() {
    // Grid and limits start empty here and are filled below, so the field order of Screen must
    // match this initializer.
    Screen screen{FilterCells(filter()), {}, {}, GraphImage()};
    // All 30 rows of 5 cells, 150 strings, so changes below the last stage are caught too.
    for (int row = 1; row <= 30; ++row) screen.grid << GridRow(row);
    // The six boxes include EditMinD, which the design test does not compare.
    for (QLineEdit* box : {FormMain->EditSf, FormMain->EditEf, FormMain->EditMinL,
                           FormMain->EditMaxL, FormMain->EditMinD, FormMain->EditMaxD})
      screen.limits << box->text();
    return screen;
  }
};

TEST_F(DesignButtonTest, ButtonAndOrderBoxSitBetweenTheMovesAndOk) {
  QPushButton* button = InEdit<QPushButton>("ButtonDesign");
  QLineEdit* order = InEdit<QLineEdit>("EditOrder");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("設計"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("ヘッダの仕様からエレメントを計算する"));
  // With autoDefault off, taking focus does not make the button the default one.
  EXPECT_FALSE(button->autoDefault());
  EXPECT_TRUE(order->text().isEmpty());
  EXPECT_EQ(InEdit<QLabel>("LabelOrder")->text(), QStringLiteral("次数"));
  // In the bottom row, right of ↓ and left of OK, none overlapping another.
  const QRect down = FormEdit->ButtonDown->geometry();
  const QRect ok = FormEdit->ButtonOK->geometry();
  const QRect label = InEdit<QLabel>("LabelOrder")->geometry();
  // Each of the three widgets must lie strictly between ↓ and OK, no higher than the grid's bottom
  // edge and inside the editor's height.
  for (const QRect& r : {label, order->geometry(), button->geometry()}) {
    EXPECT_GT(r.left(), down.right());
    EXPECT_LT(r.right(), ok.left());
    EXPECT_GE(r.top(), FormEdit->StringGrid1->geometry().bottom());
    EXPECT_LE(r.bottom(), FormEdit->height());
  }
  // Left to right: label, then box, then button, with no overlap between neighbours.
  EXPECT_LT(label.right(), order->geometry().left());
  EXPECT_LT(order->geometry().right(), button->geometry().left());
}

TEST_F(DesignButtonTest, DesignFillsTheGridCommitsFitsAndRedraws) {
  // The elliptic low-pass of the README's example: order 6, three stages, as
  // kesto-design writes it; the five stages the editor showed before go.
  struct Case {
    Description description;
    QStringList arguments;
    int stages;
  };
  // A stage count of -1 skips the count check below; that case is checked only against the bytes
  // kesto-design writes.
  const Case cases[] = {
      {{"LPF", "T-T", "0.5", "60", "1.5", "1k", "", ""},
       {"--approx", "T-T", "--form", "LPF", "--f", "1k", "--ap", "0.5", "--as", "60", "--ws",
        "1.5"},
       3},
      // From an order alone: Ws stays 0, and the axes still fit.
      {{"HPF", "W-W", "3.0103", "", "", "100", "", "5"},
       {"--approx", "W-W", "--form", "HPF", "--f", "100", "--ap", "3.0103", "--order", "5"},
       3},
      {{"BPF", "Bessel", "3", "", "", "10k", "1k", "4"},
       {"--approx", "Bessel", "--form", "BPF", "--f", "10k", "--fb", "1k", "--ap", "3", "--order",
        "4"},
       4},
      {{"BEF", "T-W", "1", "40", "3", "1k", "200", ""},
       {"--approx", "T-W", "--form", "BEF", "--f", "1k", "--fb", "200", "--ap", "1", "--as", "40",
        "--ws", "3"},
       -1},
      {{"Normalized LPF", "W-T", "1", "50", "2", "1", "", " 7 "},
       {"--approx", "W-T", "--form", "Normalized LPF", "--f", "1", "--ap", "1", "--as", "50",
        "--ws", "2", "--order", "7"},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    // Five stages and order 10 are set up so a design must replace them, and the graph is drawn
    // first so `before` is a real image to differ from.
    StartProgram();
    header().ftype = 1;
    filter().stages.assign(5, Stage{3, 1, 1000, 0.707, 0});
    header().order = 10;
    FormMain->RedrawGraph();
    const QImage before = GraphImage();
    OpenEditor();
    // Taken after OpenEditor, whose refresh makes the snapshot; it is compared with
    // workspace().savedFilter after the design.
    const std::vector<double> snapshot = FilterCells(filter());
    Describe(c.description);

    Click(FormEdit->ButtonDesign);

    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The editor path and the command line give the same file.
    const QByteArray expected = KestoDesignBytes(c.arguments);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(TransferFileBytes(filter()).toStdString(), expected.toStdString());
    if (c.stages > 0) {
      EXPECT_EQ(StageCount(), c.stages);
    }
    // The grid shows the filter as a refresh formats it, nothing below.
    const QStringList grid = [&] {
      QStringList cells;
      for (int row = 1; row <= 30; ++row) cells << GridRow(row);
      return cells;
    }();
    FormEdit->RefreshEditor(true);
    for (int row = 1; row <= 30; ++row) {
      SCOPED_TRACE(row);
      // Row r takes cells (r-1)*5 to (r-1)*5+4 of the flat list; for row 3 that is cells 10 to 14.
      EXPECT_EQ(grid.mid((row - 1) * 5, 5), GridRow(row));
      // The type cell is empty exactly past the last stage; with three stages, rows 4 to 30.
      EXPECT_EQ(GridRow(row)[0].isEmpty(), row > StageCount());
    }
    // The main window's boxes hold the automatic limits, and the graph is
    // the redraw with them.
    ViewControls fitted = FormMain->ReadControls();
    PlotView fittedView;
    AutoScaleAxes(filter(), fittedView, fitted);
    EXPECT_EQ(FormMain->EditSf->text(), fitted.freqStart);
    EXPECT_EQ(FormMain->EditEf->text(), fitted.freqEnd);
    EXPECT_EQ(FormMain->EditMinL->text(), fitted.levelMin);
    EXPECT_EQ(FormMain->EditMaxL->text(), fitted.levelMax);
    EXPECT_EQ(FormMain->EditMaxD->text(), fitted.delayMax);
    // A fresh RedrawGraph must give the same image, so the design drew with the limits now in the
    // boxes.
    EXPECT_NE(GraphImage(), before);
    const QImage designed = GraphImage();
    FormMain->RedrawGraph();
    EXPECT_EQ(GraphImage(), designed);
    // The snapshot is still the opening's, and OK keeps the design.
    EXPECT_EQ(FilterCells(workspace().savedFilter), snapshot);
    EXPECT_TRUE(FormEdit->isVisible());
  }
}

// The same description is sent through design::Design directly, and the whole filter, every cell,
// must match.
TEST_F(DesignButtonTest, TheFilterIsTheEnginesDesignInFull) {
  OpenEditor();
  Describe({"BPF", "T-T", "0.5", "60", "1.5", "1k", "100", ""});
  Click(FormEdit->ButtonDesign);
  design::DesignRequest request;
  request.approx = design::Approximation::Elliptic;
  request.form = design::DesignForm::BandPass;
  request.f = 1000;
  request.fb = 100;
  request.ap = 0.5;
  request.as = 60;
  request.ws = 1.5;
  const design::DesignResult result = design::Design(request);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(FilterCells(filter()),
            FilterCells(DesignedFilter({4, 3, 1000, 100, 0.5, 60, 1.5}, result)));
  // The header boxes keep what was typed.
  EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("0.5"));
  EXPECT_EQ(FormEdit->LabeledEditFo->text(), QStringLiteral("1k"));
}

TEST_F(DesignButtonTest, TheOrderBoxSetsTheOrder) {
  struct Case {
    QString order;
    int stages;  // of a Butterworth low-pass; 0 = refused with `message`
    QString message;
  };
  const QString notWhole =
      QStringLiteral("次数は整数で指定してください (空欄のときは条件を満たす最小の次数になります)");
  const QString outOfRange =
      QString::fromStdString(design::DesignErrorMessage(design::DesignErrorKind::Order));
  // Butterworth stages here are half the order rounded up: 3 gives 2 and 60 gives 30, while 61 is
  // past the accepted range.
  const Case cases[] = {
      {"", 4, {}},  // Ap 1, As 40 at Ws 2: order 8
      {"3", 2, {}},
      {"60", 30, {}},
      {"61", 0, outOfRange},
      {"0", 0, outOfRange},
      {"-2", 0, outOfRange},
      {"1k", 0, outOfRange},
      {"2.5", 0, notWhole},
      {"abc", 0,
       QStringLiteral("次数: ") + QString::fromStdString(design::DesignErrorMessage(
                                      design::DesignErrorKind::UnreadableNumber))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order.toStdString());
    StartProgram();
    OpenEditor();
    // The recorder is not cleared between cases, so only messages after `seen` belong to this
    // click.
    const qsizetype seen = boxes.texts().size();
    Describe({"LPF", "W-W", "1", "40", "2", "1k", "", c.order});
    Click(FormEdit->ButtonDesign);
    const QStringList shown = boxes.texts().mid(seen);
    if (c.stages > 0) {
      EXPECT_TRUE(shown.isEmpty());
      EXPECT_EQ(StageCount(), c.stages);
    } else {
      // A refusal shows exactly one message and leaves the fresh program with no stages.
      EXPECT_EQ(shown, QStringList{c.message});
      EXPECT_EQ(StageCount(), 0);
    }
  }
}

TEST_F(DesignButtonTest, ARefusedDescriptionChangesNothing) {
  struct Case {
    Description description;
    design::DesignErrorKind kind;
  };
  using K = design::DesignErrorKind;
  const Case cases[] = {
      {{"LPF", "Other", "1", "40", "2", "1k", "", ""}, K::Approximation},
      {{"Equalizer", "W-W", "1", "40", "2", "1k", "", ""}, K::Form},
      {{"LPF", "W-W", "1", "40", "2", "", "", ""}, K::Frequency},
      {{"BPF", "W-W", "1", "40", "2", "1k", "", ""}, K::Bandwidth},
      {{"LPF", "W-W", "", "40", "2", "1k", "", ""}, K::PassBand},
      {{"LPF", "W-W", "1", "40", "1", "1k", "", ""}, K::StopBandEdge},
      {{"LPF", "T-T", "1", "0.5", "2", "1k", "", "4"}, K::StopBandLevel},
      {{"LPF", "Bessel", "1", "100", "1.2", "1k", "", ""}, K::NoOrderMeets},
      {{"LPF", "Bessel", "1e308", "", "", "1k", "", "60"}, K::OutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    StartProgram();
    // Three stages and a drawn graph give the capture something that a wrong design would change.
    ThreeStages();
    OpenEditor();
    FormMain->RedrawGraph();
    const Screen before = Capture();
    const qsizetype seen = boxes.boxes().size();
    Describe(c.description);

    Click(FormEdit->ButtonDesign);

    // Exactly one new box: the refusal warns once, owned by the editor, with a single OK button.
    ASSERT_EQ(boxes.boxes().size(), seen + 1);
    const MessageBoxRequest& box = boxes.boxes().back();
    EXPECT_EQ(box.text, QString::fromStdString(design::DesignErrorMessage(c.kind)));
    EXPECT_EQ(box.caption, QStringLiteral("警告"));
    EXPECT_EQ(box.buttonTexts, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.owner, FormEdit);
    const Screen after = Capture();
    // Filter, all 30 grid rows, the six limit boxes and the graph image are each compared with the
    // capture taken before the click.
    EXPECT_EQ(after.filter, before.filter);
    EXPECT_EQ(after.grid, before.grid);
    EXPECT_EQ(after.limits, before.limits);
    EXPECT_EQ(after.graph, before.graph);
  }
}

TEST_F(DesignButtonTest, CancelAfterADesignReturnsToTheOpening) {
  ThreeStages();
  FormMain->RedrawGraph();
  const QImage opening = GraphImage();
  const std::vector<double> openingFilter = FilterCells(filter());
  OpenEditor();
  Describe({"HPF", "T-W", "1", "40", "2", "1k", "", ""});
  Click(FormEdit->ButtonDesign);
  // The design must have changed the filter, or restoring it on Cancel would prove nothing.
  ASSERT_NE(FilterCells(filter()), openingFilter);

  Click(FormEdit->ButtonCan);

  EXPECT_EQ(FilterCells(filter()), openingFilter);
  EXPECT_FALSE(FormEdit->isVisible());
  // Cancel puts back the limits the design fitted, so the graph is the
  // opening's again.
  EXPECT_EQ(GraphImage(), opening);
}

TEST_F(DesignButtonTest, EnterInTheOrderBoxDesignsAndClosesNothing) {
  OpenEditor();
  Activate(FormEdit);
  Describe({"LPF", "W-W", "1", "40", "2", "1k", "", ""});
  FormEdit->EditOrder->setFocus();
  // "6" is typed into the focused order box and Return goes to whatever has focus; an order of 6
  // gives three stages, with the editor still open, focus unmoved and no warning.
  QTest::keyClicks(FormEdit->EditOrder, QStringLiteral("6"));
  Press(Qt::Key_Return);
  EXPECT_EQ(StageCount(), 3);
  EXPECT_TRUE(FormEdit->isVisible());
  EXPECT_EQ(FocusName(), QStringLiteral("EditOrder"));
  EXPECT_TRUE(boxes.texts().isEmpty());
}

}  // namespace
