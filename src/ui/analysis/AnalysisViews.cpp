#include "ui/analysis/AnalysisViews.h"

#include "core/check/Requirements.h"
#include "core/numeric/FloatError.h"
#include "core/plot/Curves.h"
#include "core/plot/Mask.h"
#include "core/response/Response.h"
#include "core/text/NumberText.h"
#include "ui/analysis/SiText.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QColor ColorOf(ColorWord word) {
  return QColor(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                static_cast<int>((word >> 16) & 0xFF));
}

QColor CurveColor(int index) {
  return ColorOf(CurveColors[static_cast<std::size_t>(index) % CurveColors.size()]);
}

std::vector<double> Abscissae(const AnalysisRange& range) {
  const int n = std::max(range.points, 2);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    x[static_cast<std::size_t>(i)] = range.log ? range.low * std::pow(range.high / range.low, t)
                                               : range.low + (range.high - range.low) * t;
  }
  x.back() = range.high;
  return x;
}

class FrequencyView : public AnalysisView {
 public:
  explicit FrequencyView(bool amplitude) : amplitude_(amplitude) {}

  QString Name() const override {
    return amplitude_ ? QStringLiteral("振幅") : QStringLiteral("群遅延");
  }
  QString XTitle() const override { return QStringLiteral("周波数 [Hz]"); }
  QString YTitle() const override {
    return amplitude_ ? QStringLiteral("振幅 [dB]") : QStringLiteral("群遅延 [s]");
  }
  bool FrequencyAxis() const override { return true; }

  std::vector<AnalysisCurve> Curves(const Filter& filter, DisplayMode mode,
                                    const AnalysisRange& range) const override {
    std::vector<AnalysisCurve> curves;
    std::vector<PreparedStage> stages;
    try {
      stages = PrepareStages(filter.stages);
    } catch (const FloatError&) {
      return curves;
    }
    const std::vector<double> f = Abscissae(range);
    const std::size_t n = f.size();
    const std::size_t count = stages.size();
    const bool perStage = mode != DisplayMode::Total;
    curves.resize(1 + (perStage ? count : 0));
    curves[0].name = TotalCurveName();
    curves[0].color = CurveColor(0);
    for (std::size_t k = 1; k < curves.size(); ++k) {
      curves[k].name = StageCurveName(filter.stages[k - 1], static_cast<int>(k));
      curves[k].color = CurveColor(static_cast<int>(k));
    }
    for (AnalysisCurve& c : curves) {
      c.x = f;
      c.y.assign(n, NaN);
    }
    std::vector<double> values(count);
    for (std::size_t i = 0; i < n; ++i) {
      double total = NaN;
      try {
        total = CascadeValues(stages, f[i], amplitude_, values);
      } catch (const FloatError&) {
        // One stage that cannot be evaluated here: each stage alone.
        for (std::size_t k = 0; k < count; ++k) {
          try {
            values[k] = StageValue(stages[k], f[i], amplitude_);
          } catch (const FloatError&) {
            values[k] = NaN;
          }
        }
      }
      curves[0].y[i] = total;
      if (!perStage) continue;
      double through = 0.0;
      for (std::size_t k = 0; k < count; ++k) {
        through += values[k];
        curves[k + 1].y[i] = mode == DisplayMode::Cumulative ? through : values[k];
      }
    }
    for (AnalysisCurve& c : curves)
      for (double& v : c.y)
        if (!std::isfinite(v)) v = NaN;
    return curves;
  }

  AnalysisLimits FitLimits(const Filter&, const ViewControls& controls) const override {
    PlotView view;
    ReadControls(controls, GraphImageWidthForFit, GraphImageHeightForFit, view);
    AnalysisLimits limits;
    limits.xLow = std::min(view.freqStart, view.freqEnd);
    limits.xHigh = std::max(view.freqStart, view.freqEnd);
    limits.yLow = amplitude_ ? view.levelMin : view.delayMin;
    limits.yHigh = amplitude_ ? view.levelMax : view.delayMax;
    return limits;
  }

 private:
  // Any plot size: only the limits are read.
  static constexpr int GraphImageWidthForFit = 766;
  static constexpr int GraphImageHeightForFit = 434;
  bool amplitude_;
};

class MaskOverlay : public AnalysisOverlay {
 public:
  QString Name() const override { return QStringLiteral("仕様マスク"); }
  bool Shows(const AnalysisView& view) const override {
    return view.FrequencyAxis() && view.YTitle() == QStringLiteral("振幅 [dB]");
  }
  void Draw(QCustomPlot& plot, const Filter& filter) const override {
    const std::optional<Requirements> requirements = RequirementsOf(filter.header);
    if (!requirements) return;
    const QCPRange x = plot.xAxis->range();
    const QCPRange y = plot.yAxis->range();
    const auto add = [&](const FrequencyBand& band, double level, bool below) {
      // Open ends and 0 Hz end at the edge of what is shown.
      const double low = std::max(band.low, x.lower);
      const double high = std::isfinite(band.high) ? std::min(band.high, x.upper) : x.upper;
      if (!(low < high)) return;
      const double top = below ? std::min(level, y.upper) : y.upper;
      const double bottom = below ? y.lower : std::max(level, y.lower);
      if (!(bottom < top)) return;
      auto* rect = new QCPItemRect(&plot);
      rect->setLayer(QStringLiteral("background"));
      rect->topLeft->setCoords(low, top);
      rect->bottomRight->setCoords(high, bottom);
      rect->setBrush(ColorOf(MaskTintColor));
      rect->setPen(QPen(ColorOf(MaskEdgeColor), 0));
      rect->setClipToAxisRect(true);
      rect->setSelectable(false);
    };
    for (const FrequencyBand& band : requirements->passBands) add(band, -requirements->ap, true);
    for (const FrequencyBand& band : requirements->stopBands) add(band, -requirements->as, false);
  }
};

}  // namespace

std::unique_ptr<AnalysisView> MakeFrequencyView(bool amplitude) {
  return std::make_unique<FrequencyView>(amplitude);
}

std::unique_ptr<AnalysisOverlay> MakeMaskOverlay() { return std::make_unique<MaskOverlay>(); }

QString TotalCurveName() { return QStringLiteral("総合"); }

QString StageCurveName(const Stage& stage, int k) {
  QString name = QStringLiteral("段%1: ").arg(k);
  int code = 0;
  try {
    code = StageCodeOf(stage.type);
  } catch (const FloatError&) {
    code = 0;
  }
  const StageTypeInfo* info = FindStageType(code);
  if (info == nullptr) return name + QStringLiteral("(不明な型)");
  name += QString::fromLatin1(info->text.data(), static_cast<qsizetype>(info->text.size()));
  name += QStringLiteral(" fo=") + SiText(stage.fo, QStringLiteral("Hz"));
  if (info->usesQ) name += QStringLiteral(" Q=") + QString::number(stage.q, 'g', 4);
  if (info->usesFn) name += QStringLiteral(" fn=") + SiText(stage.fn, QStringLiteral("Hz"));
  return name;
}
