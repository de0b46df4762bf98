#include "app/design/DesignRun.h"

#include "app/common/CommandLine.h"

#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/Codes.h"
#include "core/document/StageTypes.h"
#include "core/document/TransferFile.h"
#include "core/text/NumberText.h"

#include <QIODevice>
#include <QString>

#include <cmath>
#include <optional>

namespace {

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

// What the command line asks for.
struct DesignOptions {
  std::optional<QString> approx;
  std::optional<QString> form;
  std::optional<double> f;
  double fb = 0.0;
  std::optional<double> ap;
  double as = 0.0;
  double ws = 0.0;
  int order = 0;  // 0: the smallest that meets As at Ws
  QString output = QStringLiteral("-");
  bool report = false;
  bool help = false;
  bool version = false;
};

bool TakesValue(const QString& name) {
  return name == u"--approx" || name == u"--form" || name == u"--f" || name == u"--fb" ||
         name == u"--ap" || name == u"--as" || name == u"--ws" || name == u"--order" ||
         name == u"-o" || name == u"--output";
}

bool IsFlag(const QString& name) {
  return name == u"--report" || name == u"-h" || name == u"--help" || name == u"--version";
}

// A number in the boxes' syntax; the error text names the option.
std::optional<double> Number(const QString& name, const QString& value, QString& error) {
  const double x = ParseEng(value);
  if (std::isnan(x)) {
    error = name + QStringLiteral(": ") +
            FromStd(design::DesignErrorMessage(design::DesignErrorKind::UnreadableNumber)) +
            QStringLiteral(": ") + Quoted(value);
    return std::nullopt;
  }
  return x;
}

// Applies one option with its value; returns the error text, empty when the
// value is usable.
QString TakeValue(DesignOptions& options, const QString& name, const QString& value) {
  QString error;
  if (name == u"--approx") {
    options.approx = value;
  } else if (name == u"--form") {
    options.form = value;
  } else if (name == u"-o" || name == u"--output") {
    if (value.isEmpty()) return name + QStringLiteral(": 出力ファイル名が空です");
    options.output = value;
  } else if (const std::optional<double> x = Number(name, value, error)) {
    if (name == u"--f") {
      options.f = *x;
    } else if (name == u"--fb") {
      options.fb = *x;
    } else if (name == u"--ap") {
      options.ap = *x;
    } else if (name == u"--as") {
      options.as = *x;
    } else if (name == u"--ws") {
      options.ws = *x;
    } else if (name == u"--order") {
      if (*x != std::floor(*x))
        return name + QStringLiteral(": 次数は整数で指定してください: ") + Quoted(value);
      // Out-of-range orders go on to the design, which refuses them with
      // its own message.
      options.order = *x < 1.0 ? -1 : *x > 1000.0 ? 1000 : static_cast<int>(*x);
    }
  }
  return error;
}

struct ParsedDesignOptions {
  DesignOptions options;
  QString error;
};

ParsedDesignOptions ParseDesignOptions(const QStringList& arguments) {
  ParsedDesignOptions result;
  DesignOptions& options = result.options;
  QString& error = result.error;
  const auto fail = [&error](const QString& text) {
    if (error.isEmpty()) error = text;
  };
  const OptionSet set{IsFlag, TakesValue,
                      [&options](const QString& name) {
                        if (name == u"--report")
                          options.report = true;
                        else if (name == u"--version")
                          options.version = true;
                        else
                          options.help = true;
                      },
                      [&options](const QString& name, const QString& value) {
                        return TakeValue(options, name, value);
                      },
                      QStringLiteral("不明な引数です: ")};
  for (qsizetype i = 0; i < arguments.size(); ++i) fail(TakeOption(arguments, i, set));
  if (options.help || options.version) return result;
  if (!options.approx) fail(QStringLiteral("--approx (振幅特性) が指定されていません"));
  if (!options.form) fail(QStringLiteral("--form (フィルタ形式) が指定されていません"));
  if (!options.f) fail(QStringLiteral("--f (fo|fc) が指定されていません"));
  if (!options.ap) fail(QStringLiteral("--ap (Ap) が指定されていません"));
  return result;
}

// The names an option takes, for its message: "A, B, C", a name with a
// blank in double quotes.
QString NameList(const std::vector<std::string_view>& names) {
  QStringList items;
  for (const std::string_view name : names) {
    const QString item = QString::fromLatin1(name.data(), qsizetype(name.size()));
    items << (item.contains(u' ') ? Quoted(item) : item);
  }
  return items.join(QStringLiteral(", "));
}

QString Num(double x) { return QString::number(x, 'g', 7); }

// The report of --report: the order, the stages and the attenuation the
// design reaches at the band edges.
QString ReportText(const design::DesignRequest& request, const design::DesignResult& result) {
  QString text = QStringLiteral("次数: %1  段数: %2\n").arg(result.order).arg(result.stages.size());
  text += QStringLiteral("段  形式          fo|fa (Hz)      Q               fn (Hz)         H\n");
  for (std::size_t k = 0; k < result.stages.size(); ++k) {
    const Stage& s = result.stages[k];
    const int code = CodeOfCell(s.type);
    text += QStringLiteral("%1  %2 %3 %4 %5 %6\n")
                .arg(k + 1, 2)
                .arg(TextOfCode(ElementTypeItems(), code), -13)
                .arg(Num(s.fo), -15)
                .arg(ElementUsesQ(code) ? Num(s.q) : QStringLiteral("-"), -15)
                .arg(ElementUsesFn(code) ? Num(s.fn) : QStringLiteral("-"), -15)
                .arg(Num(s.h));
  }
  const auto lines = [&](const QString& what, const std::vector<double>& edges) {
    for (const double edge : edges)
      text += QStringLiteral("%1 %2 Hz の減衰量: %3 dB\n")
                  .arg(what, Num(edge),
                       QString::number(design::AttenuationDb(result.stages, edge), 'f', 6));
  };
  lines(QStringLiteral("通過域端"), design::PassBandEdges(request));
  lines(QStringLiteral("阻止域端 (Ws)"), design::StopBandEdges(request, request.ws));
  if (const auto ratio = design::AchievedStopBandRatio(request, result.order))
    lines(QStringLiteral("等リプル阻止域の始まり"), design::StopBandEdges(request, *ratio));
  return text;
}

void Message(QIODevice& err, const QString& text) {
  err.write((QStringLiteral("kesto-design: ") + text + u'\n').toUtf8());
}

}  // namespace

