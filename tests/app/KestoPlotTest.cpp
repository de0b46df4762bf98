// kesto-plot run as a process, compared with the main window driven in the
// same test run.

#include "app/ProgramRun.h"
#include "ui/main/FormMain.h"
#include "ui/main/Windows.h"

#include "TestSupport.h"
#include "core/document/TransferFile.h"
#include "core/plot/PlotView.h"
#include "core/response/Phase.h"
#include "core/response/PolesZeros.h"
#include "core/response/Response.h"
#include "core/response/TimeResponse.h"
#include "ui/WindowsTestSupport.h"
#include "ui/platform/Window.h"
#include "ui/widgets/ImageControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// Every run of the command-line tool goes through here. It resolves the executable path fixed at
// build time and returns the exit code, standard output and standard error that the tests check.
ProgramRun RunKestoPlotProcess(const QStringList& arguments) {
  return RunProgram(QStringLiteral(KESTO_PLOT_EXE), arguments);
}

// The example name is appended to the examples folder fixed at build time. Example and TestFile
// take plain C strings so that literals can be passed directly.
QString Example(const char* name) {
  return QStringLiteral(KESTO_EXAMPLES_DIR "/") + QString::fromLatin1(name);
}
QString TestFile(const char* folder, const char* name) {
  return QStringLiteral(KESTO_TEST_DATA_DIR "/") + QString::fromLatin1(folder) + u'/' +
         QString::fromLatin1(name);
}

// A null image is returned unconverted so callers can test isNull for a missing or unreadable
// file. Any picture that did load is converted to 32-bit RGB, so DifferentPixels and the hash in
// the mask test see four bytes per pixel whatever format the PNG was stored in.
QImage ReadPicture(const QString& path) {
  QImage image(path);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Counts the pixels in which two pictures differ (all of them when the sizes
// differ), so that a failure says how far apart they are.
int DifferentPixels(const QImage& a, const QImage& b) {
  // The extra 1 keeps the count above any same-size result, so a size mismatch never reads as zero
  // differences, even for an empty picture. For example, 766x434 against any other size gives
  // 332445.
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++count;
  return count;
}

// The lines of a CSV text, each cut into fields.
QList<QStringList> CsvRows(const QByteArray& text) {
  QList<QStringList> rows;
  // Empty lines, including the one after a trailing newline, give no row. Row counts therefore
  // equal header plus data lines. Fields are cut at every comma, with no quoting.
  for (const QByteArray& line : text.split('\n'))
    if (!line.isEmpty()) rows.append(QString::fromLatin1(line).split(u','));
  return rows;
}

// Each test gets a fresh temporary folder for its outputs, and the program's windows are started
// before the test and stopped after it. The window and the process can therefore be compared
// within one run.
class KestoPlotTest : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    // The output folder is checked before the window state is started, because every output path
    // comes from it.
    ASSERT_TRUE(folder.isValid());
    StartProgram();
  }
  void TearDown() override {
    StopProgram();
    // The cursor shape is put back to the arrow after each test, so a shape left by one test does
    // not carry into the next.
    SetAppCursor(CursorShape::Arrow);
  }

  QString Output(const QString& name) const { return folder.filePath(name); }
  // This is the bitmap that the main window's graph control has drawn. It is compared with the
  // process's PNG after the same file and settings.
  QImage WindowPicture() const { return FormMain->ImageGraph->canvas().image(); }

  // Loads the file in the window, lets `change` set the window's controls,
  // and compares the window's bitmap with the picture of kesto-plot run on
  // the same file with `arguments`.
  void ExpectSamePicture(const QString& file, const QStringList& arguments,
                         const std::function<void()>& change, int expectedExit = 0) {
    // Every call writes to the same file name. It is removed first, so a picture left by an
    // earlier call cannot satisfy this one if the process writes nothing.
    const QString png = Output(QStringLiteral("graph.png"));
    QFile::remove(png);
    const ProgramRun run =
        RunKestoPlotProcess(QStringList{file, QStringLiteral("-o"), png} + arguments);
    // A wrong exit code is recorded but does not stop the comparison. Error cases such as a
    // drawing error (exit 3) still compare the picture that was written.
    EXPECT_EQ(run.exitCode, expectedExit) << run.err.toStdString();
    // The recorder is kept alive through the load, the change and the comparison, so any message
    // box raised by them falls within its scope.
    MessageBoxRecorder recorder;
    FormMain->LoadTransferFile(file);
    // An empty function means no control is changed, and the picture is the one the load draws.
    if (change) change();
    const QImage picture = ReadPicture(png);
    ASSERT_FALSE(picture.isNull()) << "no picture for " << file.toStdString();
    // The window's bitmap is converted to the same 32-bit format as the PNG, so only colours are
    // compared.
    EXPECT_EQ(DifferentPixels(picture, WindowPicture().convertToFormat(QImage::Format_RGB32)), 0)
        << file.toStdString() << " " << arguments.join(u' ').toStdString();
  }

  QTemporaryDir folder;
};

}  // namespace

TEST_F(KestoPlotTest, EveryExampleGivesTheWindowsPicture) {
  const QDir examples(QStringLiteral(KESTO_EXAMPLES_DIR));
  const QStringList files = examples.entryList({QStringLiteral("*.csv")}, QDir::Files);
  // This stops the test from passing with no comparisons if the examples folder holds no CSV
  // files.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    ExpectSamePicture(examples.filePath(name), {}, {});
  }
}

TEST_F(KestoPlotTest, ViewSwitchesActAsTheCheckBoxes) {
  ExpectSamePicture(Example("butterworth-lpf5-1kHz-delay-equalized.csv"),
                    {QStringLiteral("--delay"), QStringLiteral("--linear")}, [this] {
                      // The two unchecked boxes correspond to --delay and --linear. Draw is
                      // clicked last so the picture is redrawn after both changes.
                      FormMain->CheckBoxLevel->setChecked(false);
                      FormMain->CheckBoxLog->setChecked(false);
                      FormMain->ButtonDraw->click();
                    });
}

