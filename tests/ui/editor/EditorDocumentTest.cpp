#include "EditorTestSupport.h"

#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/TransferFile.h"
#include "core/plot/Curves.h"
#include "ui/main/FormMain.h"

#include <QLineEdit>

namespace {

const QString Examples = QStringLiteral(KESTO_EXAMPLES_DIR "/");

// The editor works on a draft of the document: what the user does not type
// over keeps every digit, a design is a new document with its own title and
// the chosen order, and Cancel returns all of it.
class EditorDocumentTest : public EditorWindowsTest {
 protected:
  QStringList Limits() {
    QStringList texts;
    for (QLineEdit* box : {FormMain->EditSf, FormMain->EditEf, FormMain->EditMinL,
                           FormMain->EditMaxL, FormMain->EditMinD, FormMain->EditMaxD})
      texts << box->text();
    return texts;
  }
  void Design(const QString& form, const QString& approx, const QString& ap, const QString& as,
              const QString& ws, const QString& fo, const QString& fb) {
    FormEdit->ComboBoxFtype->setCurrentIndex(FormEdit->ComboBoxFtype->findText(form));
    FormEdit->ComboBoxAt->setCurrentIndex(FormEdit->ComboBoxAt->findText(approx));
    FormEdit->LabeledEditAp->setText(ap);
    FormEdit->LabeledEditAs->setText(as);
    FormEdit->LabeledEditWs->setText(ws);
    FormEdit->LabeledEditFo->setText(fo);
    FormEdit->LabeledEditFb->setText(fb);
    Click(FormEdit->ButtonDesign);
  }
  // The graph as a first redraw of the filter with this title draws it.
  QImage RedrawnWithTitle(const QString& file) {
    Canvas canvas(GraphImageWidth, GraphImageHeight);
    GraphState graph;
    RedrawGraph(canvas, graph, filter(), FormMain->ReadControls(), file);
    return canvas.image();
  }
};

TEST_F(EditorDocumentTest, OkWithoutChangesKeepsEveryDigitOfTheFile) {
  for (const char* name : {"butterworth-lpf5-1kHz.csv", "butterworth-bpf6-1kHz-200Hz.csv",
                           "allpass-delay-equalizer-for-lpf5-1kHz.csv"}) {
    SCOPED_TRACE(name);
    const QString path = Examples + QLatin1String(name);
    FormMain->LoadTransferFile(path);
    const Filter loaded = filter();
    FormMain->Edit1->trigger();
    Click(FormEdit->ButtonOK);
    EXPECT_EQ(filter(), loaded);
    EXPECT_EQ(TransferFileBytes(filter()), TransferFileBytes(ReadTransferFile(path).filter));
    EXPECT_FALSE(workspace().Modified());
  }
}

TEST_F(EditorDocumentTest, TheElementDialogKeepsUntouchedValuesAndReadsTypedOnesAsTyped) {
  FormMain->LoadTransferFile(Examples + "butterworth-lpf5-1kHz.csv");
  const Filter loaded = filter();
  FormMain->Edit1->trigger();
  DoubleClickCell(2, 3);
  ASSERT_TRUE(FormDataIn->isVisible());
  EXPECT_EQ(FormDataIn->LabeledEditQ->text(), QStringLiteral("   1.61803"));
  // Draw with nothing changed: the same filter, every digit.
  Click(FormDataIn->Button1);
  EXPECT_EQ(filter(), loaded);
  // A typed Q is read with all its digits, the other boxes keep theirs.
  FormDataIn->LabeledEditQ->setText(QStringLiteral("1.6180339887"));
  Click(FormDataIn->Button1);
  Filter expected = loaded;
  expected.stages[2].q = 1.6180339887;
  EXPECT_EQ(filter(), expected);
  EXPECT_EQ(Cell(4, 3), QStringLiteral("   1.61803"));
  // OK in the dialog on another row carries the shown values, exact, there.
  ClickCell(2, 2);
  FormDataIn->LabeledEditH->setText(QStringLiteral("2"));
  Click(FormDataIn->ButtonOK);
  Click(FormEdit->ButtonOK);
  expected.stages[1] = {3, 2, loaded.stages[2].fo, 1.6180339887, 0};
  EXPECT_EQ(filter(), expected);
}

// A header value the user leaves alone is designed from and kept with all
// its digits; OK after a design keeps the design in full.
TEST_F(EditorDocumentTest, ADesignFromAnExactHeaderStaysExactThroughOk) {
  Filter start;
  start.header = {0, 1, 3, 1009.40217875526, 123.456789012, 0.5, 40, 3};
  filter() = start;
  OpenEditor();
  Click(FormEdit->ButtonDesign);
  ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
  const design::DesignResult result = design::Design(
      RequestOf({1, 3, 1009.40217875526, 123.456789012, 0.5, 40, 3},
                design::Approximation::Butterworth, design::DesignForm::BandPass, 0));
  ASSERT_TRUE(result.ok());
  const Filter designed =
      DesignedFilter({1, 3, 1009.40217875526, 123.456789012, 0.5, 40, 3}, result);
  EXPECT_EQ(filter(), designed);
  Click(FormEdit->ButtonOK);
  EXPECT_EQ(filter(), designed);
}

TEST_F(EditorDocumentTest, TheChosenOrderShowsAndTheNextDesignChoosesAgain) {
  OpenEditor();
  Design("LPF", "W-W", "3", "40", "2", "1k", "");
  EXPECT_EQ(FormEdit->EditOrder->text(), QString());
  EXPECT_EQ(FormEdit->EditOrder->placeholderText(), QStringLiteral("7"));
  EXPECT_EQ(header().order, 7.0);
  // The box still asks for the smallest order: a lower As gives a lower one.
  Design("LPF", "W-W", "3", "20", "2", "1k", "");
  EXPECT_EQ(header().order, 4.0);
  EXPECT_EQ(FormEdit->EditOrder->placeholderText(), QStringLiteral("4"));
  // A typed header leaves no stale order behind; a fixed order shows none.
  QTest::keyClick(FormEdit->LabeledEditAs, Qt::Key_5);
  EXPECT_EQ(FormEdit->EditOrder->placeholderText(), QString());
  FormEdit->EditOrder->setText(QStringLiteral("3"));
  Design("LPF", "W-W", "3", "20", "2", "1k", "");
  EXPECT_EQ(header().order, 3.0);
  EXPECT_EQ(FormEdit->EditOrder->placeholderText(), QString());
}

TEST_F(EditorDocumentTest, ADesignIsANewDocumentAndItsTitleGoesEverywhere) {
  const QString path = Examples + "butterworth-lpf5-1kHz.csv";
  FormMain->LoadTransferFile(path);
  FormMain->Edit1->trigger();
  Design("BPF", "W-W", "3", "30", "3", "1k", "200");
  // The design belongs to no file: no title, and no old name in an export.
  EXPECT_EQ(currentFile(), QString());
  EXPECT_EQ(GraphImage(), RedrawnWithTitle(QString()));
  // Another edit keeps it so.
  Click(FormEdit->ButtonOK);
  EXPECT_EQ(currentFile(), QString());
  EXPECT_EQ(GraphImage(), RedrawnWithTitle(QString()));
}

TEST_F(EditorDocumentTest, CancelAfterADesignReturnsTheFilterItsTitleAndTheAxes) {
  const QString path = Examples + "butterworth-lpf5-1kHz.csv";
  FormMain->LoadTransferFile(path);
  FormMain->EditMaxL->setText(QStringLiteral("5"));
  FormMain->RedrawGraph();
  const Filter loaded = filter();
  const QStringList limits = Limits();
  const QImage graph = GraphImage();

  FormMain->Edit1->trigger();
  Design("HPF", "T-T", "0.5", "50", "2", "20k", "");
  ASSERT_NE(Limits(), limits);
  ASSERT_NE(filter(), loaded);
  Click(FormEdit->ButtonCan);
  EXPECT_EQ(filter(), loaded);
  EXPECT_EQ(currentFile(), path);
  EXPECT_EQ(Limits(), limits);
  EXPECT_EQ(GraphImage(), graph);

  // Without a design the axes the user set meanwhile stay.
  FormMain->Edit1->trigger();
  FormMain->EditMinL->setText(QStringLiteral("-90"));
  Click(FormEdit->ButtonCan);
  EXPECT_EQ(FormMain->EditMinL->text(), QStringLiteral("-90"));
}

}  // namespace
