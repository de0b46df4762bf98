#include "ui/main/FormMain.h"
#include "ui/main/Option.h"
#include "ui/main/Windows.h"

#include "TestSupport.h"
#include "core/document/TransferFile.h"
#include "ui/WindowsTestSupport.h"
#include "ui/platform/FileDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QString Examples = QStringLiteral(KESTO_EXAMPLES_DIR "/");

// The document as the main window keeps it: a file named on the command
// line opens, and a filter that was changed and not saved is not closed
// without a word.
class FormMainDocumentTest : public ProgramWindowsInFolderTest {
 protected:
  void SaveDialogAnswers(std::optional<QString> path) {
    SetFileDialogResponder([path](QFileDialog&) { return path; });
  }
  // Shows the window, changes the filter as an edit does, and closes it.
  void CloseAfterAnEdit() {
    FormMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
    header().ap = 1.5;
    FormMain->Exit1->trigger();
  }
};

TEST_F(FormMainDocumentTest, TheFileArgumentIsTheFirstThatIsNoOption) {
  const struct {
    QStringList arguments;
    QString file;
  } cases[] = {
      {{"kesto"}, ""},
      {{"kesto", "a.csv"}, "a.csv"},
      {{"kesto", "-x", "a.csv", "b.csv"}, "a.csv"},
      {{"kesto", "--", "-odd.csv"}, "-odd.csv"},
      {{"kesto", "", "/tmp/b.csv"}, "/tmp/b.csv"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileArgument(c.arguments), c.file) << c.arguments.join(' ').toStdString();
}

TEST_F(FormMainDocumentTest, AFileOnTheCommandLineOpensAsALoadDoes) {
  MessageBoxRecorder boxes;
  const QString path = Examples + "butterworth-lpf5-1kHz.csv";
  ShowProgram(*windows, {"kesto", path});
  EXPECT_TRUE(QTest::qWaitFor([&] { return currentFile() == path; }));
  EXPECT_EQ(filter(), ReadTransferFile(path).filter);
  EXPECT_TRUE(boxes.texts().isEmpty());

  // A file that is not there gets the load's own message, and the window
  // starts empty.
  StartProgram();
  ShowProgram(*windows, {"kesto", folder.filePath("missing.csv")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.texts().isEmpty(); }));
  EXPECT_EQ(boxes.texts(), QStringList{FileNotFoundMessage});
  EXPECT_EQ(filter(), Filter{});
  EXPECT_TRUE(FormMain->isVisible());
}

TEST_F(FormMainDocumentTest, AnUnchangedFilterClosesWithoutAQuestion) {
  MessageBoxRecorder boxes;
  FormMain->show();
  FormMain->LoadTransferFile(Examples + "butterworth-lpf5-1kHz.csv");
  FormMain->Exit1->trigger();
  EXPECT_FALSE(FormMain->isVisible());
  EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FormMainDocumentTest, AChangedFilterAsksBeforeTheWindowCloses) {
  {
    // Cancel: the window stays, with the filter.
    MessageBoxRecorder cancel(Answer::Cancel);
    CloseAfterAnEdit();
    ASSERT_EQ(cancel.boxes().size(), 1);
    const MessageBoxRequest& box = cancel.boxes()[0];
    EXPECT_EQ(box.text, UnsavedQuestion);
    EXPECT_EQ(box.buttonTexts, (QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"}));
    EXPECT_EQ(box.escapeAnswer, Answer::Cancel);
    EXPECT_EQ(box.owner, FormMain);
    EXPECT_TRUE(FormMain->isVisible());
  }
  {
    // Yes, then a cancelled save dialog: still open.
    MessageBoxRecorder yes(Answer::Yes);
    SaveDialogAnswers(std::nullopt);
    FormMain->Exit1->trigger();
    EXPECT_TRUE(FormMain->isVisible());
    // Yes and a name: saved, then closed.
    SaveDialogAnswers(folder.filePath("kept.csv"));
    const Filter edited = filter();
    FormMain->Exit1->trigger();
    EXPECT_FALSE(FormMain->isVisible());
    EXPECT_EQ(ReadTransferFile(folder.filePath("kept.csv")).filter, edited);
  }
  {
    // No: closed, nothing written.
    StartProgram();
    MessageBoxRecorder no(Answer::No);
    SaveDialogAnswers(folder.filePath("never.csv"));
    CloseAfterAnEdit();
    EXPECT_EQ(no.boxes().size(), 1);
    EXPECT_FALSE(FormMain->isVisible());
    EXPECT_FALSE(QFile::exists(folder.filePath("never.csv")));
  }
}

}  // namespace