TEST_F(KestoPlotTest, MaskActsAsTheViewMenuItem) {
  for (const char* name :
       {"butterworth-lpf5-1kHz.csv", "butterworth-bpf6-1kHz-200Hz.csv", "notch-50Hz-q10.csv"}) {
    SCOPED_TRACE(name);
    ExpectSamePicture(Example(name), {QStringLiteral("--mask"), QStringLiteral("--mode=total")},
                      [this] {
                        FormMain->RadioButtonTotal->setChecked(true);
                        // The same window is reused for every file in the loop, and triggering a
                        // checkable action flips it. Triggering only when it is unchecked leaves
                        // the mask on for the second and third files.
                        if (!FormMain->MenuMask->isChecked()) FormMain->MenuMask->trigger();
                        FormMain->ButtonDraw->click();
                      });
  }
}

// The pictures of kesto-plot as it was before the mask, recorded as hashes of
// their pixels: the same without --mask, and with it where nothing is to be
// masked (the delay view, the all-pass whose header states no requirements).
TEST_F(KestoPlotTest, PicturesWithoutAMaskAreThoseOfTheProgramBeforeIt) {
  // Each non-comment line of the list is "hash file options...". The hash is the SHA-256 of the
  // picture's pixels as the tool drew them before the mask option existed.
  QFile list(TestFile("kesto-plot", "pictures-before-the-mask.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
  const auto pixelHash = [](const QString& png) {
    const QImage image = ReadPicture(png);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y)
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                  qsizetype(image.width()) * 4));
    return QString::fromLatin1(hash.result().toHex());
  };
  int compared = 0;
  int maskNeutral = 0;
  while (!list.atEnd()) {
    const QString line = QString::fromUtf8(list.readLine()).trimmed();
    // Blank lines and lines starting with '#' are comments in the list and are skipped.
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(fields.size(), 2) << line.toStdString();
    const QString expected = fields.takeFirst();
    // The first field is the expected hash and the second the example name. Whatever is left is
    // the option list for that run.
    const QString file = Example(fields.takeFirst().toLatin1().constData());
    QList<QStringList> runs = {fields};
    // The --mask run is added only where nothing can be masked: delay views and all-pass files. It
    // must give the same hash as the plain run.
    if (fields.contains(QStringLiteral("--delay")) || file.contains(QStringLiteral("allpass")))
      runs.append(fields + QStringList{QStringLiteral("--mask")});
    for (const QStringList& options : runs) {
      const QString png = Output(QStringLiteral("before.png"));
      QFile::remove(png);
      const ProgramRun run =
          RunKestoPlotProcess(QStringList{file, QStringLiteral("-o"), png} + options);
      // A failed run stops the test, because the hash of a missing picture would not mean
      // anything.
      ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
      EXPECT_EQ(pixelHash(png), expected)
          << line.toStdString() << " " << options.join(u' ').toStdString();
      ++compared;
      maskNeutral += options.contains(QStringLiteral("--mask"));
    }
  }
  // Each list line gives one plain run, plus one --mask run when it qualifies, so compared minus
  // maskNeutral is the number of list lines. With 15 lines and 6 mask-neutral ones, 21 runs are
  // compared. A line added to or dropped from the list fails here.
  EXPECT_EQ(compared, 15 + maskNeutral);
  // At least six lines must also exercise --mask, so the mask-neutral check cannot pass with no
  // runs.
  EXPECT_GE(maskNeutral, 6);
}

TEST_F(KestoPlotTest, ModeAndSelectionActAsTheRadioButtonsAndTheLegend) {
  // Stage 2 chosen by a click on its legend swatch.
  const auto clickStage2 = [this] {
    // The mouse move comes before the click, so the click acts on the position the move set.
    FormMain->ImageGraphMouseMove(755, 20 + 10 * 2);
    FormMain->ImageGraphClick();
  };
  ExpectSamePicture(Example("butterworth-lpf5-1kHz.csv"),
                    {QStringLiteral("--mode"), QStringLiteral("individual"),
                     QStringLiteral("--select"), QStringLiteral("2")},
                    [&] {
                      // Draw is clicked after the mode changes and before the legend click, so the
                      // swatch is clicked on the picture drawn in the new mode.
                      FormMain->RadioButtonIndiv->setChecked(true);
                      FormMain->ButtonDraw->click();
                      clickStage2();
                    });
  // The "--option=value" forms are used here, so both argument spellings are checked against the
  // same window actions.
  ExpectSamePicture(Example("butterworth-lpf5-1kHz.csv"),
                    {QStringLiteral("--mode=total"), QStringLiteral("--select=2")}, [&] {
                      FormMain->RadioButtonTotal->setChecked(true);
                      FormMain->ButtonDraw->click();
                      clickStage2();
                    });
  ExpectSamePicture(Example("butterworth-bpf6-1kHz-200Hz.csv"),
                    {QStringLiteral("--mode"), QStringLiteral("cumulative"),
                     QStringLiteral("--select"), QStringLiteral("0")},
                    [this] {
                      // Back to the start-up mode; the load selected the total.
                      FormMain->RadioButtonInt->setChecked(true);
                      // With select 0 no legend click is made. This run checks that "cumulative"
                      // matches the start-up radio button once the redraw follows.
                      FormMain->ButtonDraw->click();
                    });
}

