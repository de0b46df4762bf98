#include "ui/main/DialogPlacement.h"
#include "ui/main/FormMain.h"
#include "ui/main/Option.h"
#include "ui/main/Windows.h"

#include "TestSupport.h"
#include "core/document/TransferFile.h"
#include "core/plot/Curves.h"
#include "ui/WindowsTestSupport.h"
#include "ui/platform/FileDialog.h"
#include "ui/platform/Window.h"
#include "ui/widgets/ImageControl.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

const QString Fixtures = QStringLiteral(KESTO_TEST_DATA_DIR "/transfer/");
const QString Examples = QStringLiteral(KESTO_EXAMPLES_DIR "/");

class FormMainFilesTest : public ProgramWindowsInFolderTest {
 protected:
  // Answers the next file dialogs with the given path (nothing: cancel), and
  // records the folder each dialog started in.
  void Answer(std::optional<QString> path) {
    SetFileDialogResponder([this, path](QFileDialog& dialog) {
      startFolders << dialog.directory().absolutePath();
      return path;
    });
  }

  QString Copy(const QString& source, const QString& name) {
    const QString target = folder.filePath(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target));
    return target;
  }

  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FormMain, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FormMain, &drop);
  }

  QStringList startFolders;
};

}  // namespace

TEST_F(FormMainFilesTest, OpeningAFileFillsTheTableFitsTheAxesAndDrawsIt) {
  MessageBoxRecorder recorder;
  const QString path = Copy(Examples + "butterworth-lpf5-1kHz.csv", "lpf5.csv");
  Answer(path);
  FormMain->ButtonLoad->click();
  EXPECT_TRUE(recorder.boxes().isEmpty());
  EXPECT_EQ(currentFile(), path);
  EXPECT_EQ(StageCount(), 3);
  EXPECT_EQ(FormMain->OpenDialogFolder, folder.path());
  EXPECT_EQ(FormMain->SaveDialogFolder, folder.path());  // seeded while empty
  EXPECT_EQ(FormMain->EditSf->text(), QStringLiteral("100.0000 "));
  // The title band names the file.
  const Canvas& graph = FormMain->ImageGraph->canvas();
  int ink = 0;
  for (int x = 50; x < 746; ++x)
    for (int y = 2; y < 17; ++y) ink += graph.PixelAt(x, y) == ColorBlack;
  EXPECT_GT(ink, 10);
}

TEST_F(FormMainFilesTest, CodesBeyondThirtyTwoBitsAreUnlistedAndTheFileLoads) {
  // Stage types 2^31 and -1e300 are unlisted, with no gain (-999.99 dB) and no
  // delay; the form 3e9 takes the axes of any other form: fo / 5 .. fo * 5.
  MessageBoxRecorder recorder;
  FormMain->LoadTransferFile(Fixtures + "codes-beyond-32-bits.csv");
  EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(u'|').toStdString();
  EXPECT_EQ(currentFile(), Fixtures + "codes-beyond-32-bits.csv");
  EXPECT_EQ(StageCount(), 3);
  EXPECT_EQ(FormMain->EditSf->text(), QStringLiteral("200.0000 "));
  EXPECT_EQ(FormMain->EditEf->text(), QStringLiteral(" 5.0000k"));
  // Far below the corner of the one listed stage, a low-pass, the total is
  // the two unlisted stages' levels.
  const GraphState& graph = workspace().graph;
  EXPECT_NEAR(CurveValueAt(graph.stages, graph.view, 1.0), 2 * -999.99, 1e-6);
}