int RunKestoDesign(const QStringList& arguments, QIODevice& out, QIODevice& err) {
  const ParsedDesignOptions parsed = ParseDesignOptions(arguments);
  const DesignOptions& options = parsed.options;
  if (!parsed.error.isEmpty()) {
    Message(err, parsed.error);
    Message(err, QStringLiteral("使い方は kesto-design --help で表示されます"));
    return DesignExitUsage;
  }
  if (options.help) {
    out.write(DesignHelpText().toUtf8());
    return DesignExitOk;
  }
  if (options.version) {
    out.write(QStringLiteral("kesto-design %1.%2\n")
                  .arg(KESTO_VERSION_MAJOR)
                  .arg(KESTO_VERSION_MINOR, 2, 10, QLatin1Char('0'))
                  .toUtf8());
    return DesignExitOk;
  }

  DesignHeader header;
  // The codes of the list texts, letter case ignored; 0 for a text in no
  // list. Other and Equalizer have their codes: they are listed, but cannot be
  // designed.
  header.rtype = CodeOfText(ResponseTypeItems(), *options.approx);
  header.ftype = CodeOfText(FilterFormItems(), *options.form);
  if (header.rtype == 0)
    Message(err, QStringLiteral("--approx: ") + NameList(design::ApproximationNames()) +
                     QStringLiteral(" のどれかを指定してください: ") + Quoted(*options.approx));
  if (header.ftype == 0)
    Message(err, QStringLiteral("--form: ") + NameList(design::DesignFormNames()) +
                     QStringLiteral(" のどれかを指定してください: ") + Quoted(*options.form));
  if (header.rtype == 0 || header.ftype == 0) return DesignExitUsage;

  const std::optional<design::Approximation> approx = design::ApproximationOfCode(header.rtype);
  const std::optional<design::DesignForm> form = design::DesignFormOfCode(header.ftype);
  if (!approx || !form) {
    const auto kind =
        !approx ? design::DesignErrorKind::Approximation : design::DesignErrorKind::Form;
    Message(err, FromStd(design::DesignErrorMessage(kind)));
    return DesignExitRefused;
  }
  header.f = *options.f;
  header.fb = options.fb;
  header.ap = *options.ap;
  header.as = options.as;
  header.ws = options.ws;

  const design::DesignRequest request = RequestOf(header, *approx, *form, options.order);
  const design::DesignResult result = design::Design(request);
  if (!result.ok()) {
    Message(err, FromStd(result.message));
    return DesignExitRefused;
  }

  const Filter designed = DesignedFilter(header, result);
  const bool toStandardOutput = options.output == u"-";
  if (toStandardOutput) {
    const QByteArray bytes = TransferFileBytes(designed);
    if (out.write(bytes) != bytes.size()) {
      Message(err, QStringLiteral("標準出力: ") + WriteErrorMessage);
      return DesignExitWrite;
    }
  } else if (!SaveTransferFile(options.output, designed)) {
    Message(err, options.output + QStringLiteral(": ") + WriteErrorMessage);
    return DesignExitWrite;
  }
  if (options.report) (toStandardOutput ? err : out).write(ReportText(request, result).toUtf8());
  return DesignExitOk;
}