TEST_F(KestoPlotTest, LimitsActAsTypedIntoTheBoxes) {
  // The values are passed as typed, SI suffix ("20k") and decimal comma ("1,0") included. The tool
  // must read them as the boxes do, or the pictures differ.
  ExpectSamePicture(Example("butterworth-lpf5-1kHz.csv"),
                    {QStringLiteral("--fmin"), QStringLiteral("50"), QStringLiteral("--fmax"),
                     QStringLiteral("20k"), QStringLiteral("--lmin"), QStringLiteral("-80"),
                     QStringLiteral("--lmax"), QStringLiteral("1,0")},
                    [this] {
                      FormMain->EditSf->setText(QStringLiteral("50"));
                      FormMain->EditEf->setText(QStringLiteral("20k"));
                      FormMain->EditMinL->setText(QStringLiteral("-80"));
                      FormMain->EditMaxL->setText(QStringLiteral("1,0"));
                      FormMain->ButtonDraw->click();
                    });
  ExpectSamePicture(Example("allpass-delay-equalizer-for-lpf5-1kHz.csv"),
                    {QStringLiteral("--delay"), QStringLiteral("--dmin"), QStringLiteral("0.5m"),
                     QStringLiteral("--dmax=2 m")},
                    [this] {
                      FormMain->CheckBoxLevel->setChecked(false);
                      FormMain->EditMinD->setText(QStringLiteral("0.5m"));
                      // The delay limits are typed only after the level view is switched off, as
                      // --delay does on the command line.
                      FormMain->EditMaxD->setText(QStringLiteral("2 m"));
                      FormMain->ButtonDraw->click();
                    });
}

TEST_F(KestoPlotTest, ADrawingErrorWritesThePictureAsFarAsItGot) {
  // Equal level limits end the redraw after the frequency axis.
  ExpectSamePicture(
      Example("notch-50Hz-q10.csv"),
      {QStringLiteral("--lmin"), QStringLiteral("0"), QStringLiteral("--lmax"),
       QStringLiteral("0")},
      [this] {
        FormMain->EditMinL->setText(QStringLiteral("0"));
        FormMain->EditMaxL->setText(QStringLiteral("0"));
        FormMain->ButtonDraw->click();
      },
      3);
}

