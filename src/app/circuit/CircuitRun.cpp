#include "app/circuit/CircuitRun.h"

#include "app/common/CommandLine.h"
#include "app/plot/PlotOptions.h"
#include "app/plot/ResponseCsv.h"
#include "core/check/Check.h"
#include "core/check/Requirements.h"
#include "core/circuit/Bom.h"
#include "core/circuit/MonteCarlo.h"
#include "core/circuit/Realise.h"
#include "core/circuit/Schematic.h"
#include "core/circuit/SpiceDeck.h"
#include "core/circuit/SpiceRun.h"
#include "core/document/StageTypes.h"
#include "core/document/TransferFile.h"
#include "core/io/SafeSave.h"
#include "core/response/Response.h"
#include "core/text/ErrorReport.h"
#include "core/text/NumberText.h"
#include "core/workspace/Workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <optional>

namespace {

using Complex = std::complex<double>;

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
QString FromStd(const std::string& text) { return QString::fromStdString(text); }

// What the command line asks for.
struct CircuitOptions {
  QString file;
  CircuitSettings circuit;
  std::map<int, QString> topologies;  // stage number -> name
  OpAmpModel opAmp;                   // ideal unless --gbw
  bool opAmpIdealNamed = false;
  std::optional<double> a0;
  Tolerances tolerances;
  int trials = 0;  // 0: no Monte Carlo
  std::uint64_t seed = 1;
  QString netlist, bom, schematic, asBuilt, csv;
  QList<double> at;
  bool spice = false;
  bool report = false;
  bool help = false;
  bool version = false;
};

bool TakesValue(const QString& name) {
  static const QStringList names = {"--r-series",    "--c-series",  "--impedance",    "--topology",
                                    "--opamp",       "--gbw",       "--a0",           "--tolerance",
                                    "--monte-carlo", "--seed",      "--distribution", "--netlist",
                                    "--bom",         "--schematic", "--as-built",     "--csv",
                                    "--at"};
  return names.contains(name);
}

bool IsFlag(const QString& name) {
  return name == u"--spice" || name == u"--report" || name == u"-h" || name == u"--help" ||
         name == u"--version";
}

// A number in the boxes' syntax (1k, 4.7u).
std::optional<double> Number(const QString& name, const QString& value, QString& error) {
  const double x = ParseEng(value);
  if (!std::isfinite(x)) {
    error = name + QStringLiteral(": 数値として読めません: ") + Quoted(value);
    return std::nullopt;
  }
  return x;
}

// "R=1%,C=5%": either or both, in percent, the "%" optional.
QString TakeTolerances(Tolerances& t, const QString& value) {
  const QString usage = QStringLiteral(
                            "--tolerance: R=1%,C=5% のように 0 以上 50% 以下で指定して"
                            "ください: ") +
                        Quoted(value);
  const QStringList items = value.split(u',');
  for (const QString& item : items) {
    const qsizetype equals = item.indexOf(u'=');
    if (equals < 0) return usage;
    const QString key = item.left(equals).trimmed().toUpper();
    QString number = item.mid(equals + 1).trimmed();
    if (number.endsWith(u'%')) number.chop(1);
    const double percent = ParseEng(number);
    if (!(percent >= 0.0 && percent <= 50.0)) return usage;
    if (key == u"R")
      t.resistor = percent / 100.0;
    else if (key == u"C")
      t.capacitor = percent / 100.0;
    else
      return usage;
  }
  return {};
}

QString TakeValue(CircuitOptions& o, const QString& name, const QString& value) {
  QString error;
  const auto series = [&](PartSeries& into) {
    const std::optional<PartSeries> s = PartSeriesOfText(value.toStdString());
    if (!s)
      return name +
             QStringLiteral(
                 ": E6, E12, E24, E48, E96, E192, exact のどれかを指定して"
                 "ください: ") +
             Quoted(value);
    into = *s;
    return QString();
  };
  if (name == u"--r-series") return series(o.circuit.resistors);
  if (name == u"--c-series") return series(o.circuit.capacitors);
  if (name == u"--topology") {
    const qsizetype equals = value.indexOf(u'=');
    bool ok = false;
    const int k = equals > 0 ? value.left(equals).toInt(&ok) : 0;
    if (!ok || k < 1 || k > MaxStages)
      return name +
             QStringLiteral(
                 ": 段の番号 (1 から 30) と回路の名前を K=名前 の形で指定して"
                 "ください: ") +
             Quoted(value);
    const QString id = value.mid(equals + 1);
    bool known = false;
    for (const Topology& t : Topologies())
      known |= QString::fromLatin1(t.id.data(), qsizetype(t.id.size())) == id;
    if (!known)
      return name +
             QStringLiteral(
                 ": 回路の名前は rc、allpass、sallen-key、mfb、state-variable の"
                 "どれかです: ") +
             Quoted(value);
    o.topologies[k] = id;
    return {};
  }
  if (name == u"--opamp") {
    if (value.compare(u"ideal", Qt::CaseInsensitive) != 0)
      return name +
             QStringLiteral(
                 ": ideal を指定してください (実際のオペアンプは --gbw と --a0 で"
                 "指定します): ") +
             Quoted(value);
    o.opAmpIdealNamed = true;
    return {};
  }
  if (name == u"--tolerance") return TakeTolerances(o.tolerances, value);
  if (name == u"--distribution") {
    if (value.compare(u"uniform", Qt::CaseInsensitive) == 0)
      o.tolerances.distribution = Distribution::Uniform;
    else if (value.compare(u"gauss", Qt::CaseInsensitive) == 0)
      o.tolerances.distribution = Distribution::Gauss;
    else
      return name + QStringLiteral(": uniform か gauss を指定してください: ") + Quoted(value);
    return {};
  }
  if (name == u"--seed") {
    bool ok = false;
    const qulonglong seed = value.toULongLong(&ok, 10);
    if (!ok) return name + QStringLiteral(": 0 以上の整数を指定してください: ") + Quoted(value);
    o.seed = seed;
    return {};
  }
  if (name == u"--at") {
    const QList<double> frequencies = ParseFrequencyList(value, error);
    if (!error.isEmpty()) return error;
    for (const double f : frequencies)
      if (!(f > 0.0 && std::isfinite(f)))
        return name + QStringLiteral(": 周波数は 0 より大きい数で指定してください: ") +
               Quoted(value);
    o.at += frequencies;
    return {};
  }
  QString* path = name == u"--netlist"     ? &o.netlist
                  : name == u"--bom"       ? &o.bom
                  : name == u"--schematic" ? &o.schematic
                  : name == u"--as-built"  ? &o.asBuilt
                  : name == u"--csv"       ? &o.csv
                                           : nullptr;
  if (path != nullptr) {
    if (value.isEmpty() || value == u"-")
      return name + QStringLiteral(": 出力ファイル名を指定してください");
    *path = value;
    return {};
  }
  const std::optional<double> x = Number(name, value, error);
  if (!x) return error;
  if (name == u"--impedance") {
    if (!(*x >= MinImpedance && *x <= MaxImpedance))
      return name + QStringLiteral(": 100 から 1M (Ω) の間で指定してください: ") + Quoted(value);
    o.circuit.impedance = *x;
  } else if (name == u"--gbw") {
    if (!(*x > 0.0))
      return name + QStringLiteral(": 0 より大きい周波数を指定してください: ") + Quoted(value);
    o.opAmp.ideal = false;
    o.opAmp.gbwHz = *x;
  } else if (name == u"--a0") {
    if (!(*x >= 1.0))
      return name + QStringLiteral(": 1 以上の利得を指定してください: ") + Quoted(value);
    o.a0 = *x;
  } else if (name == u"--monte-carlo") {
    if (!(*x >= 1.0 && *x <= MaxTrials && *x == std::floor(*x)))
      return name + QStringLiteral(": 試行回数は 1 から 10000000 までの整数で指定してください: ") +
             Quoted(value);
    o.trials = int(*x);
  }
  return {};
}

struct ParsedCircuitOptions {
  CircuitOptions options;
  QString error;
};

bool IsFilePath(const QString& path) { return !path.isEmpty(); }

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a);
  const QFileInfo fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