TEST_F(FormMainFilesTest, AFileThatCannotBeReadLeavesEverythingAsItWas) {
  MessageBoxRecorder recorder;
  const QString good = Copy(Fixtures + "plain-three-stages.csv", "good.csv");
  FormMain->LoadTransferFile(good);
  const Filter before = filter();
  const QImage picture = FormMain->ImageGraph->canvas().image().copy();
  for (const QString& bad : {folder.filePath("missing.csv"), Fixtures + "empty-file.csv",
                             Fixtures + "title-lines-only.csv"}) {
    FormMain->LoadTransferFile(bad);
    EXPECT_EQ(FilterCells(filter()), FilterCells(before)) << bad.toStdString();
    EXPECT_EQ(currentFile(), good) << bad.toStdString();
    EXPECT_EQ(FormMain->ImageGraph->canvas().image(), picture);
  }
  ASSERT_EQ(recorder.boxes().size(), 3);
  EXPECT_EQ(recorder.boxes()[0].text, QStringLiteral("ファイルが見つかりません"));
  EXPECT_EQ(recorder.boxes()[0].caption, QStringLiteral("情報"));
}

TEST_F(FormMainFilesTest, AFilterThatCannotBeDrawnGivesTheArithmeticMessage) {
  MessageBoxRecorder recorder;
  FormMain->LoadTransferFile(Fixtures + "stage-with-zero-frequency.csv");
  ASSERT_EQ(recorder.boxes().size(), 1);
  EXPECT_EQ(recorder.boxes()[0].text, QStringLiteral("不正な浮動小数点数演算命令."));
  EXPECT_EQ(recorder.boxes()[0].icon, BoxIcon::Stop);
  EXPECT_TRUE(currentFile().isEmpty());
  EXPECT_FALSE(workspace().graph.crossHair.busy);
}

TEST_F(FormMainFilesTest, MoreThanThirtyStageLinesAreReportedOnceAndLoaded) {
  MessageBoxRecorder recorder;
  const QString path = Fixtures + "stage-lines-31.csv";
  FormMain->LoadTransferFile(path);
  EXPECT_EQ(recorder.texts(), QStringList{"データ数が多すぎます"});
  EXPECT_EQ(StageCount(), 30);
  EXPECT_EQ(currentFile(), path);
}

TEST_F(FormMainFilesTest, CancelledDialogsChangeNothing) {
  Answer(std::nullopt);
  FormMain->Load1->trigger();
  FormMain->Save1->trigger();
  EXPECT_TRUE(FormMain->OpenDialogFolder.isEmpty());
  EXPECT_TRUE(FormMain->SaveDialogFolder.isEmpty());
  EXPECT_EQ(startFolders.size(), 2);
}