TEST_F(KestoPlotTest, HeadersWithoutWsOpenWithFittedAxes) {
  // A header without Ws (as a design from an order alone writes it) fits as
  // Ws = 2: no message, the whole picture, and the window's picture.
  struct Case {
    const char* file;
    const char* freqStart;
    const char* freqEnd;
  };
  const Case cases[] = {
      {"lpf-header-without-ws.csv", "100.0000 ", "12.0000k"},
      {"hpf-header-without-ws.csv", "50.0000 ", "10.0000k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = TestFile("kesto-plot", c.file);
    const QString png = Output(QStringLiteral("without-ws.png"));
    const ProgramRun run = RunKestoPlotProcess({file, QStringLiteral("-o"), png});
    EXPECT_EQ(run.exitCode, 0);
    // Besides exit 0, standard error must stay empty: fitting Ws = 2 is not reported as a problem.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    MessageBoxRecorder recorder;
    FormMain->LoadTransferFile(file);
    // The window must raise no message box for these headers, matching the tool's silent standard
    // error.
    EXPECT_TRUE(recorder.boxes().isEmpty());
    EXPECT_EQ(FormMain->EditSf->text(), QString::fromLatin1(c.freqStart));
    EXPECT_EQ(FormMain->EditEf->text(), QString::fromLatin1(c.freqEnd));
    // The same output name is reused for both cases. Each run overwrites it before it is read.
    EXPECT_EQ(DifferentPixels(ReadPicture(png), WindowPicture()), 0);
  }
}

TEST_F(KestoPlotTest, TooManyStagesLoadsTheFirstThirtyAsTheWindowDoes) {
  const QString file = TestFile("transfer", "stage-lines-31.csv");
  // Exit 1 reports the extra stage, yet the picture still matches the window's, which loads the
  // first thirty.
  ExpectSamePicture(file, {}, {}, 1);
  const ProgramRun run = RunKestoPlotProcess({file, QStringLiteral("--csv"), QStringLiteral("-"),
                                              QStringLiteral("--at"), QStringLiteral("1k")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, QStringLiteral("kesto-plot: ") + file + QStringLiteral(": ") +
                         TooManyStagesMessage + u'\n');
  const QList<QStringList> rows = CsvRows(run.out);
  // There are two rows: the header and the single --at frequency.
  ASSERT_EQ(rows.size(), 2);
  // Thirty stages give frequency, total dB and total delay (3), dB and delay per stage (60), total
  // phase (1) and phase per stage (30): 94 columns. This is the layout checked in full for five
  // stages below.
  EXPECT_EQ(rows[0].size(), 3 + 2 * 30 + 1 + 30);
}

TEST_F(KestoPlotTest, InputErrorsGiveTheWindowsMessageAndNoOutput) {
  struct Case {
    QString file;
    int exitCode;
    QStringList messages;
  };
  // A name inside the fresh temporary folder, which no test creates, serves as the missing file.
  const QString missing = Output(QStringLiteral("missing.csv"));
  const QList<Case> cases = {
      {missing, 1, {FileNotFoundMessage}},
      {TestFile("transfer", "title-lines-only.csv"), 1, {FileNotFoundMessage}},
      {TestFile("transfer", "empty-file.csv"), 1, {FileNotFoundMessage}},
      {folder.path(), 1, {FileNotFoundMessage}},  // a folder cannot be read as a file
      // A stage with fa = 0 divides by zero in the fit before any box is written.
      {TestFile("kesto-plot", "fit-divides-by-zero.csv"),
       3,
       {QStringLiteral("0 による浮動小数点数除算."),
        QStringLiteral("軸の自動調整が失敗したため、何も書きませんでした")}},
  };
  // Both outputs are requested for every case, so the check shows that no error writes either the
  // picture or the data.
  const QString png = Output(QStringLiteral("out.png"));
  const QString csv = Output(QStringLiteral("out.csv"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const ProgramRun run =
        RunKestoPlotProcess({c.file, QStringLiteral("-o"), png, QStringLiteral("--csv"), csv});
    EXPECT_EQ(run.exitCode, c.exitCode);
    QString expected;
    for (const QString& message : c.messages)
      expected += QStringLiteral("kesto-plot: ") + c.file + QStringLiteral(": ") + message + u'\n';
    // Standard error is compared exactly, so any extra line or message fails.
    EXPECT_EQ(run.err, expected);
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_FALSE(QFile::exists(csv));
  }
}

TEST_F(KestoPlotTest, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    QStringList arguments;
    QString message;
  };
  const QString file = Example("butterworth-lpf5-1kHz.csv");
  const QList<Case> cases = {
      {{QStringLiteral("--fmin"), QStringLiteral("abc")}, QStringLiteral("--fmin: ")},
      {{QStringLiteral("--fmax"), QStringLiteral("k")}, QStringLiteral("--fmax: ")},
      {{QStringLiteral("--lmin"), QStringLiteral("")}, QStringLiteral("--lmin: ")},
      {{QStringLiteral("--lmax"), QStringLiteral("1.2.3")}, QStringLiteral("--lmax: ")},
      {{QStringLiteral("--dmin=-")}, QStringLiteral("--dmin: ")},
      {{QStringLiteral("--dmax"), QStringLiteral("1e300T")}, QStringLiteral("--dmax: ")},
      {{QStringLiteral("--at"), QStringLiteral("1k;x")}, QStringLiteral("--at: ")},
      {{QStringLiteral("--at"), QStringLiteral("1k,2k,5k")}, QStringLiteral("--at: ")},
      {{QStringLiteral("--mode"), QStringLiteral("all")}, QStringLiteral("--mode: ")},
      {{QStringLiteral("--select"), QStringLiteral("-1")}, QStringLiteral("--select: ")},
      // Known only after reading: the file has three stages.
      {{QStringLiteral("--select"), QStringLiteral("4")}, QStringLiteral("--select: ")},
      {{QStringLiteral("--colour")}, QStringLiteral("不明なオプションです: --colour")},
      {{QStringLiteral("--dmax")}, QStringLiteral("--dmax: ")},
      // The report takes standard output.
      {{QStringLiteral("--report"), QStringLiteral("--csv"), QStringLiteral("-")},
       QStringLiteral("--report ")},
      {{QStringLiteral("--poles"), QStringLiteral("--csv"), QStringLiteral("-")},
       QStringLiteral("--poles ")},
      {{QStringLiteral("--time"), QStringLiteral("ramp")}, QStringLiteral("--time: ")},
      {{QStringLiteral("--time"), QStringLiteral("step")}, QStringLiteral("--time は --csv")},
      {{QStringLiteral("--time=step"), QStringLiteral("--csv"), QStringLiteral("x.csv"),
        QStringLiteral("--points"), QStringLiteral("1")},
       QStringLiteral("--points: ")},
      {{QStringLiteral("--time=step"), QStringLiteral("--csv"), QStringLiteral("x.csv"),
        QStringLiteral("--tmax"), QStringLiteral("-1m")},
       QStringLiteral("--tmax: ")},
      {{QStringLiteral("--tmax"), QStringLiteral("1m")}, QStringLiteral("--points と --tmax")},
      {{QStringLiteral("--time=impulse"), QStringLiteral("--csv"), QStringLiteral("x.csv"),
        QStringLiteral("--at"), QStringLiteral("1k")},
       QStringLiteral("--at は")},
  };
  const QString png = Output(QStringLiteral("out.png"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const ProgramRun run =
        RunKestoPlotProcess(QStringList{file, QStringLiteral("-o"), png} + c.arguments);
    // Every usage error exits 2. Only the start of the message is compared, since the rest of the
    // line varies from case to case.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("kesto-plot: ") + c.message))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(png));
  }
  // Running with no arguments at all is also a usage error.
  EXPECT_EQ(RunKestoPlotProcess({}).exitCode, 2);
}

TEST_F(KestoPlotTest, NothingIsWrittenOverTheTransferFile) {
  const QString file = Output(QStringLiteral("filter.csv"));
  ASSERT_TRUE(QFile::copy(Example("notch-50Hz-q10.csv"), file));
  QFile original(file);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  original.close();
  // This names the same file through "." and "sub/..". The tool must recognise it as the input
  // even when the path text differs.
  const QString sameFile = folder.path() + QStringLiteral("/./sub/../filter.csv");
  // The folder is created before the runs, because resolving "sub/.." through the file system
  // needs "sub" to exist.
  QDir(folder.path()).mkdir(QStringLiteral("sub"));
  for (const QStringList& outputs :
       {QStringList{QStringLiteral("-o"), file}, QStringList{QStringLiteral("--csv"), sameFile}}) {
    // The first run aims the picture at the input, and the second aims the data at the input
    // through the indirect path.
    const ProgramRun run = RunKestoPlotProcess(QStringList{file} + outputs);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("入力ファイルには書き込みません")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The input is re-read after every run and must still hold the bytes copied from the example.
    EXPECT_EQ(original.readAll(), bytes);
    original.close();
  }
}

TEST_F(KestoPlotTest, AnOutputThatCannotBeWrittenIsReported) {
  // The parent folder does not exist, so opening the picture for writing fails.
  const QString png = Output(QStringLiteral("no-such-folder/out.png"));
  const ProgramRun run =
      RunKestoPlotProcess({Example("notch-50Hz-q10.csv"), QStringLiteral("-o"), png});
  // A write failure has its own exit code, 4, with the output path, not the input, named in the
  // message.
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("kesto-plot: ") + png + QStringLiteral(": ") +
                                 WriteErrorMessage))
      << run.err.toStdString();
}

TEST_F(KestoPlotTest, DataAtListedFrequenciesAgreeWithTheStageSums) {
  const QString file = Example("butterworth-lpf5-1kHz-delay-equalized.csv");
  // ";" inside one --at and repeated --at.
  const ProgramRun run = RunKestoPlotProcess({file, QStringLiteral("--csv"), QStringLiteral("-"),
                                              QStringLiteral("--at"), QStringLiteral("1000;2k"),
                                              QStringLiteral("--at"), QStringLiteral("0"),
                                              QStringLiteral("--at=37.5")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty());
  const QList<QStringList> rows = CsvRows(run.out);
  // The --at values add up to four frequencies, 1000, 2000, 0 and 37.5 Hz, in the order given and
  // not sorted, plus the header row.
  ASSERT_EQ(rows.size(), 5);
  QStringList header = {QStringLiteral("frequency_hz"), QStringLiteral("total_db"),
                        QStringLiteral("total_delay_s")};
  for (int k = 1; k <= 5; ++k)
    header << QStringLiteral("stage%1_db").arg(k) << QStringLiteral("stage%1_delay_s").arg(k);
  // The phase columns after all the older ones.
  header << QStringLiteral("total_phase_deg");
  for (int k = 1; k <= 5; ++k) header << QStringLiteral("stage%1_phase_deg").arg(k);
  EXPECT_EQ(rows[0], header);

  // The expected values come from the core functions over the same stages. Each cell is compared
  // as text through NumberToFileText, so the tool must format numbers exactly as the file format
  // does.
  const std::vector<PreparedStage> stages = PrepareStages(ReadTransferFile(file).filter.stages);
  ASSERT_EQ(stages.size(), 5u);
  const QList<double> frequencies = {1000, 2000, 0, 37.5};
  for (int i = 0; i < frequencies.size(); ++i) {
    const double f = frequencies[i];
    SCOPED_TRACE(f);
    const QStringList& row = rows[i + 1];
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(row[0], NumberToFileText(f));
    EXPECT_EQ(row[1], NumberToFileText(CascadeSum(stages, f, true)));
    EXPECT_EQ(row[2], NumberToFileText(CascadeSum(stages, f, false)));
    for (int k = 1; k <= 5; ++k) {
      // Stage k's dB sits in column 1 + 2k and its delay in 2 + 2k. For k = 5 that is columns 11
      // and 12, just before the total phase in column 13.
      EXPECT_EQ(row[1 + 2 * k], NumberToFileText(StageValue(stages[k - 1], f, true)));
      EXPECT_EQ(row[2 + 2 * k], NumberToFileText(StageValue(stages[k - 1], f, false)));
    }
    std::vector<double> phases(5);
    // CascadePhaseDegrees returns the total and fills one phase per stage into the vector, which
    // the next line checks in columns 14 to 18.
    EXPECT_EQ(row[13], NumberToFileText(CascadePhaseDegrees(stages, f, phases)));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(row[13 + k], NumberToFileText(phases[k - 1]));
  }
  // The fifth-order Butterworth low-pass (stages 1 to 3) lags by 5 x 45
  // degrees at its corner, beyond the wrapped range.
  EXPECT_TRUE(NearlyEqual(rows[1][14].toDouble() + rows[1][15].toDouble() + rows[1][16].toDouble(),
                          -225.0, 1e-6));
  // Row 3 is the 0 Hz row, where the total phase is written as exactly "0".
  EXPECT_EQ(rows[3][13], QStringLiteral("0"));
  // The low-pass is 3.01 dB down at its corner and the delay equaliser is
  // flat in amplitude.
  EXPECT_TRUE(NearlyEqual(rows[1][1].toDouble(), -3.0103, 1e-4));
  // Columns 9 and 11 are the dB of stages 4 and 5 (1 + 2*4 and 1 + 2*5), the equaliser. These are
  // exactly "0" at 1 kHz.
  EXPECT_EQ(rows[1][9], QStringLiteral("0"));
  EXPECT_EQ(rows[1][11], QStringLiteral("0"));
}

TEST_F(KestoPlotTest, DataRowsFollowThePlotColumnsOfTheAxis) {
  const QString file = Example("butterworth-lpf5-1kHz.csv");
  const ProgramRun logRun =
      RunKestoPlotProcess({file, QStringLiteral("--csv"), QStringLiteral("-")});
  ASSERT_EQ(logRun.exitCode, 0) << logRun.err.toStdString();
  const QList<QStringList> logRows = CsvRows(logRun.out);
  // A fitted logarithmic axis gives one row per plot column. For 696 pixels that is columns 0 to
  // 696, so 697 data rows under the header.
  ASSERT_EQ(logRows.size(), 1 + 697);

  MessageBoxRecorder recorder;
  // The window's view, after the same file is loaded, provides the axis the tool's frequencies
  // must follow column by column.
  FormMain->LoadTransferFile(file);
  ASSERT_EQ(view().plotWidth, 696);
  for (int i = 0; i <= 696; ++i)
    ASSERT_EQ(logRows[i + 1][0], NumberToFileText(XToFreq(view(), i))) << i;

  const ProgramRun linearRun =
      RunKestoPlotProcess({file, QStringLiteral("--csv"), QStringLiteral("-"),
                           QStringLiteral("--linear"), QStringLiteral("--fmin"),
                           QStringLiteral("0"), QStringLiteral("--fmax"), QStringLiteral("6960")});
  ASSERT_EQ(linearRun.exitCode, 0) << linearRun.err.toStdString();
  const QList<QStringList> linearRows = CsvRows(linearRun.out);
  ASSERT_EQ(linearRows.size(), 1 + 697);
  // Every 58th column is checked. Since 58 × 12 = 696, the sample includes both ends, 0 and 6960
  // Hz.
  for (int i = 0; i <= 696; i += 58) EXPECT_EQ(linearRows[i + 1][0].toDouble(), 10.0 * i);
}

TEST_F(KestoPlotTest, ADataErrorKeepsTheRowsBeforeIt) {
  // A second-order all-pass with Q = 0 has no delay at 0 Hz: the drawing on a
  // logarithmic axis never gets there, the data row for 0 Hz does.
  const QString file = TestFile("kesto-plot", "allpass-with-q-zero.csv");
  const QString png = Output(QStringLiteral("allpass.png"));
  const ProgramRun run = RunKestoPlotProcess({file, QStringLiteral("-o"), png,
                                              QStringLiteral("--csv"), QStringLiteral("-"),
                                              QStringLiteral("--at"), QStringLiteral("100;0;1k")});
  // Exit 3 comes with two error lines: the division error for the file, then a note on standard
  // output saying how many data rows were written.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err, QStringLiteral("kesto-plot: ") + file +
                         QStringLiteral(": 0 による浮動小数点数除算.\n") +
                         QStringLiteral("kesto-plot: 標準出力: 計算が途中で終わりました。"
                                        "データを 1 行まで書きました\n"));
  const QList<QStringList> rows = CsvRows(run.out);
  // The rows stop at the failing 0 Hz row. Only the header and the 100 Hz row are kept, and 1 kHz
  // is never reached.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1][0], QStringLiteral("100"));
  // The picture is still written, because the drawing on the logarithmic axis never reaches 0 Hz.
  EXPECT_FALSE(ReadPicture(png).isNull());
}

TEST_F(KestoPlotTest, HelpIsJapaneseAndNamesEveryOptionAndExitCode) {
  const ProgramRun run = RunKestoPlotProcess({QStringLiteral("--help")});
  EXPECT_EQ(run.exitCode, 0);
  const QString help = QString::fromUtf8(run.out);
  EXPECT_TRUE(help.startsWith(QStringLiteral("使い方: kesto-plot")));
  // The padded digits "  0  " to "  5  " are the exit-code entries of the help, as the test name
  // says. Spaces around them keep them from matching digits elsewhere.
  for (const char* option : {"-o,",        "--csv",           "--at",     "--delay",
                             "--linear",   "--mode",          "total",    "cumulative",
                             "individual", "--select",        "--fmin",   "--fmax",
                             "--lmin",     "--lmax",          "--dmin",   "--dmax",
                             "--help",     "--version",       "--mask",   "--report",
                             "終了コード", "--time",          "--points", "--tmax",
                             "--poles",    "total_phase_deg", "  0  ",    "  1  ",
                             "  2  ",      "  3  ",           "  4  ",    "  5  "})
    EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
  // The short option must print exactly the same help.
  EXPECT_EQ(RunKestoPlotProcess({QStringLiteral("-h")}).out, run.out);
}

namespace {

// The lines of a --report: "name value", names of lower-case letters, digits
// and "_", every value a word or a number that reads back completely.
QList<std::pair<QString, QString>> ReportPairs(const QByteArray& text) {
  QList<std::pair<QString, QString>> pairs;
  // A report must end in a newline. Splitting then leaves only an empty last piece, which the loop
  // skips.
  EXPECT_TRUE(text.endsWith('\n'));
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split(' ');
    // A line that does not split into exactly two fields at single spaces is recorded as a failure
    // and dropped, so the remaining pairs can still be checked.
    EXPECT_EQ(fields.size(), 2) << line.toStdString();
    if (fields.size() != 2) continue;
    for (char c : fields[0])
      EXPECT_TRUE(std::islower(c) || std::isdigit(c) || c == '_') << line.toStdString();
    pairs.append({QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1])});
  }
  return pairs;
}