ParsedCircuitOptions ParseCircuitOptions(const QStringList& arguments) {
  ParsedCircuitOptions result;
  CircuitOptions& o = result.options;
  QString& error = result.error;
  const auto fail = [&error](const QString& text) {
    if (error.isEmpty()) error = text;
  };
  const OptionSet set{
      IsFlag, TakesValue,
      [&o](const QString& name) {
        if (name == u"--spice")
          o.spice = true;
        else if (name == u"--report")
          o.report = true;
        else if (name == u"--version")
          o.version = true;
        else
          o.help = true;
      },
      [&o](const QString& name, const QString& value) { return TakeValue(o, name, value); },
      QStringLiteral("不明なオプションです: ")};
  fail(TakeArguments(arguments, set, o.file));
  if (o.help || o.version) return result;
  if (o.file.isEmpty()) fail(QStringLiteral("伝達関数ファイルが指定されていません"));
  if (o.opAmpIdealNamed && !o.opAmp.ideal)
    fail(QStringLiteral("--opamp ideal と --gbw は一緒に指定できません"));
  if (o.a0 && o.opAmp.ideal) fail(QStringLiteral("--a0 は --gbw と一緒に指定してください"));
  if (o.a0) o.opAmp.a0 = *o.a0;
  const std::pair<const char*, const QString*> outputs[] = {{"--netlist", &o.netlist},
                                                            {"--bom", &o.bom},
                                                            {"--schematic", &o.schematic},
                                                            {"--as-built", &o.asBuilt},
                                                            {"--csv", &o.csv}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const QString& path = *outputs[i].second;
    if (!IsFilePath(path)) continue;
    if (!o.file.isEmpty() && SameFile(path, o.file))
      fail(QString::fromLatin1(outputs[i].first) +
           QStringLiteral(": 入力ファイルには書き込みません: ") + path);
    for (std::size_t j = 0; j < i; ++j)
      if (IsFilePath(*outputs[j].second) && SameFile(path, *outputs[j].second))
        fail(QString::fromLatin1(outputs[j].first) + QStringLiteral(" と ") +
             QString::fromLatin1(outputs[i].first) +
             QStringLiteral(" に同じファイルは指定できません: ") + path);
  }
  return result;
}

