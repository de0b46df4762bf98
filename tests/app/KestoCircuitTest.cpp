// kesto-circuit run as a process: its report, its files and its refusals,
// which leave every file as it was.

#include "app/ProgramRun.h"
#include "core/document/TransferFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

ProgramRun RunCircuit(const QStringList& arguments) {
  return RunProgram(QStringLiteral(KESTO_CIRCUIT_EXE), arguments);
}

QString Example(const char* name) { return QDir(KESTO_EXAMPLES_DIR).filePath(name); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The report's "name value" lines by name (the value is the rest of the line).
std::map<QString, QString> ReportOf(const QByteArray& out) {
  std::map<QString, QString> lines;
  for (const QString& line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype blank = line.indexOf(u' ');
    EXPECT_GT(blank, 0) << line.toStdString();
    lines[line.left(blank)] = line.mid(blank + 1);
  }
  return lines;
}

TEST(KestoCircuit, HelpIsJapanese) {
  const ProgramRun run = RunCircuit({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  const QString help = QString::fromUtf8(run.out);
  EXPECT_TRUE(help.contains(QStringLiteral("使い方: kesto-circuit")));
  for (const char* option : {"--r-series", "--topology", "--gbw", "--monte-carlo", "--netlist",
                             "--bom", "--schematic", "--as-built", "--spice", "--report"})
    EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
}

TEST(KestoCircuit, EveryExampleIsRealisedAndReported) {
  QTemporaryDir dir;
  for (const QString& name : QDir(KESTO_EXAMPLES_DIR).entryList({"*.csv"}, QDir::Files)) {
    SCOPED_TRACE(name.toStdString());
    const QString built = dir.filePath("built.csv");
    const QString bom = dir.filePath("bom.csv");
    const QString csv = dir.filePath("levels.csv");
    const QString svg = dir.filePath("schematic.svg");
    const ProgramRun run =
        RunCircuit({Example(name.toLatin1()), "--report", "--as-built", built, "--bom", bom,
                    "--csv", csv, "--at", "100;1k;10k", "--monte-carlo", "50", "--gbw", "10M",
                    "--schematic", svg, "--spice"});
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 5) << run.err.toStdString();
    const std::map<QString, QString> report = ReportOf(run.out);
    const Filter asBuilt = ReadTransferFile(built).filter;
    const Filter original = ReadTransferFile(Example(name.toLatin1())).filter;
    ASSERT_EQ(asBuilt.StageCount(), original.StageCount());
    EXPECT_EQ(asBuilt.header, original.header);
    for (int k = 1; k <= asBuilt.StageCount(); ++k) {
      const QString stage = QStringLiteral("stage_%1_").arg(k);
      EXPECT_TRUE(report.count(stage + "topology"));
      EXPECT_TRUE(report.count(stage + "parts"));
      EXPECT_TRUE(report.count(stage + "gbw_required_hz"));
      // The report's as-built values are the file's, to its 15 digits.
      EXPECT_NEAR(report.at(stage + "fo_hz").toDouble() / asBuilt.stages[k - 1].fo, 1.0, 1e-14);
      EXPECT_NEAR(report.at(stage + "h").toDouble() / asBuilt.stages[k - 1].h, 1.0, 1e-14);
    }
    EXPECT_EQ(report.at("yield_trials"), "50");
    // ngspice on the deck with the same op-amps agrees with the circuits.
    EXPECT_LT(report.at("spice_max_difference_db").toDouble(), 0.01);
    // The sheet names every part of the report.
    const QString sheet = QString::fromUtf8(ReadAll(svg));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<svg")));
    for (int k = 1; k <= asBuilt.StageCount(); ++k)
      for (const QString& part :
           report.at(QStringLiteral("stage_%1_parts").arg(k)).split(u' ', Qt::SkipEmptyParts))
        EXPECT_TRUE(
            sheet.contains(QStringLiteral(">") + part.section(u'=', 0, 0) + QStringLiteral("<")))
            << part.toStdString();
    EXPECT_EQ(run.exitCode == 0, report.at("met") == "yes");
    EXPECT_TRUE(
        QString::fromUtf8(run.out).endsWith(QStringLiteral("met ") + report.at("met") + '\n'));
    // One BOM row per distinct value; the counts add up to the parts listed.
    const QStringList rows = QString::fromUtf8(ReadAll(bom)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], "references,value,kind,series,tolerance,count");
    int counted = 0;
    for (qsizetype i = 1; i < rows.size(); ++i) counted += rows[i].section(u',', 5).toInt();
    int listed = 0;
    for (int k = 1; k <= asBuilt.StageCount(); ++k)
      listed += int(report.at(QStringLiteral("stage_%1_parts").arg(k)).count(u'='));
    EXPECT_EQ(counted, listed);
    const QStringList levels = QString::fromUtf8(ReadAll(csv)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(levels.size(), 4);
    EXPECT_EQ(levels[0],
              "frequency_hz,ideal_db,built_db,real_db,mc_min_db,mc_p5_db,mc_p95_db,mc_max_db");
  }
}

TEST(KestoCircuit, SameSeedSameReport) {
  const QStringList args = {Example("butterworth-bpf6-1kHz-200Hz.csv"),
                            "--report",
                            "--monte-carlo",
                            "300",
                            "--seed",
                            "42",
                            "--distribution",
                            "gauss"};
  const ProgramRun a = RunCircuit(args);
  const ProgramRun b = RunCircuit(args);
  EXPECT_EQ(a.out, b.out);
  EXPECT_TRUE(a.out.contains("yield "));
}

TEST(KestoCircuit, RefusalsWriteNothing) {
  QTemporaryDir dir;
  const QString kept = dir.filePath("kept.cir");
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("old\n");
  file.close();
  const QString headerOnly = dir.filePath("empty.csv");
  QFile empty(headerOnly);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write("Order,Rtype,Ftype,fo|fc,fb,n,Ap,As,Ws\nType,H,fo|fa,Q,fn\n2,1,1,1000,0,1,3,20,2\n");
  empty.close();
  const QString lpf = Example("butterworth-lpf5-1kHz.csv");
  const struct {
    QStringList args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{lpf, "--r-series", "E7"}, 2, "E6, E12"},
      {{lpf, "--c-series", "E13"}, 2, "E6, E12"},
      {{lpf, "--impedance", "50"}, 2, "100 から 1M"},
      {{lpf, "--tolerance", "R=-1%"}, 2, "R=1%,C=5%"},
      {{lpf, "--tolerance", "C=80%"}, 2, "R=1%,C=5%"},
      {{lpf, "--tolerance", "X=1%"}, 2, "R=1%,C=5%"},
      {{lpf, "--monte-carlo", "0"}, 2, "10000000"},
      {{lpf, "--monte-carlo", "20000000"}, 2, "10000000"},
      {{lpf, "--monte-carlo", "2.5"}, 2, "10000000"},
      {{lpf, "--distribution", "cauchy"}, 2, "uniform"},
      {{lpf, "--opamp", "lm741"}, 2, "ideal"},
      {{lpf, "--a0", "1e5"}, 2, "--gbw"},
      {{lpf, "--topology", "2=biquad"}, 2, "sallen-key"},
      {{lpf, "--topology", "9=mfb"}, 2, "段 9"},
      {{lpf, "--bogus"}, 2, "不明なオプション"},
      {{lpf, "--bom", lpf}, 2, "入力ファイル"},
      {{lpf, "--topology", "2=state-variable", "--topology", "3=rc"}, 1, "使えるのは sallen-key"},
      {{Example("notch-50Hz-q10.csv"), "--topology", "1=mfb"}, 1, "state-variable"},
      {{Example("notch-50Hz-q10.csv"), "--gbw", "1M"}, 1, "GBW"},
      {{dir.filePath("missing.csv")}, 1, ""},
      {{headerOnly}, 1, "段がありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const ProgramRun run = RunCircuit(c.args + QStringList{"--netlist", kept, "--report"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(ReadAll(kept), "old\n");
  }
}

TEST(KestoCircuit, AFailedWriteTakesBackTheOthers) {
  // The netlist is written first; the parts list cannot be: the netlist's
  // old content comes back, a new file goes again.
  QTemporaryDir dir;
  const QString kept = dir.filePath("kept.cir");
  const QString fresh = dir.filePath("fresh.svg");
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("old\n");
  file.close();
  const ProgramRun run =
      RunCircuit({Example("butterworth-lpf5-1kHz.csv"), "--netlist", kept, "--schematic", fresh,
                  "--bom", dir.filePath("no-such-folder/bom.csv")});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_TRUE(run.err.contains(QStringLiteral("no-such-folder"))) << run.err.toStdString();
  EXPECT_EQ(ReadAll(kept), "old\n");
  EXPECT_FALSE(QFile::exists(fresh));
}

TEST(KestoCircuit, NamedTopologiesAndExactParts) {
  // The Butterworth LPF's second-order stages by multiple feedback, exact
  // parts: every stage as designed, the report saying which invert.
  const ProgramRun run =
      RunCircuit({Example("butterworth-lpf5-1kHz.csv"), "--report", "--topology", "2=mfb",
                  "--topology", "3=state-variable", "--r-series", "exact", "--c-series", "exact"});
  const std::map<QString, QString> report = ReportOf(run.out);
  EXPECT_EQ(report.at("stage_2_topology"), "mfb");
  EXPECT_EQ(report.at("stage_2_inverting"), "yes");
  EXPECT_EQ(report.at("stage_3_topology"), "state-variable");
  EXPECT_EQ(report.at("stage_1_inverting"), "no");
  for (const char* error : {"stage_1_fo_error_percent", "stage_2_q_error_percent",
                            "stage_3_h_error_percent", "stage_3_fo_error_percent"})
    EXPECT_LT(std::abs(report.at(error).toDouble()), 1e-10) << error;
  // The design meets its header exactly at the edges: met, to the check's
  // tolerance.
  EXPECT_EQ(report.at("met"), "yes");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

}  // namespace