QString ReportValue(const QList<std::pair<QString, QString>>& pairs, const QString& name) {
  for (const auto& [n, v] : pairs)
    if (n == name) return v;
  return {};
}

}  // namespace

TEST(KestoPlotReport, ExitStatusSaysWhetherTheHeaderIsMet) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The example's own header: Ap and As are the attenuations at 1 kHz and
  // 2 kHz exactly (to the last digits, either side). Asking for 40 dB at
  // 2 kHz it falls short, and so it does asking for 4.4e-6 dB less in the
  // pass band; the equaliser's header asks for nothing.
  const QString met = Example("butterworth-lpf5-1kHz.csv");
  const QByteArray text = ReadBytes(met);
  // Each variant is the example's bytes with one header field replaced. The inequality check shows
  // the searched text was found, so the variant really differs.
  const auto changed = [&](const char* name, const char* from, const char* to) {
    QByteArray changedText = text;
    changedText.replace(from, to);
    EXPECT_NE(changedText, text);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(WriteBytes(path, changedText));
    return path;
  };
  // This asks for 40 dB at 2 kHz in place of the example's own stopband value, which the filter
  // does not reach.
  const QString notMet = changed("as40.csv", "30.1072386539177,2", "40,2");
  const QString apJustBelow =
      changed("ap-just-below.csv", ",3.01029995663981,", ",3.01029555663981,");
  const QString missing = Example("allpass-delay-equalizer-for-lpf5-1kHz.csv");
  const struct {
    QString file;
    int exit;
    const char* requirements;
    const char* verdict;
  } cases[] = {
      {met, 0, "stated", "yes"},
      {notMet, 5, "stated", "no"},
      {apJustBelow, 5, "stated", "no"},
      {missing, 5, "missing", "no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const ProgramRun run = RunKestoPlotProcess({c.file, QStringLiteral("--report")});
    // Exit 0 means every requirement is met. Exit 5 covers both a missed requirement and a header
    // that states none.
    EXPECT_EQ(run.exitCode, c.exit) << run.err.toStdString();
    const auto pairs = ReportPairs(run.out);
    ASSERT_FALSE(pairs.isEmpty());
    // The report always opens with the requirements line and closes with the verdict, whatever
    // lies between.
    EXPECT_EQ(pairs.front().first, QStringLiteral("requirements"));
    EXPECT_EQ(pairs.front().second, QLatin1String(c.requirements));
    EXPECT_EQ(pairs.back().first, QStringLiteral("met"));
    EXPECT_EQ(pairs.back().second, QLatin1String(c.verdict));
    for (const auto& [name, value] : pairs) {
      if (name == u"requirements" || name == u"met") continue;
      bool ok = false;
      // Every other value must read back as a number in full.
      value.toDouble(&ok);
      EXPECT_TRUE(ok) << name.toStdString() << " " << value.toStdString();
    }
    if (c.requirements == std::string("missing")) {
      EXPECT_TRUE(run.err.startsWith(QStringLiteral("kesto-plot: ") + c.file +
                                     QStringLiteral(": ヘッダに仕様")))
          << run.err.toStdString();
      // A header without requirements gives exactly one line of warning on standard error.
      EXPECT_EQ(run.err.count(u'\n'), 1);
    } else {
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
      EXPECT_NEAR(ReportValue(pairs, QStringLiteral("half_power_frequency_hz")).toDouble(), 1000,
                  1e-6);
      // The margins' signs agree with the verdict: a margin a few units of
      // the last digit below 0 counts as met and is printed as 0.
      const double pass = ReportValue(pairs, QStringLiteral("passband_margin_db")).toDouble();
      const double stop = ReportValue(pairs, QStringLiteral("stopband_margin_db")).toDouble();
      // The verdict must agree with the signs of both margins. The -4.4e-6 dB passband shortfall
      // is far larger than the last-digit tolerance, so it reads as not met.
      EXPECT_EQ(pass >= 0 && stop >= 0, c.verdict == std::string("yes")) << pass << " " << stop;
      if (c.file == apJustBelow) {
        EXPECT_NEAR(pass, -4.4e-6, 1e-9);
      }
    }
  }
  // Reports write no files: the folder holds only the two variants written by the lambda.
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files) ==
              (QStringList{QStringLiteral("ap-just-below.csv"), QStringLiteral("as40.csv")}));
}