QString DesignHelpText() {
  return QStringLiteral(
      "使い方: kesto-design --approx 振幅特性 --form フィルタ形式 --f 周波数 --ap 減衰量\n"
      "                     [--fb 帯域幅] [--as 減衰量] [--ws 比] [--order 次数]\n"
      "                     [-o ファイル.csv] [--report]\n"
      "\n"
      "ヘッダの仕様からエレメント (段) を計算し、Kesto の伝達関数ファイルを\n"
      "保存 (Save) と同じ形で書きます。成功したときは、ほかに何も表示しません。\n"
      "\n"
      "仕様:\n"
      "      --approx 名前   振幅特性: W-W (バターワース)、T-W (チェビシェフ)、\n"
      "                      W-T (逆チェビシェフ)、T-T (連立チェビシェフ、楕円)、Bessel\n"
      "      --form 名前     フィルタ形式: LPF、HPF、BPF、BEF、\"Normalized LPF\"\n"
      "      --f 周波数      LPF/HPF の遮断周波数 fc、BPF/BEF の中心周波数 fo (Hz)\n"
      "      --fb 帯域幅     BPF/BEF の通過域の幅 (Hz)。通過域の両端は fo を幾何平均の中心とする\n"
      "      --ap 減衰量     通過域端の減衰量 Ap (dB)。T-W と T-T はこの幅で波打ちます\n"
      "      --as 減衰量     阻止域の減衰量 As (dB)。W-T と T-T では常に必要です\n"
      "      --ws 比         阻止域端の比 Ws (> 1)。LPF は fc×Ws から上、HPF は fc/Ws から下、\n"
      "                      BPF は幅 Ws×fb の外、BEF は幅 fb/Ws の内側が阻止域です\n"
      "      --order 次数    プロトタイプの次数。省略すると Ws で As を満たす最小の次数。\n"
      "                      段数は 30 まで: LPF/HPF は次数 60 まで、BPF/BEF は 30 まで\n"
      "  名前の大文字と小文字は区別しません。数値はボックスと同じ書き方です\n"
      "  (SI 接頭辞 1k、4.7u、小数点は \".\")。値は \"--f 1k\" とも \"--f=1k\" とも書けます。\n"
      "\n"
      "出力:\n"
      "  -o, --output ファイル  伝達関数ファイルを書く (- または省略で標準出力)。\n"
      "                         失敗したときは何も書かず、既にあるファイルもそのままです\n"
      "      --report           次数、各段 (形式、fo、Q、fn、H)、通過域端と阻止域端の\n"
      "                         減衰量を表示する (ファイルが標準出力のときは標準エラーへ)\n"
      "\n"
      "例:\n"
      "  kesto-design --approx T-T --form LPF --f 1k --ap 0.5 --as 60 --ws 1.5 -o lpf.csv\n"
      "  kesto-design --approx W-W --form BPF --f 10k --fb 1k --ap 3.0103 --order 3 --report\n"
      "  kesto-design --approx T-W --form HPF --f 100 --ap 1 --as 40 --ws 2 -o hpf.csv && "
      "kesto-plot hpf.csv -o hpf.png\n"
      "\n"
      "その他:\n"
      "  -h, --help             この説明を表示する\n"
      "      --version          版を表示する\n"
      "\n"
      "終了コード:\n"
      "  0  書きました\n"
      "  1  仕様を設計できません: 設計できない振幅特性やフィルタ形式 (Other、Equalizer)、\n"
      "     fo|fc や fb や Ap が 0 以下、次数がないのに Ws が 1 以下や As が Ap 以下、\n"
      "     次数が範囲外、段数 30 以内のどの次数でも仕様を満たせない、\n"
      "     ファイルの数値 (有効数字 15 桁) では通過域端の Ap や阻止域端の減衰量を\n"
      "     1e-6 dB 以内に保てない (段の Q が高すぎる、fb が狭すぎる、周波数や減衰量が\n"
      "     倍精度の数の範囲を外れる)\n"
      "  2  使い方の誤り: 不明な引数、値がない、数値として読めない、必要な指定がない\n"
      "  4  出力ファイルを書けない\n");
}
