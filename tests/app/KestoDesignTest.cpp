// kesto-design run as a process: the files it writes, its exit statuses and
// its refusals, which leave every file as it was.

#include "app/ProgramRun.h"
#include "app/design/DesignRun.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/TransferFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <iterator>

#include <cmath>

namespace {

// Every test in this file starts the tool through here, so the executable path comes from the
// KESTO_DESIGN_EXE macro in one place; the exitCode, out and err of the result are what the tests
// check.
ProgramRun RunDesign(const QStringList& arguments) {
  return RunProgram(QStringLiteral(KESTO_DESIGN_EXE), arguments);
}

// Splits only on single spaces and drops empty pieces, so quoting is not understood; callers
// append with << any argument that may hold a space, such as a temporary path.
QStringList Args(const char* text) {
  return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// An unreadable or missing file gives an empty array, the same as an empty file, which is why the
// refusal test checks for a fresh file with QFile::exists instead.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table the engine gives for a request, through the same glue the tool
// uses, to compare the tool's output with.
Filter Expected(const DesignHeader& header, const design::DesignRequest& request) {
  // A failed design is reported with the engine's message, but the test goes on and still builds a
  // table from the result.
  const design::DesignResult result = design::Design(request);
  EXPECT_TRUE(result.ok()) << result.message;
  return DesignedFilter(header, result);
}

// A stage's five fields in file order: Type, H, fo|fa, Q, fn.
std::array<double, 5> Fields(const Stage& s) { return {s.type, s.h, s.fo, s.q, s.fn}; }

// Each test gets its own temporary folder, removed when the fixture is destroyed, so output files
// never leak between tests.
class KestoDesignTest : public ::testing::Test {
 protected:
  // ASSERT stops the test here if the folder could not be made, so Path never points into a folder
  // that is not there.
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  // The name need not exist yet; the unwritable-output test passes a subfolder that is never
  // created.
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
  QTemporaryDir folder;
};

TEST_F(KestoDesignTest, WritesTheFileThatLoadsBackToTheDesign) {
  const QString path = Path("f.csv");
  // T-T with LPF is the elliptic approximation (see the request below); with -o the tool writes
  // only the file, so both streams must stay empty.
  const ProgramRun run =
      RunDesign(Args("--approx T-T --form LPF --f 1k --ap 0.5 --as 60 --order 5 -o") << path);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(run.err.isEmpty());

  const TransferFileContent loaded = ReadTransferFile(path);
  ASSERT_TRUE(loaded.ok);
  const Filter& filter = loaded.filter;
  // Header: Order 5, Rtype 4, Ftype 1, fc, fb 0, 3 stages, Ap, As, Ws not given.
  const FilterHeader& h = filter.header;
  const double header[] = {h.order, h.rtype, h.ftype, h.foFc, h.fb, double(filter.StageCount()),
                           h.ap,    h.as,    h.ws};
  // Exact equality is enough because every wanted value (0.5, 60, 1000 and the small integers) is
  // exactly representable as a double.
  const double want[] = {5, 4, 1, 1000, 0, 3, 0.5, 60, 0};
  for (std::size_t i = 0; i < std::size(want); ++i)
    EXPECT_EQ(header[i], want[i]) << "header field " << i;
  // The loop below indexes stages 0 to 2 directly, so a wrong count must stop the test here rather
  // than read past the end.
  ASSERT_EQ(filter.StageCount(), 3);

  // The stages: the reference sections of this elliptic filter, and the
  // engine's numbers to the 15 digits of the file.
  const double sections[][4] = {
      {1, 402.789, 0, 0}, {6, 735.403, 1.272734, 2847.078}, {6, 1016.555, 5.551352, 1852.260}};
  // The request mirrors the command line: T-T becomes Elliptic, "1k" becomes 1000, and --ap, --as
  // and --order carry over unchanged.
  design::DesignRequest request;
  request.approx = design::Approximation::Elliptic;
  request.f = 1000;
  request.ap = 0.5;
  request.as = 60;
  request.order = 5;
  // The seven values are the header fields listed above, in that order, without Order and the
  // stage count: Rtype 4, Ftype 1, fc 1000, fb 0, Ap 0.5, As 60, Ws 0.
  const Filter expected = Expected({4, 1, 1000, 0, 0.5, 60, 0}, request);
  ASSERT_EQ(expected.StageCount(), 3);
  for (int k = 0; k < 3; ++k) {
    const Stage& stage = filter.stages[k];
    EXPECT_EQ(stage.type, sections[k][0]);
    // The tolerances follow the reference table: three decimals for frequencies, six for Q.
    EXPECT_NEAR(stage.fo, sections[k][1], 1e-3);
    EXPECT_NEAR(stage.q, sections[k][2], 1e-6);
    EXPECT_NEAR(stage.fn, sections[k][3], 1e-3);
    const std::array<double, 5> got = Fields(stage);
    const std::array<double, 5> wanted = Fields(expected.stages[k]);
    for (std::size_t field = 0; field < got.size(); ++field) {
      // A relative bound of 1e-14: for fo = 735.403 it allows about 7.4e-12, inside the 15 digits
      // the file keeps; a field whose expected value is 0, such as fn of the first-order stage,
      // must match exactly because the bound is then 0.
      EXPECT_NEAR(got[field], wanted[field], 1e-14 * std::abs(wanted[field]));
    }
  }
  // Exactly the bytes Save writes for that table.
  EXPECT_EQ(ReadAll(path), TransferFileBytes(expected));
}

TEST_F(KestoDesignTest, StandardOutputNamesNumbersAndHeader) {
  // Each case pairs a command line with the header and request the tool should build from it; the
  // run's standard output must equal the bytes of the table designed from that pair.
  const struct {
    const char* arguments;
    DesignHeader header;
    design::DesignRequest request;
  } cases[] = {
      // No -o, letter case ignored, SI prefixes; Normalized LPF keeps code 6.
      {"--approx w-w --form \"Normalized LPF\" --f 2.2k --ap 3 --as 40 --ws 2",
       {1, 6, 2200, 0, 3, 40, 2},
       {design::Approximation::Butterworth, design::DesignForm::LowPass, 2200, 0, 3, 40, 2, 0}},
      // -o -, values after "=", fb kept for a band form.
      {"--approx=Bessel --form=BEF --f=50 --fb=10 --ap=1 --order=3 -o -",
       {5, 4, 50, 10, 1, 0, 0},
       {design::Approximation::Bessel, design::DesignForm::BandStop, 50, 10, 1, 0, 0, 3}},
      // fb given to a form without a bandwidth is stored as 0, as the editor does.
      {"--approx T-W --form HPF --f 100 --fb 30 --ap 1 --as 40 --ws 2 -o -",
       {2, 2, 100, 30, 1, 40, 2},
       {design::Approximation::Chebyshev, design::DesignForm::HighPass, 100, 30, 1, 40, 2, 0}},
  };
  for (const auto& c : cases) {
    // The one argument with a space is put together again.
    QStringList arguments;
    // A word is joined to the previous one while the previous starts with a quote and does not yet
    // end with one, so "\"Normalized" and "LPF\"" become one argument; a single word such as
    // "\"x\"" both starts and ends with a quote, so nothing is joined to it.
    for (const QString& word : QString::fromUtf8(c.arguments).split(u' ', Qt::SkipEmptyParts)) {
      if (!arguments.isEmpty() && arguments.last().startsWith(u'"') &&
          !arguments.last().endsWith(u'"'))
        arguments.last() += u' ' + word;
      else
        arguments.append(word);
    }
    // The quotes are stripped only after joining, because the joining test needs them.
    for (QString& argument : arguments) argument.remove(u'"');
    // The first case has no -o and the others use -o -, so in all three the table arrives on
    // standard output.
    const ProgramRun run = RunDesign(arguments);
    EXPECT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err.toStdString();
    EXPECT_EQ(run.out, TransferFileBytes(Expected(c.header, c.request))) << c.arguments;
  }
}

TEST_F(KestoDesignTest, RefusalsExitStatusesAndNothingWritten) {
  // Status 2 goes with arguments that cannot be parsed (an unreadable number, a missing, unknown
  // or incomplete option), status 1 with parsed requests that are refused; each message only has
  // to appear somewhere in standard error.
  const struct {
    const char* arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {"--approx Other --form LPF --f 1k --ap 1 --order 3", 1, "この振幅特性は設計できません"},
      {"--approx W-W --form Equalizer --f 1k --fb 100 --ap 1 --order 3", 1,
       "このフィルタ形式は設計できません"},
      {"--approx W-W --form LPF --f 0 --ap 1 --order 3", 1, "fo|fc"},
      {"--approx W-W --form BPF --f 1k --ap 1 --order 3", 1, "fb"},
      {"--approx W-W --form LPF --f 1k --ap -1 --order 3", 1, "Ap には"},
      {"--approx W-W --form LPF --f 1k --ap 1 --as 40", 1, "Ws"},
      {"--approx W-W --form LPF --f 1k --ap 1 --as 1 --ws 2", 1, "As には"},
      {"--approx W-T --form LPF --f 1k --ap 1 --order 4", 1, "As には"},
      {"--approx W-W --form LPF --f 1k --ap 1 --order 61", 1, "次数は 1 以上"},
      {"--approx W-W --form BEF --f 1k --fb 100 --ap 1 --order 31", 1, "次数は 1 以上"},
      {"--approx W-W --form LPF --f 1k --ap 1 --order 0", 1, "次数は 1 以上"},
      {"--approx Bessel --form LPF --f 1k --ap 1 --as 12 --ws 3", 1,
       "指定された次数の範囲(段数30以内)では仕様を満たせません"},
      // Stages the file's numbers cannot hold: no file either.
      {"--approx T-T --form LPF --f 1000 --ap 1 --as 40 --ws 1.000000000000001", 1,
       "段の Q が高すぎて、倍精度の数では特性を正しく再現できません (最大の Q: "},
      {"--approx W-W --form BPF --f 1 --fb 1e-15 --ap 1 --order 10", 1,
       "fo に対して fb が狭すぎて段の Q が高くなり、倍精度の数では特性を正しく再現できません "
       "(最大の Q: "},
      {"--approx W-W --form LPF --f 4.9e-324 --ap 1 --order 4", 1,
       "周波数や減衰量が倍精度の数で表せる範囲を外れるため設計できません"},
      {"--approx Bessel --form LPF --f 1000 --ap 1e308 --order 60", 1,
       "周波数や減衰量が倍精度の数で表せる範囲を外れるため設計できません"},
      {"--approx W-W --form LPF --f abc --ap 1 --order 3", 2, "--f: 数値として読めません"},
      {"--approx W-W --form LPF --f 1k --ap 1 --order 2.5", 2, "--order"},
      {"--approx W-W --form LPF --ap 1 --order 3", 2, "--f"},
      {"--approx W-W --form LPF --f 1k --order 3", 2, "--ap"},
      {"--form LPF --f 1k --ap 1 --order 3", 2, "--approx"},
      {"--approx Chebyshev --form LPF --f 1k --ap 1 --order 3", 2, "--approx"},
      {"--approx W-W --form LP --f 1k --ap 1 --order 3", 2, "--form"},
      {"--approx W-W --form LPF --f 1k --ap 1 --order 3 --colour", 2, "--colour"},
      {"--approx W-W --form LPF --f 1k --ap 1 --order", 2, "--order"},
  };
  // Each case is run against two outputs: an existing file whose bytes must survive, and a fresh
  // path that must not be created. Together they show that a refusal neither truncates nor creates
  // a file.
  const QString existing = Path("existing.csv");
  const QString fresh = Path("fresh.csv");
  for (const auto& c : cases) {
    // Removing the file first means a file left by one failing case is not blamed on the next case
    // too.
    QFile::remove(fresh);
    QFile file(existing);
    // The existing file is rewritten for every case, so each case starts from the same known
    // bytes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("old content\r\n");
    file.close();
    for (const QString& output : {existing, fresh}) {
      const ProgramRun run = RunDesign(Args(c.arguments) << QStringLiteral("-o") << output);
      EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
          << c.arguments << ": " << run.err.toStdString();
      // Standard output must stay empty as well, so no part of a table leaks there on a refusal.
      EXPECT_TRUE(run.out.isEmpty()) << c.arguments;
    }
    EXPECT_EQ(ReadAll(existing), QByteArray("old content\r\n")) << c.arguments;
    EXPECT_FALSE(QFile::exists(fresh)) << c.arguments;
  }
}

TEST_F(KestoDesignTest, AnUnwritableOutputExitsWithFour) {
  // The subfolder is never created inside the temporary folder, so the output cannot be opened;
  // status 4 is kept apart from the 1 and 2 of refusals.
  const ProgramRun run = RunDesign(Args("--approx W-W --form LPF --f 1k --ap 1 --order 3 -o")
                                   << Path("no-such-folder/f.csv"));
  EXPECT_EQ(run.exitCode, 4);
  // WriteErrorMessage is a shared constant; here it only needs to appear somewhere in standard
  // error.
  EXPECT_TRUE(run.err.contains(WriteErrorMessage));
}

TEST_F(KestoDesignTest, ReportShowsOrderStagesAndEdgeAttenuations) {
  const QString path = Path("f.csv");
  // There is no --order, so the tool picks the order from Ws = 1.5; the first line of the report
  // must show the order and stage count it chose, 6 in 3 stages.
  ProgramRun run = RunDesign(
      Args("--approx T-T --form LPF --f 1k --ap 0.5 --as 60 --ws 1.5 --report -o") << path);
  EXPECT_EQ(run.exitCode, 0);
  const QString report = QString::fromUtf8(run.out);
  EXPECT_TRUE(report.startsWith(QStringLiteral("次数: 6  段数: 3\n"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("2nd-Ord TZF")));
  // 0.500000 dB at the 1000 Hz edge is Ap to six decimals; at 1500 Hz only the prefix "61." is
  // matched, so any attenuation from 61 up to just below 62 dB passes, which is above As = 60.
  EXPECT_TRUE(report.contains(QStringLiteral("通過域端 1000 Hz の減衰量: 0.500000 dB")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("阻止域端 (Ws) 1500 Hz の減衰量: 61.")));
  EXPECT_TRUE(report.contains(QStringLiteral("等リプル阻止域の始まり")));
  // With -o, the report goes to standard output and the file is still written and loads back.
  EXPECT_TRUE(ReadTransferFile(path).ok);

  // With the file on standard output the report goes to standard error.
  run = RunDesign(Args("--approx W-W --form LPF --f 1k --ap 3 --order 2 --report"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.startsWith("Order,Rtype"));
  EXPECT_TRUE(run.err.contains(QStringLiteral("次数: 2")));
}

TEST_F(KestoDesignTest, HelpIsJapanese) {
  const ProgramRun run = RunDesign({QStringLiteral("--help")});
  EXPECT_EQ(run.exitCode, 0);
  const QString help = QString::fromUtf8(run.out);
  EXPECT_TRUE(help.startsWith(QStringLiteral("使い方: kesto-design")));
  EXPECT_TRUE(help.contains(QStringLiteral("終了コード")));
  // The printed help must equal DesignHelpText exactly after UTF-8 decoding, so the tool's text
  // and the function the tests call cannot drift apart.
  EXPECT_EQ(help, DesignHelpText());
}

// The worked example of the README: design, then draw with kesto-plot.
TEST_F(KestoDesignTest, DesignedFileDrawsWithKestoPlot) {
  const QString csv = Path("f.csv");
  const QString png = Path("f.png");
  const ProgramRun design =
      RunDesign(Args("--approx T-T --form BPF --f 10k --fb 2k --ap 0.5 --as 50 --ws 3 -o") << csv);
  // ASSERT stops the test here, so kesto-plot is never run on a file that was not written.
  ASSERT_EQ(design.exitCode, 0) << design.err.toStdString();
  const ProgramRun plot =
      RunProgram(QStringLiteral(KESTO_PLOT_EXE), {csv, QStringLiteral("-o"), png});
  EXPECT_EQ(plot.exitCode, 0) << plot.err.toStdString();
  EXPECT_TRUE(QFile::exists(png));
}

}  // namespace