TEST(KestoPlotReport, HeadroomOverTheRangeShownAndThePictureToo) {
  // The first stage, a first-order low-pass, peaks at the left end of the
  // frequency axis: the fitted one, or --fmin.
  QTemporaryDir folder;
  const QString file = Example("butterworth-lpf5-1kHz.csv");
  const QString png = folder.filePath(QStringLiteral("lpf.png"));
  // Without --fmin the axis is fitted, and the first stage's peak is reported at the fitted left
  // end, 100 Hz.
  const ProgramRun fitted = RunKestoPlotProcess({file, QStringLiteral("--report")});
  const ProgramRun typed =
      RunKestoPlotProcess({file, QStringLiteral("--report"), QStringLiteral("--fmin"),
                           QStringLiteral("20"), QStringLiteral("-o"), png});
  // --report and -o together still succeed, giving both the report and the picture.
  EXPECT_EQ(typed.exitCode, 0) << typed.err.toStdString();
  EXPECT_EQ(ReportValue(ReportPairs(fitted.out), QStringLiteral("stage_1_peak_frequency_hz")),
            QStringLiteral("100"));
  EXPECT_EQ(ReportValue(ReportPairs(typed.out), QStringLiteral("stage_1_peak_frequency_hz")),
            QStringLiteral("20"));
  EXPECT_FALSE(ReadPicture(png).isNull());
}