std::string Num(double value) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

double ErrorPercent(double built, double ideal) { return (built / ideal - 1.0) * 100.0; }

// The total level in dB of a cascade response.
double Db(Complex h) { return 20.0 * std::log10(std::abs(h)); }

void Message(QIODevice& err, const QString& text) {
  err.write((QStringLiteral("kesto-circuit: ") + text + u'\n').toUtf8());
}

// Writes every output or none: each is saved safely; when one fails, those
// already written are put back as they were (or removed where they were new).
bool WriteAll(const std::vector<std::pair<QString, QByteArray>>& files, QIODevice& err) {
  std::vector<std::optional<QByteArray>> before;
  for (const auto& [path, bytes] : files) {
    QFile old(path);
    if (QFileInfo(path).isFile() && old.open(QIODevice::ReadOnly))
      before.emplace_back(old.readAll());
    else
      before.emplace_back();
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (SaveFileSafely(files[i].first, files[i].second)) continue;
    Message(err, files[i].first + QStringLiteral(": ") + WriteErrorMessage);
    for (std::size_t j = 0; j < i; ++j) {
      if (before[j])
        SaveFileSafely(files[j].first, *before[j]);
      else
        QFile::remove(files[j].first);
    }
    return false;
  }
  return true;
}

}  // namespace

