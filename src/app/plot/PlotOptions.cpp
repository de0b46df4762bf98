#include "app/plot/PlotOptions.h"

#include "app/common/CommandLine.h"

#include "core/document/Filter.h"
#include "core/text/NumberText.h"

#include <cmath>

namespace {

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The axis box an option types into, or nullptr for an option that is no
// limit.
std::optional<QString>* LimitBox(PlotOptions& options, const QString& name) {
  if (name == u"--fmin") return &options.freqStart;
  if (name == u"--fmax") return &options.freqEnd;
  if (name == u"--lmin") return &options.levelMin;
  if (name == u"--lmax") return &options.levelMax;
  if (name == u"--dmin") return &options.delayMin;
  if (name == u"--dmax") return &options.delayMax;
  return nullptr;
}

bool TakesValue(const QString& name) {
  return name == u"-o" || name == u"--output" || name == u"--csv" || name == u"--at" ||
         name == u"--format" || name == u"--size" || name == u"--mode" || name == u"--select" ||
         name == u"--fmin" || name == u"--fmax" || name == u"--lmin" || name == u"--lmax" ||
         name == u"--dmin" || name == u"--dmax" || name == u"--time" || name == u"--points" ||
         name == u"--tmax";
}

bool IsFlag(const QString& name) {
  return name == u"--delay" || name == u"--linear" || name == u"--mask" || name == u"--report" ||
         name == u"--poles" || name == u"-h" || name == u"--help" || name == u"--version";
}

// Applies one option with its value; returns the error text, empty when the
// value is usable.
QString TakeValue(PlotOptions& options, const QString& name, const QString& value) {
  if (name == u"-o" || name == u"--output") {
    if (value.isEmpty()) return name + QStringLiteral(": 出力ファイル名が空です");
    options.imagePath = value;
  } else if (name == u"--format") {
    options.format = ExportFormatNamed(value);
    if (!options.format)
      return name + QStringLiteral(": png, svg, pdf のどれかを指定してください: ") + Quoted(value);
  } else if (name == u"--size") {
    // W x H in pixels, "x" or "X" between them.
    const QStringList parts = value.toLower().split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    const int w = parts.size() == 2 ? parts[0].trimmed().toInt(&okW, 10) : 0;
    const int h = parts.size() == 2 ? parts[1].trimmed().toInt(&okH, 10) : 0;
    if (!okW || !okH || w < MinImageSide || h < MinImageSide || w > MaxImageSide ||
        h > MaxImageSide)
      return name +
             QStringLiteral(": 幅x高さ を %1 から %2 までの整数で指定してください (例: 1200x680): ")
                 .arg(MinImageSide)
                 .arg(MaxImageSide) +
             Quoted(value);
    options.size = QSize(w, h);
  } else if (name == u"--csv") {
    if (value.isEmpty()) return name + QStringLiteral(": 出力ファイル名が空です");
    options.csvPath = value;
  } else if (name == u"--at") {
    QString error;
    const QList<double> frequencies = ParseFrequencyList(value, error);
    if (!error.isEmpty()) return error;
    options.at += frequencies;
  } else if (name == u"--mode") {
    if (value == u"total")
      options.displayMode = DisplayMode::Total;
    else if (value == u"cumulative")
      options.displayMode = DisplayMode::Cumulative;
    else if (value == u"individual")
      options.displayMode = DisplayMode::Individual;
    else
      return name + QStringLiteral(": total, cumulative, individual のどれかを指定してください: ") +
             Quoted(value);
  } else if (name == u"--select") {
    bool ok = false;
    const int k = value.toInt(&ok, 10);
    if (!ok || k < 0 || k > MaxStages)
      return name + QStringLiteral(": 0 から 30 までの整数を指定してください: ") + Quoted(value);
    options.selectedCurve = k;
  } else if (name == u"--time") {
    if (value == u"step")
      options.time = TimeInput::Step;
    else if (value == u"impulse")
      options.time = TimeInput::Impulse;
    else
      return name + QStringLiteral(": step か impulse を指定してください: ") + Quoted(value);
  } else if (name == u"--points") {
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    if (!ok || n < 2 || n > MaxTimePoints)
      return name +
             QStringLiteral(": 2 から %1 までの整数を指定してください: ").arg(MaxTimePoints) +
             Quoted(value);
    options.points = n;
  } else if (name == u"--tmax") {
    const double t = ParseEng(value);
    if (!(t > 0.0) || !std::isfinite(t))
      return name + QStringLiteral(": 正の時間 (s) を指定してください: ") + Quoted(value);
    options.timeSpan = value;
  } else if (std::optional<QString>* box = LimitBox(options, name)) {
    // Refused here, before anything is drawn: the window would read this
    // text as NaN and fail somewhere in the redraw.
    if (std::isnan(ParseEng(value)))
      return name + QStringLiteral(": 数値として読めません: ") + Quoted(value);
    *box = value;
  }
  return {};
}

void TakeFlag(PlotOptions& options, const QString& name) {
  if (name == u"--delay")
    options.delayView = true;
  else if (name == u"--linear")
    options.linear = true;
  else if (name == u"--mask")
    options.mask = true;
  else if (name == u"--report")
    options.report = true;
  else if (name == u"--poles")
    options.poles = true;
  else if (name == u"-h" || name == u"--help")
    options.help = true;
  else if (name == u"--version")
    options.version = true;
}

}  // namespace