TEST_F(KestoPlotTest, InstallPutsTheProgramsTheMenuEntryAndTheExamplesInPlace) {
  const QString prefix = Output(QStringLiteral("prefix"));
  QProcess install;
  install.start(QStringLiteral(KESTO_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(KESTO_BINARY_DIR),
                 QStringLiteral("--prefix"), prefix});
  // The install is given two minutes. A timeout stops the test before the files are checked.
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  // These paths are relative to the temporary prefix, so the install is checked without touching
  // the system.
  for (const char* path : {"bin/kesto", "bin/kesto-plot", "share/applications/kesto.desktop",
                           "share/icons/hicolor/scalable/apps/kesto.svg",
                           "share/kesto/examples/butterworth-lpf5-1kHz.csv"})
    EXPECT_TRUE(QFile::exists(prefix + u'/' + QString::fromLatin1(path))) << path;

  QFile entry(prefix + QStringLiteral("/share/applications/kesto.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = entry.readAll().split('\n');
  // The entry must begin with its group header. The keys below are checked as whole lines anywhere
  // in the file.
  EXPECT_EQ(lines.front(), "[Desktop Entry]");
  // The file manager hands a CSV file to the window.
  for (const char* line :
       {"Type=Application", "Name=Kesto", "Exec=kesto %f", "Icon=kesto", "MimeType=text/csv;"})
    EXPECT_TRUE(lines.contains(line)) << line;

  QFile icon(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/kesto.svg"));
  ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
  EXPECT_TRUE(icon.readAll().contains("<svg"));

  // The installed tool draws an installed example.
  const QString png = Output(QStringLiteral("installed.png"));
  QProcess plot;
  // The installed binary runs on the installed copy of an example, so the install is checked as
  // complete without the build tree.
  plot.start(prefix + QStringLiteral("/bin/kesto-plot"),
             {prefix + QStringLiteral("/share/kesto/examples/notch-50Hz-q10.csv"),
              QStringLiteral("-o"), png});
  ASSERT_TRUE(plot.waitForFinished(60000));
  EXPECT_EQ(plot.exitCode(), 0);
  // Only the size is checked, 766 by 434, to show that a full picture was written.
  EXPECT_EQ(ReadPicture(png).size(), QSize(766, 434));
}

// --time writes the core's time response of every node; by default 2000
// rows over the default span.
TEST(KestoPlotTime, StepAndImpulseAsTheCoreComputesThem) {
  const QString file = Example("butterworth-lpf5-1kHz-delay-equalized.csv");
  const std::vector<PreparedStage> stages = PrepareStages(ReadTransferFile(file).filter.stages);
  ASSERT_EQ(stages.size(), 5u);
  for (const auto& [name, input] :
       {std::pair{"step", TimeInput::Step}, std::pair{"impulse", TimeInput::Impulse}}) {
    SCOPED_TRACE(name);
    const ProgramRun run = RunKestoPlotProcess(
        {file, QStringLiteral("--time"), QString::fromLatin1(name), QStringLiteral("--csv"),
         QStringLiteral("-"), QStringLiteral("--points"), QStringLiteral("101"),
         QStringLiteral("--tmax"), QStringLiteral("5m")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QStringList> rows = CsvRows(run.out);
    // 101 points give 101 data rows plus the header. The first column runs from 0 to the --tmax of
    // 5 ms.
    ASSERT_EQ(rows.size(), 102);
    EXPECT_EQ(rows[0].join(u','), QStringLiteral("time_s,total,node1,node2,node3,node4,node5"));
    // The core is called with the same input, point count and span. Every cell is compared as text
    // with NumberToFileText.
    const TimeResponse r = ComputeTimeResponse(stages, input, 101, 5e-3);
    for (int i = 0; i < 101; ++i) {
      ASSERT_EQ(rows[i + 1].size(), 7);
      EXPECT_EQ(rows[i + 1][0], NumberToFileText(r.times[i]));
      EXPECT_EQ(rows[i + 1][1], NumberToFileText(r.total[i]));
      for (int k = 0; k < 5; ++k) EXPECT_EQ(rows[i + 1][2 + k], NumberToFileText(r.nodes[k][i]));
    }
    // The last row's time is the --tmax of 5 ms exactly, written as "0.005".
    EXPECT_EQ(rows.back()[0], QStringLiteral("0.005"));
  }
  const ProgramRun byDefault = RunKestoPlotProcess(
      {file, QStringLiteral("--time=step"), QStringLiteral("--csv"), QStringLiteral("-")});
  ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
  const QList<QStringList> rows = CsvRows(byDefault.out);
  // With no --points or --tmax, the 2000 default points give 2001 rows.
  ASSERT_EQ(rows.size(), 2001);
  EXPECT_EQ(rows.back()[0], NumberToFileText(DefaultTimeSpan(stages)));
  // Settled: the last row is the DC gain, 1.
  EXPECT_NEAR(rows.back()[1].toDouble(), 1.0, 1e-6);
}

// --poles: "name value" lines, complex numbers "re+imj" as Python's
// complex() reads them, the core's values to the file's 15 digits.
TEST(KestoPlotTime, PolesAndZerosAsNameValueLines) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("f.csv"));
  Filter filter;
  // The three stages give a second-order stage with two poles, a stage with zeros at 2 kHz, and a
  // last stage expected to give a gain of 0 and no poles or zeros.
  filter.stages = {{3, 1.0, 200, 1.0, 0}, {6, 1.0, 1000, 2.0, 2000}, {0, 1.0, 1000, 1.0, 0}};
  ASSERT_TRUE(WriteBytes(file, TransferFileBytes(filter)));
  const ProgramRun run = RunKestoPlotProcess({file, QStringLiteral("--poles")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const auto complexText = [](std::complex<double> v) {
    // A real part equal to zero, negative zero included, is written as 0. '+' is added only before
    // a non-negative imaginary part, since a negative number's text carries its own '-'.
    return NumberToFileText(v.real() == 0 ? 0.0 : v.real()) + (v.imag() < 0 ? "" : "+") +
           NumberToFileText(v.imag()) + u'j';
  };
  QString expected;
  for (int k = 0; k < 3; ++k) {
    // The expected text is built stage by stage: gain, then poles, then zeros, each numbered from
    // 1.
    const StageZpk zpk = StagePolesZeros(PrepareStage(filter.stages[size_t(k)]));
    const QString stage = QStringLiteral("stage_%1_").arg(k + 1);
    expected += stage + QStringLiteral("gain ") + NumberToFileText(zpk.gain) + u'\n';
    for (size_t i = 0; i < zpk.poles.size(); ++i)
      expected += stage + QStringLiteral("pole_%1 ").arg(i + 1) + complexText(zpk.poles[i]) + u'\n';
    for (size_t i = 0; i < zpk.zeros.size(); ++i)
      expected += stage + QStringLiteral("zero_%1 ").arg(i + 1) + complexText(zpk.zeros[i]) + u'\n';
  }
  // The whole output must match, so the order and count of lines follow the core's results
  // exactly.
  EXPECT_EQ(QString::fromLatin1(run.out), expected);
  // The 2nd-order LPF at 200 Hz with Q = 1, and the TZF's zeros at 2 kHz.
  EXPECT_TRUE(run.out.startsWith("stage_1_gain 1579136.7041743"));
  // With Q = 1 the poles are -ω0/2 ≈ -628.32 and ±ω0·√(1 − 1/4) ≈ ±1088.28.
  EXPECT_TRUE(run.out.contains("stage_1_pole_1 -628.318530717959+1088.27961854053j\n"));
  EXPECT_TRUE(run.out.contains("stage_1_pole_2 -628.318530717959-1088.27961854053j\n"));
  // A zero at 2 kHz lies at 2π·2000 ≈ 12566.37 on the imaginary axis, with a real part of 0.
  EXPECT_TRUE(run.out.contains("stage_2_zero_1 0+12566.3706143592j\n"));
  // The output ends with the third stage's gain line, so that stage lists no poles or zeros.
  EXPECT_TRUE(run.out.endsWith("stage_3_gain 0\n"));
}