int RunKestoCircuit(const QStringList& arguments, QIODevice& out, QIODevice& err) {
  const ParsedCircuitOptions parsed = ParseCircuitOptions(arguments);
  const CircuitOptions& o = parsed.options;
  if (!parsed.error.isEmpty()) {
    Message(err, parsed.error);
    Message(err, QStringLiteral("使い方は kesto-circuit --help で表示されます"));
    return CircuitExitUsage;
  }
  if (o.help) {
    out.write(CircuitHelpText().toUtf8());
    return CircuitExitOk;
  }
  if (o.version) {
    out.write(QStringLiteral("kesto-circuit %1.%2\n")
                  .arg(KESTO_VERSION_MAJOR)
                  .arg(KESTO_VERSION_MINOR, 2, 10, QLatin1Char('0'))
                  .toUtf8());
    return CircuitExitOk;
  }

  // The load as the window does it, for the filter and the range its graph
  // shows.
  const QString& path = o.file;
  Workspace workspace;
  workspace.graphMessage = [&](const QString& text) {
    Message(err, path + QStringLiteral(": ") + text);
  };
  const LoadResult loaded = workspace.Load(path);
  if (loaded.outcome == LoadOutcome::NoPath || loaded.outcome == LoadOutcome::Unreadable) {
    Message(err, path + QStringLiteral(": ") + FileNotFoundMessage);
    return CircuitExitInput;
  }
  if (loaded.tooManyStages) {
    Message(err, path + QStringLiteral(": ") + TooManyStagesMessage);
    return CircuitExitInput;
  }
  const Filter& filter = workspace.filter;
  if (filter.stages.empty()) {
    Message(err, path + QStringLiteral(": 段がありません。回路にするものがありません"));
    return CircuitExitInput;
  }
  for (const auto& [k, name] : o.topologies) {
    if (k > filter.StageCount()) {
      Message(err, QStringLiteral("--topology: 段 %1 はありません (段数 %2)")
                       .arg(k)
                       .arg(filter.StageCount()));
      return CircuitExitUsage;
    }
  }
  double fmin = workspace.graph.view.freqStart;
  double fmax = workspace.graph.view.freqEnd;
  if (!(fmin > 0.0 && fmax > fmin && std::isfinite(fmax))) {
    // A linear axis from 0 Hz: the decades below its end.
    fmax = std::isfinite(fmax) && fmax > 0.0 ? fmax : 1e5;
    fmin = fmax / 1e4;
  }

  // Every stage realised, or the reasons why not.
  std::vector<StageCircuit> circuits;
  bool refused = false;
  for (int k = 1; k <= filter.StageCount(); ++k) {
    const Stage& stage = filter.stages[std::size_t(k - 1)];
    const Topology* topology = nullptr;
    if (const auto named = o.topologies.find(k); named != o.topologies.end()) {
      const int code = StageCodeOf(std::isfinite(stage.type) ? stage.type : 0.0);
      topology = FindTopology(named->second.toStdString(), code);
      if (topology == nullptr) {
        const StageTypeInfo* info = FindStageType(code);
        Message(err, QStringLiteral("--topology: 段 %1 (%2) に %3 は使えません。使えるのは %4 です")
                         .arg(k)
                         .arg(info != nullptr ? FromStd(std::string(info->text))
                                              : QStringLiteral("形式なし"))
                         .arg(Quoted(named->second))
                         .arg(FromStd(TopologyNames(code))));
        refused = true;
        continue;
      }
    }
    StageRealisation made = RealiseStage(stage, topology, o.circuit);
    if (!made.ok()) {
      Message(err, QStringLiteral("段 %1: ").arg(k) + FromStd(made.error));
      refused = true;
      continue;
    }
    circuits.push_back(made.circuit);
  }
  if (refused) return CircuitExitInput;

  const CascadeNet cascade = BuildCascade(circuits);
  Filter built = filter;
  built.stages = BuiltStages(circuits);
  const std::optional<Requirements> requirements = RequirementsOf(filter.header);

  // A circuit that the op-amp cannot hold within GbwAccuracyDb of its ideal
  // response is not the stage: refused, as a circuit that cannot realise it.
  // The GBW each stage needs.
  std::vector<double> gbwNeeded;
  if (!o.opAmp.ideal || o.report)
    for (const StageCircuit& c : circuits) gbwNeeded.push_back(GbwRequired(c, fmin, fmax));
  if (!o.opAmp.ideal) {
    for (std::size_t k = 0; k < circuits.size(); ++k) {
      if (gbwNeeded[k] > o.opAmp.gbwHz) {
        Message(err,
                QStringLiteral("段 %1: この回路 (%2) には GBW %3 Hz 以上のオペアンプが必要です "
                               "(--gbw %4)。速いオペアンプか、ほかの回路を使ってください")
                    .arg(k + 1)
                    .arg(FromStd(std::string(circuits[k].topology->id)))
                    .arg(FromStd(Num(gbwNeeded[k])))
                    .arg(FromStd(Num(o.opAmp.gbwHz))));
        refused = true;
      }
    }
    if (refused) return CircuitExitInput;
  }

  std::optional<MonteCarloResult> monteCarlo;
  QList<double> csvFrequencies;
  if (!o.csv.isEmpty()) {
    try {
      csvFrequencies = o.at.isEmpty() ? PlotColumnFrequencies(workspace.graph.view) : o.at;
    } catch (const std::exception& error) {
      Message(err, path + QStringLiteral(": ") + ErrorReportText(QString::fromUtf8(error.what())));
      return CircuitExitInput;
    }
  }
  if (o.trials > 0) {
    MonteCarloSettings settings;
    settings.trials = o.trials;
    settings.seed = o.seed;
    settings.tolerances = o.tolerances;
    settings.opAmp = o.opAmp;
    const std::vector<double> fs(csvFrequencies.begin(), csvFrequencies.end());
    monteCarlo = RunMonteCarlo(circuits, requirements ? &*requirements : nullptr, settings, fs);
  }

  std::vector<std::pair<QString, QByteArray>> files;
  const std::string title = "Kesto: " + QFileInfo(path).fileName().toStdString();
  if (!o.netlist.isEmpty())
    files.emplace_back(
        o.netlist, QByteArray::fromStdString(SpiceDeck(cascade.net, o.opAmp, title, fmin, fmax, 100,
                                                       cascade.stageOutputs.back())));
  if (!o.bom.isEmpty())
    files.emplace_back(o.bom, QByteArray::fromStdString(
                                  BillOfMaterials(circuits, cascade, o.circuit, o.tolerances)));
  if (!o.schematic.isEmpty())
    files.emplace_back(o.schematic, QByteArray::fromStdString(CascadeSchematicSvg(circuits)));
  if (!o.asBuilt.isEmpty()) files.emplace_back(o.asBuilt, TransferFileBytes(built));
  if (!o.csv.isEmpty()) {
    std::string csv = "frequency_hz,ideal_db,built_db,real_db";
    if (monteCarlo) csv += ",mc_min_db,mc_p5_db,mc_p95_db,mc_max_db";
    csv += '\n';
    const std::vector<PreparedStage> ideal = PrepareStages(filter.stages);
    for (qsizetype i = 0; i < csvFrequencies.size(); ++i) {
      const double f = csvFrequencies[i];
      Complex builtH = 1.0;
      Complex realH = 1.0;
      const Complex e = InverseGain(o.opAmp, f);
      for (const StageCircuit& c : circuits) {
        builtH *= StageResponseWith(c, f, 0.0);
        realH *= StageResponseWith(c, f, e);
      }
      csv += Num(f) + ',' + Num(CascadeSum(ideal, f, true)) + ',' + Num(Db(builtH)) + ',' +
             Num(Db(realH));
      if (monteCarlo) {
        const Envelope& env = monteCarlo->envelope;
        const std::size_t j = std::size_t(i);
        csv += ',' + Num(env.minDb[j]) + ',' + Num(env.p5Db[j]) + ',' + Num(env.p95Db[j]) + ',' +
               Num(env.maxDb[j]);
      }
      csv += '\n';
    }
    files.emplace_back(o.csv, QByteArray::fromStdString(csv));
  }

  // The deck in ngspice's library: its level at `out` against the circuits'
  // own with the same op-amps, wherever that is above -100 dB.
  std::optional<double> spiceDifference;
  if (o.spice) {
    const SpiceAc ac = RunSpiceAc(
        SpiceDeck(cascade.net, o.opAmp, title, fmin, fmax, 100, cascade.stageOutputs.back()),
        {"out"});
    if (!ac.ok()) {
      Message(err, QStringLiteral("ngspice で確認できませんでした: ") + FromStd(ac.error));
      return CircuitExitInput;
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < ac.frequencies.size(); ++i) {
      const double f = ac.frequencies[i];
      const Complex e = InverseGain(o.opAmp, f);
      Complex h = 1.0;
      for (const StageCircuit& c : circuits) h *= StageResponseWith(c, f, e);
      if (!(Db(h) > -100.0)) continue;
      largest = std::max(largest, std::abs(Db(ac.voltages[0][i]) - Db(h)));
    }
    spiceDifference = largest;
  }

  int status = CircuitExitOk;
  std::string report;
  if (o.report) {
    const auto line = [&report](const std::string& name, const std::string& value) {
      report += name + ' ' + value + '\n';
    };
    for (std::size_t k = 0; k < circuits.size(); ++k) {
      const StageCircuit& c = circuits[k];
      const StageTypeInfo* info = FindStageType(c.code);
      const std::string stage = "stage_" + std::to_string(k + 1) + '_';
      const Stage& b = c.built.stage;
      const Stage& i = c.ideal;
      line(stage + "topology", std::string(c.topology->id));
      line(stage + "inverting", Inverting(c) ? "yes" : "no");
      std::string parts;
      for (std::size_t j = 0; j < c.topology->parts.size(); ++j) {
        if (!Fitted(c.values[j])) continue;
        if (!parts.empty()) parts += ' ';
        parts += cascade.references[k][j] + '=' + PartValueText(c.values[j]);
      }
      line(stage + "parts", parts);
      line(stage + "fo_hz", Num(b.fo));
      if (info->usesQ) line(stage + "q", Num(b.q));
      line(stage + "h", Num(b.h));
      if (info->usesFn) line(stage + "fn_hz", Num(b.fn));
      line(stage + "fo_error_percent", Num(ErrorPercent(b.fo, i.fo)));
      if (info->usesQ) line(stage + "q_error_percent", Num(ErrorPercent(b.q, i.q)));
      line(stage + "h_error_percent", Num(ErrorPercent(b.h, std::abs(i.h))));
      if (info->usesFn) line(stage + "fn_error_percent", Num(ErrorPercent(b.fn, i.fn)));
      // An all-pass whose rounded zeros are not the mirror of its poles: the
      // as-built file keeps its poles and gain, the circuit ripples a little.
      if (c.built.mismatch > 0.0)
        line(stage + "zero_mismatch_percent", Num(c.built.mismatch * 100.0));
      // How the as-built values move with each part: (x / y) dy/dx.
      for (const PartSensitivity& p : Sensitivities(c)) {
        std::string text = "fo=" + Num(p.fo);
        if (info->usesQ) text += " q=" + Num(p.q);
        if (info->usesFn) text += " fn=" + Num(p.fn);
        text += " h=" + Num(p.h);
        line(stage + "sensitivity_" + cascade.references[k][std::size_t(p.slot)], text);
      }
      line(stage + "gbw_required_hz", Num(gbwNeeded[k]));
      line(stage + "gbw_rule_hz", Num(GbwRuleOfThumb(i)));
    }
    bool met = false;
    try {
      const CheckReport check = CheckFilter(built, fmin, fmax);
      if (check.stated) {
        line("passband_margin_db", Num(check.passMarginDb));
        line("stopband_margin_db", Num(check.stopMarginDb));
      }
      met = check.met;
      if (!check.stated)
        Message(err,
                path + QStringLiteral(": ヘッダに仕様（形式・周波数・Ap・As・Ws）が揃っていない"
                                      "ため、満たすかどうかは判定できません"));
    } catch (const std::exception& error) {
      Message(err, path + QStringLiteral(": ") + ErrorReportText(QString::fromUtf8(error.what())));
    }
    if (monteCarlo) {
      // Without stated requirements there is nothing to meet: the trials
      // only give the envelope.
      line("yield_trials", std::to_string(monteCarlo->trials));
      if (requirements) {
        line("yield", Num(monteCarlo->Yield()));
        std::string costs;
        for (std::size_t n = 0; n < monteCarlo->costs.size() && n < 5; ++n) {
          const PartCost& p = monteCarlo->costs[n];
          if (!costs.empty()) costs += ' ';
          costs +=
              cascade.references[std::size_t(p.stage)][std::size_t(p.slot)] + '=' + Num(p.yield);
        }
        if (!costs.empty()) line("yield_costliest_parts", costs);
      }
    }
    if (spiceDifference) line("spice_max_difference_db", Num(*spiceDifference));
    line("met", met ? "yes" : "no");
    if (!met) status = CircuitExitNotMet;
  }

  if (spiceDifference && !o.report)
    Message(err,
            QStringLiteral("ngspice で確認: 最大の差 %1 dB").arg(FromStd(Num(*spiceDifference))));
  if (!WriteAll(files, err)) return CircuitExitWrite;
  if (!report.empty() && out.write(report.data(), qint64(report.size())) != qint64(report.size())) {
    Message(err, QStringLiteral("標準出力: ") + WriteErrorMessage);
    return CircuitExitWrite;
  }
  return status;
}