QList<double> ParseFrequencyList(const QString& text, QString& error) {
  QList<double> frequencies;
  // A comma would be dropped as digit grouping, so that "1k,2k" silently
  // read as 1 kHz alone; a list with commas is refused instead.
  if (text.contains(QLatin1Char(','))) {
    error =
        QStringLiteral("--at: 周波数の区切りは \";\" です (\",\" は使えません): ") + Quoted(text);
    return {};
  }
  for (const QString& item : text.split(QLatin1Char(';'))) {
    const double f = ParseEng(item);
    if (std::isnan(f)) {
      error = QStringLiteral("--at: 周波数として読めません: ") + Quoted(item);
      return {};
    }
    frequencies.append(f);
  }
  return frequencies;
}

ParsedPlotOptions ParsePlotOptions(const QStringList& arguments) {
  ParsedPlotOptions result;
  PlotOptions& options = result.options;
  QString error;
  const auto fail = [&error](const QString& text) {
    if (error.isEmpty()) error = text;
  };
  const OptionSet set{IsFlag, TakesValue,
                      [&options](const QString& name) { TakeFlag(options, name); },
                      [&options](const QString& name, const QString& value) {
                        return TakeValue(options, name, value);
                      },
                      QStringLiteral("不明なオプションです: ")};
  fail(TakeArguments(arguments, set, options.file));
  if (options.help || options.version) return result;
  if (error.isEmpty() && options.file.isEmpty())
    error = QStringLiteral("伝達関数ファイルが指定されていません");
  if (error.isEmpty() && options.imagePath == u"-" && options.csvPath == u"-")
    error = QStringLiteral("-o と --csv の両方に標準出力 (-) は指定できません");
  if (error.isEmpty() && options.report && (options.imagePath == u"-" || options.csvPath == u"-"))
    error = QStringLiteral(
        "--report は標準出力に書くため、-o と --csv には標準出力 (-) を指定できません");
  if (error.isEmpty() && options.poles && (options.imagePath == u"-" || options.csvPath == u"-"))
    error = QStringLiteral(
        "--poles は標準出力に書くため、-o と --csv には標準出力 (-) を指定できません");
  const bool timeOnly = options.points.has_value() || options.timeSpan.has_value();
  if (error.isEmpty() && !options.time && timeOnly)
    error = QStringLiteral("--points と --tmax は --time と一緒に指定してください");
  if (error.isEmpty() && options.time && options.csvPath.isEmpty())
    error = QStringLiteral("--time は --csv と一緒に指定してください (時間応答は CSV に書きます)");
  if (error.isEmpty() && options.time && !options.at.isEmpty())
    error = QStringLiteral("--at は周波数応答の行を決めるもので、--time とは一緒に使えません");
  result.error = error;
  return result;
}