TEST_F(FormMainFilesTest, DropsLoadTheFirstFileWhenItIsACsvFile) {
  MessageBoxRecorder recorder;
  const QString upper = Copy(Fixtures + "plain-three-stages.csv", "DATA.Csv");
  const QString text = Copy(Fixtures + "plain-three-stages.csv", "data.txt");
  Drop({text, upper});
  EXPECT_TRUE(currentFile().isEmpty());
  Drop({upper, text, text});
  EXPECT_EQ(currentFile(), upper);
  EXPECT_TRUE(FormMain->OpenDialogFolder.isEmpty());  // drops change no folder
  EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(FormMainFilesTest, SavingCompletesTheNameAsksBeforeOverwritingAndReadsBack) {
  MessageBoxRecorder no(Answer::No);
  FormMain->LoadTransferFile(Fixtures + "plain-three-stages.csv");
  const Filter loaded = filter();
  const QString target = folder.filePath("saved");
  Answer(target);
  FormMain->ButtonSave->click();
  const QString written = target + ".csv";
  EXPECT_EQ(Bytes(written), TransferFileBytes(loaded));
  EXPECT_TRUE(no.boxes().isEmpty());
  // The saved file is the document's now: its name is the graph's title,
  // also after the next redraw.
  EXPECT_EQ(currentFile(), written);
  const QImage titled = FormMain->ImageGraph->canvas().image().copy();
  FormMain->RedrawGraph();
  EXPECT_EQ(FormMain->ImageGraph->canvas().image(), titled);
  EXPECT_EQ(FormMain->SaveDialogFileName, written);

  // Saving again over it: "No" keeps the file, "Yes" writes it.
  StageAt(1).h = 2.0;
  FormMain->Save1->trigger();
  ASSERT_EQ(no.boxes().size(), 1);
  EXPECT_EQ(no.boxes()[0].text, QStringLiteral("ファイルが実在しています. 上書きしますか？"));
  EXPECT_EQ(no.boxes()[0].icon, BoxIcon::None);
  EXPECT_EQ(Bytes(written), TransferFileBytes(loaded));
}

TEST_F(FormMainFilesTest, TheSaveDialogOffersExactlyTheNameOfThePreviousSave) {
  // What the dialog itself shows in its file-name box when it opens, for
  // names in the letter cases and extensions a user gives.
  MessageBoxRecorder yes(Answer::Yes);
  QStringList offered;
  for (const QString name : {"abc.csv", "Upper.CSV", "notes.txt", "plain"}) {
    SetFileDialogResponder([&](QFileDialog& dialog) -> std::optional<QString> {
      auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      offered << (edit != nullptr ? edit->text() : QStringLiteral("<no box>"));
      return folder.filePath(name);
    });
    FormMain->Save1->trigger();
  }
  SetFileDialogResponder([&](QFileDialog& dialog) -> std::optional<QString> {
    offered << dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    return std::nullopt;
  });
  FormMain->Save1->trigger();
  EXPECT_EQ(offered, (QStringList{"", "abc.csv", "Upper.CSV", "notes.txt", "plain.csv"}));
  QStringList files = QDir(folder.path()).entryList({"*"}, QDir::Files);
  files.removeAll(QStringLiteral("kesto.ini"));
  files.sort();
  EXPECT_EQ(files, (QStringList{"Upper.CSV", "abc.csv", "notes.txt", "plain.csv"}));
}

TEST_F(FormMainFilesTest, OverwritingAndWriteErrors) {
  MessageBoxRecorder yes(Answer::Yes);
  const QString target = Copy(Fixtures + "plain-three-stages.csv", "over.csv");
  filter().stages.clear();
  Answer(target);
  FormMain->Save1->trigger();
  EXPECT_EQ(Bytes(target), TransferFileBytes(filter()));
  EXPECT_EQ(Bytes(target).count("\r\n"), 3);  // n = 0: the three first lines

  Answer(folder.filePath("no-such-folder/x.csv"));
  FormMain->Save1->trigger();
  ASSERT_EQ(yes.boxes().size(), 2);
  EXPECT_EQ(yes.boxes()[1].text, QStringLiteral("ファイル書き込みエラー!!"));
  EXPECT_EQ(yes.boxes()[1].caption, QStringLiteral("エラー"));
}

TEST_F(FormMainFilesTest, DialogsStartInTheFoldersOfEarlierChoices) {
  const QString path = Copy(Fixtures + "plain-three-stages.csv", "three.csv");
  QDir(folder.path()).mkdir("other");
  MessageBoxRecorder recorder(Answer::Yes);
  Answer(folder.filePath("other/saved.csv"));
  FormMain->Save1->trigger();  // seeds the empty open folder
  EXPECT_EQ(FormMain->OpenDialogFolder, folder.filePath("other"));
  Answer(path);
  FormMain->Load1->trigger();
  Answer(std::nullopt);
  FormMain->Load1->trigger();
  FormMain->Save1->trigger();
  ASSERT_EQ(startFolders.size(), 4);
  EXPECT_EQ(startFolders[1], folder.filePath("other"));
  EXPECT_EQ(startFolders[2], folder.path());
  EXPECT_EQ(startFolders[3], folder.filePath("other"));  // the save folder stays its own
}

TEST_F(FormMainFilesTest, FileDialogsOpenCentredAndClampedThenMoveFreely) {
  FormMain->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
  FormMain->BuildDialogs();
  for (QFileDialog* dialog : {FormMain->OpenDialog1, FormMain->SaveDialog1}) {
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const ScreenRect outer = OuterRect(dialog);
    const ScreenPoint centre = CenteredPlacement(OuterRect(FormMain), outer.width(), outer.height(),
                                                 MonitorWorkArea(FormMain));
    EXPECT_EQ((ScreenPoint{outer.left, outer.top}), centre);
    // Once it has opened, every move stays: the user's drags are never
    // pulled back.
    FileDialogHook* hook =
        dialog == FormMain->OpenDialog1 ? FormMain->FOpenDialog1Hook : FormMain->FSaveDialog1Hook;
    for (int i = 0; i < 100 && hook->Opening(); ++i) QTest::qWait(10);
    ASSERT_FALSE(hook->Opening());
    for (int i = 0; i < 4; ++i) {
      dialog->move(centre.x + 40 + i, centre.y + 30);
      EXPECT_EQ((ScreenPoint{OuterRect(dialog).left, OuterRect(dialog).top}),
                (ScreenPoint{centre.x + 40 + i, centre.y + 30}))
          << i;
    }
    dialog->reject();
  }

  // Near the work area's corner, and larger than the work area: clamped.
  const ScreenRect work = MonitorWorkArea(FormMain);
  FormMain->move(work.right - 200, work.bottom - 100);
  QFileDialog* dialog = FormMain->OpenDialog1;
  dialog->resize(work.width() + 300, work.height() + 200);
  dialog->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const ScreenRect outer = OuterRect(dialog);
  EXPECT_EQ(outer.right, work.right);
  EXPECT_EQ(outer.bottom, work.bottom);
  dialog->reject();
}

TEST_F(FormMainFilesTest, CsvListsCsvFilesInAnyLetterCaseAndAllListsEveryFile) {
  for (const char* name : {"a.csv", "B.CSV", "c.Csv", "d.txt", "README"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  FormMain->BuildDialogs();
  QFileDialog* dialog = FormMain->OpenDialog1;
  EXPECT_EQ(dialog->nameFilters(), (QStringList{"CSV (*.CSV)", "All (*)"}));
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  dialog->setDirectory(folder.path());
  dialog->open();
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(view, nullptr);
  // The folder is listed in the background: wait until the view has it.
  auto listed = [&] {
    QStringList shown;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
      shown << view->model()->index(r, 0, root).data().toString();
    shown.sort();
    return shown;
  };
  const struct {
    const char* filter;
    QStringList files;
  } cases[] = {
      {"CSV (*.CSV)", {"B.CSV", "a.csv", "c.Csv"}},
      {"All (*)", {"B.CSV", "README", "a.csv", "c.Csv", "d.txt", "kesto.ini"}},
  };
  for (const auto& c : cases) {
    dialog->selectNameFilter(QLatin1String(c.filter));
    for (int i = 0; i < 100 && listed() != c.files; ++i) QTest::qWait(50);
    EXPECT_EQ(listed(), c.files) << c.filter;
  }
  dialog->reject();
}

TEST_F(FormMainFilesTest, TheCompletionListClosesWithItsFileDialog) {
  QFile file(folder.filePath("three.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  FormMain->show();
  FormMain->BuildDialogs();
  QFileDialog* dialog = FormMain->OpenDialog1;
  dialog->setDirectory(folder.path());
  dialog->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(edit->completer(), nullptr);
  QWidget* popup = edit->completer()->popup();
  // The dialog lists the folder in a thread of its own: the completion can
  // only offer a name once the listing holds it, so the typing waits for it.
  auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 500 && list->model()->rowCount(list->rootIndex()) == 0; ++i) QTest::qWait(20);
  ASSERT_GT(list->model()->rowCount(list->rootIndex()), 0);
  QTest::keyClicks(edit, QStringLiteral("thr"));
  for (int i = 0; i < 500 && !popup->isVisible(); ++i) QTest::qWait(20);
  ASSERT_TRUE(popup->isVisible());
  static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(FormMainFilesTest, OptionsSurviveARestart) {
  const QString ini = folder.filePath(QStringLiteral("kesto.ini"));
  // First run: the file holds only the UTF-16 mark.
  EXPECT_EQ(Bytes(ini), QByteArray("\xFF\xFE", 2));
  FormMain->OpenDialogFolder = folder.path();
  FormMain->CheckBoxRev->setChecked(true);
  FormMain->MenuMask->trigger();
  FormMain->close();
  StartProgram();
  EXPECT_TRUE(FormMain->CheckBoxRev->isChecked());
  EXPECT_TRUE(FormMain->MenuMask->isChecked());
  EXPECT_EQ(FormMain->OpenDialogFolder, folder.path());
  FormMain->CheckBoxRev->setChecked(false);
  FormMain->MenuMask->trigger();
  FormMain->ButtonExit->click();  // the Exit button saves as the close box does
  StartProgram();
  EXPECT_FALSE(FormMain->CheckBoxRev->isChecked());
  EXPECT_FALSE(FormMain->MenuMask->isChecked());
}

// The Print menu's image item writes the graph as shown: the bitmap itself as
// PNG, the same picture as vectors in SVG and PDF. A name without an
// extension gets the chosen type's; a name with one of the three keeps it and
// decides the format.
TEST_F(FormMainFilesTest, SavingTheGraphAsAnImageFollowsTheChosenType) {
  MessageBoxRecorder yes(Answer::Yes);
  FormMain->LoadTransferFile(Examples + "butterworth-lpf5-1kHz.csv");
  struct Case {
    const char* filter;  // the dialog's type, by its first word
    const char* name;    // typed into the dialog
    const char* written;
    QByteArray start;  // the file's first bytes
  };
  const Case cases[] = {
      {"PNG", "plain", "plain.png", "\x89PNG"},   {"SVG", "vector", "vector.svg", "<?xml"},
      {"PDF", "paper", "paper.pdf", "%PDF"},      {"PNG", "named.svg", "named.svg", "<?xml"},
      {"SVG", "shot.v1", "shot.v1.svg", "<?xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString typed = folder.filePath(QString::fromLatin1(c.name));
    SetFileDialogResponder([&](QFileDialog& dialog) -> std::optional<QString> {
      // The graph's title is offered as the name.
      EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(),
                QStringLiteral("butterworth-lpf5-1kHz"));
      for (const QString& f : dialog.nameFilters())
        if (f.startsWith(QLatin1String(c.filter))) dialog.selectNameFilter(f);
      return typed;
    });
    FormMain->SaveImage1->trigger();
    const QByteArray bytes = Bytes(folder.filePath(QString::fromLatin1(c.written)));
    EXPECT_TRUE(bytes.startsWith(c.start));
  }
  EXPECT_TRUE(yes.boxes().isEmpty());
  QImage png;
  ASSERT_TRUE(png.loadFromData(Bytes(folder.filePath("plain.png")), "PNG"));
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), FormMain->ImageGraph->canvas().image());

  // An existing file is replaced only after a Yes, and a file that cannot be
  // written says so.
  MessageBoxRecorder no(Answer::No);
  const QByteArray before = Bytes(folder.filePath("vector.svg"));
  Answer(folder.filePath("vector.svg"));
  FormMain->SaveImage1->trigger();
  ASSERT_EQ(no.boxes().size(), 1);
  EXPECT_EQ(no.boxes()[0].text, QStringLiteral("ファイルが実在しています. 上書きしますか？"));
  EXPECT_EQ(Bytes(folder.filePath("vector.svg")), before);
  Answer(folder.filePath("no-such-folder/x.png"));
  FormMain->SaveImage1->trigger();
  ASSERT_EQ(no.boxes().size(), 2);
  EXPECT_EQ(no.boxes()[1].text, QStringLiteral("ファイル書き込みエラー!!"));
}