QString CircuitHelpText() {
  return QStringLiteral(
      "使い方: kesto-circuit ファイル.csv [オプション]\n"
      "\n"
      "伝達関数ファイルの各段をオペアンプ回路にし、標準の部品値に丸めて、\n"
      "できあがった (as-built) フィルタをヘッダの仕様と照らします。\n"
      "入力ファイルには書き込みません。\n"
      "\n"
      "部品:\n"
      "      --r-series 系列     抵抗の系列: E6、E12、E24、E48、E96、E192、exact (既定 E96)\n"
      "      --c-series 系列     コンデンサの系列 (既定 E12)。exact は計算値のまま\n"
      "      --impedance 抵抗    回路の抵抗の目安 (100 から 1M、既定 10k)\n"
      "      --topology K=名前   段 K の回路 (繰り返し指定できます):\n"
      "                          rc (1 次 LPF/HPF)、allpass (1 次 APF)、\n"
      "                          sallen-key (2 次 LPF/HPF)、mfb (2 次 LPF/HPF/BPF、反転)、\n"
      "                          state-variable (2 次 LPF/HPF/BPF/TZF/APF)\n"
      "                          省略すると段の Q と利得から選びます\n"
      "\n"
      "オペアンプ:\n"
      "      --opamp ideal       理想オペアンプ (既定)\n"
      "      --gbw 周波数        一次遅れのオペアンプの利得帯域幅積 GBW (Hz)。どれかの段が\n"
      "                          表示範囲で理想の応答から 0.1 dB 以上ずれるほど遅いときは\n"
      "                          回路にしません\n"
      "      --a0 利得           その直流開ループ利得 (既定 100000)\n"
      "\n"
      "許容差と歩留まり:\n"
      "      --tolerance R=1%,C=5%  部品の許容差 (既定 R=1%,C=5%、50% まで)\n"
      "      --monte-carlo N        モンテカルロ法の試行回数 (1 から 10000000)\n"
      "      --seed S               乱数の種 (既定 1)\n"
      "      --distribution 分布    uniform (許容差内で一様、既定) か gauss (σ = 許容差/3)\n"
      "\n"
      "出力 (すべて計算できてから書きます。失敗したときはどれも書かず、既にあるファイルも\n"
      "そのままです):\n"
      "      --netlist F.cir     ngspice で実行できる SPICE ネットリスト\n"
      "      --bom F.csv         部品表 (references,value,kind,series,tolerance,count)\n"
      "      --schematic F.svg   全段の回路図\n"
      "      --as-built F.csv    部品値から求めた段の伝達関数ファイル\n"
      "      --csv F.csv         周波数ごとの理想・as-built・オペアンプ込みのレベル (dB)、\n"
      "                          モンテカルロ法のときはその最小、5%、95%、最大\n"
      "      --at 周波数リスト   --csv の周波数 (\";\" 区切り)。省略するとグラフの列\n"
      "      --spice             ngspice で回路を解き、Kesto の計算との最大の差を表示する\n"
      "      --report            段ごとの回路・部品・as-built の値と誤差・必要な GBW、\n"
      "                          as-built のマージン、歩留まりを \"名前 値\" の行で表示する\n"
      "\n"
      "反転増幅の段 (mfb、state-variable の BPF/TZF/APF) は利得を大きさで扱います。\n"
      "\n"
      "その他:\n"
      "  -h, --help             この説明を表示する\n"
      "      --version          版を表示する\n"
      "\n"
      "終了コード:\n"
      "  0  成功\n"
      "  1  入力の誤り: ファイルがない、読めない、段がない、回路にできない段や回路の選択、\n"
      "     オペアンプの GBW が足りない\n"
      "  2  使い方の誤り: 不明なオプション、使えない値、入力ファイルへの出力\n"
      "  4  出力ファイルを書けない\n"
      "  5  --report: as-built のフィルタが仕様を満たさない、または仕様がない\n");
}