ExportFormat ImageFormatOf(const PlotOptions& options) {
  if (options.format) return *options.format;
  return ExportFormatOfPath(options.imagePath).value_or(ExportFormat::Png);
}

void ApplyPlotOptions(const PlotOptions& options, ViewControls& controls) {
  if (options.freqStart) controls.freqStart = *options.freqStart;
  if (options.freqEnd) controls.freqEnd = *options.freqEnd;
  if (options.levelMin) controls.levelMin = *options.levelMin;
  if (options.levelMax) controls.levelMax = *options.levelMax;
  if (options.delayMin) controls.delayMin = *options.delayMin;
  if (options.delayMax) controls.delayMax = *options.delayMax;
  if (options.delayView) controls.amplitude = false;
  if (options.linear) controls.logScale = false;
  if (options.mask) controls.mask = true;
  if (options.displayMode) controls.mode = *options.displayMode;
}

QString PlotHelpText() {
  return QStringLiteral(
             "使い方: kesto-plot ファイル.csv [オプション]\n"
             "\n"
             "伝達関数ファイルを Kesto の主画面と同じ手順で読み込み、軸を自動で合わせ、\n"
             "主画面と同じ 766 x 434 のグラフを PNG (または SVG、PDF) に、応答を数値で\n"
             "CSV に書きます。\n"
             "表示と軸のオプションは、自動調整の後に主画面のボックスとスイッチへ入力した\n"
             "ものとして働きます。入力ファイルに書き込むことはありません。\n"
             "\n"
             "出力:\n"
             "  -o, --output 画像.png  グラフを書く (- で標準出力)。形式は拡張子で決まり、\n"
             "                         .svg と .pdf はベクター形式、それ以外は PNG\n"
             "      --format 形式      png、svg、pdf のどれかに決める (拡張子より優先)\n"
             "      --size 幅x高さ     グラフの大きさ (ピクセル、%1 から %2 まで。省略時 766x434)\n"
             "      --csv データ.csv   応答を CSV で書く (- で標準出力)\n"
             "      --at 周波数        CSV の行の周波数 (Hz)。\";\" で区切るか --at を繰り返す。\n"
             "                         \",\" は使えません (ボックスの書き方では桁区切りのため)。\n"
             "                         省略すると、グラフの各列の周波数 (697 行)\n"
             "      --time 応答        --csv に周波数応答の代わりに時間応答を書く: step "
             "(ステップ応答)\n"
             "                         か impulse (インパルス応答)。列は "
             "time_s,total,node1,…,nodeN\n"
             "                         (nodeK は K 段目の出力)。極と零点から厳密に計算します\n"
             "      --points N         時間応答の行数 (0 から --tmax まで等間隔、省略時 2000)\n"
             "      --tmax 時間        時間応答の終わりの時刻 (s、ボックスと同じ書き方: "
             "5m、200u)。\n"
             "                         省略時はステップ応答の整定 (1 %) が前半に収まる長さ\n"
             "      --poles            各段の極と零点 (rad/s) と利得を \"名前 値\" "
             "の行で標準出力に\n"
             "                         書く: stage_K_gain、stage_K_pole_I、stage_K_zero_I。\n"
             "                         複素数は -628.318530717959+1088.27961854053j の形\n"
             "      --report           ヘッダの仕様 (形式、fc|fo、fb、Ap、As、Ws) に対する検証\n"
             "                         (通過域と阻止域の余裕、-3 dB 周波数、通過域の最大群遅延、\n"
             "                         各段の出力の最大値) を \"名前 値\" の行で標準出力に書く。\n"
             "                         周波数は Hz、レベルは dB。満たせば 0、満たさないか\n"
             "                         仕様が揃っていなければ 5 で終了します\n"
             "  出力を指定しないときは、読み込みと描画だけを行い、結果を終了コードで返します。\n"
             "  例: kesto-plot lpf.csv -o lpf.png --csv lpf-data.csv\n"
             "      kesto-plot lpf.csv -o lpf.svg --size 1200x680\n"
             "      kesto-plot lpf.csv -o - --format pdf > lpf.pdf\n"
             "      kesto-plot lpf.csv --csv - --at \"100;1k;2.5k\" --at 10k\n"
             "      kesto-plot lpf.csv --report\n"
             "      kesto-plot lpf.csv --time step --csv step.csv --points 500 --tmax 5m\n"
             "      kesto-plot lpf.csv --poles\n"
             "\n"
             "表示 (省略時は主画面の起動時と同じ: "
             "振幅表示、Log目盛、中間特性表示、総合特性を選択):\n"
             "      --delay            群遅延を表示する (振幅表示を外す)\n"
             "      --linear           周波数軸を線形目盛にする (Log目盛を外す)\n"
             "      --mode 表示        total (総合特性のみ)、cumulative (中間特性表示)、\n"
             "                         individual (個別特性表示)\n"
             "      --select K         K 段目の曲線を選んで太く描く (0 は総合特性)\n"
             "      --mask             仕様マスクを描く: ヘッダの Ap、As、Ws と周波数から、\n"
             "                         通過域の -Ap より下と阻止域の -As より上を塗る\n"
             "                         (振幅表示のみ。ヘッダの仕様が揃っていなければ何も描かない)\n"
             "  例: kesto-plot lpf.csv -o lpf.png --delay --linear --mode individual --select 2\n"
             "      kesto-plot lpf.csv -o lpf-mask.png --mask --mode total\n"
             "\n"
             "軸 (主画面のボックスと同じ書き方: 20k、10m、4.7u、1,000):\n"
             "      --fmin 値  --fmax 値   周波数の下限と上限 (Hz)\n"
             "      --lmin 値  --lmax 値   振幅の下限と上限 (dB)\n"
             "      --dmin 値  --dmax 値   遅延の下限と上限 (s)\n"
             "  例: kesto-plot lpf.csv -o lpf.png --fmin 100 --fmax 20k --lmin -80 --lmax 10\n"
             "\n"
             "  値は \"--fmax 20k\" とも \"--fmax=20k\" とも書けます。\"--\" "
             "の後ろはファイル名です。\n"
             "\n"
             "CSV の列:\n"
             "  frequency_hz,total_db,total_delay_s と、段 K ごとにその段だけの\n"
             "  stageK_db,stageK_delay_s、その後に位相 total_phase_deg と段ごとの\n"
             "  stageK_phase_deg (度。直流から連続につないだ値で、360 度の跳びはありません。\n"
             "  ノッチ (TZF の fn) でだけ +180 度跳びます)。負の H は反転として 180 度を\n"
             "  加えます。数値は伝達関数ファイルと同じく有効数字 15 桁、\n"
             "  小数点は \".\"。行は LF で終わります。\n"
             "  --time のときは time_s,total,node1,…,nodeN。インパルス応答は t > 0 の部分で、\n"
             "  高域で利得の残る伝達関数 (HPF、APF、TZF) の t = 0 のデルタ関数は含みません。\n"
             "\n"
             "その他:\n"
             "  -h, --help             この説明を表示する\n"
             "      --version          版を表示する\n"
             "\n"
             "終了コード:\n"
             "  0  成功\n"
             "  1  入力の誤り: ファイルが見つからない、読めない、見出し行がない、段が 30 を超える\n"
             "     (段が多すぎるときは最初の 30 段で出力を書きます)\n"
             "  2  使い方の誤り: 不明なオプション、値がない、値が読めない、--select "
             "が段数を超える、\n"
             "     出力先が入力ファイルと同じ\n"
             "  3  浮動小数点数のエラー: 軸の自動調整で起きたときは何も書きません。描画中なら\n"
             "     途中までのグラフを、CSV の計算中ならその行の前までを書きます\n"
             "  4  出力ファイルを書けない\n"
             "  5  --report: ヘッダの仕様を満たさない、または仕様が揃っていない\n"
             "  いくつも起きたときは大きい方の値を返します。\n")
      .arg(MinImageSide)
      .arg(MaxImageSide);
}
