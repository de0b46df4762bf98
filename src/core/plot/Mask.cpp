#include "core/plot/Mask.h"

#include "core/plot/AxisMap.h"
#include "core/plot/Canvas.h"
#include "core/plot/VectorSurface.h"

#include <algorithm>
#include <cmath>

namespace {

// A column or row as a whole number, rounded as the curves are; values far
// off the plot are held just beyond it.
int Rounded(double v, double low, double high) {
  if (std::isnan(v)) return static_cast<int>(low) - 2;
  return static_cast<int>(std::rint(std::clamp(v, low - 2.0, high + 2.0)));
}

bool UsableLimits(const PlotView& view) {
  const auto finite = [](double v) { return std::isfinite(v); };
  if (view.plotWidth <= 0 || view.plotHeight <= 0) return false;
  if (!finite(view.freqStart) || !finite(view.freqEnd) || view.freqStart == view.freqEnd)
    return false;
  if (view.logScale && (view.freqStart <= 0.0 || view.freqEnd <= 0.0)) return false;
  return finite(view.levelMin) && finite(view.levelMax) && view.levelMin < view.levelMax;
}

}  // namespace

std::vector<MaskRegion> MaskRegions(const PlotView& view, const Requirements& requirements) {
  std::vector<MaskRegion> regions;
  if (!UsableLimits(view)) return regions;
  const int insideLeft = PlotLeft;
  const int insideRight = PlotLeft + view.plotWidth - 1;
  const int insideTop = PlotTop;
  const int insideBottom = PlotTop + view.plotHeight - 1;
  // FrequencyMap's and the level view's ValueMap's arithmetic without their
  // checks: the unrounded column of 0 Hz on a logarithmic axis is -infinity,
  // that of an open upper end +-infinity.
  const UncheckedAxisMap columns(view.freqStart, view.freqEnd, view.plotWidth, view.logScale);
  const UncheckedAxisMap levels(view.levelMin, view.levelMax, view.plotHeight, false,
                                PixelOrder::Scale);
  const double bottomRow = PlotTop + view.plotHeight;
  const auto rowOf = [&](double level) {
    return Rounded(bottomRow - levels.ToPixel(level), insideTop, insideBottom);
  };

  // A band from `band.low` to `band.high` Hz, forbidden from `level` down
  // (pass band) or up (stop band).
  const auto add = [&](const FrequencyBand& band, double level, bool below) {
    struct Edge {
      int column;
      bool line;  // a real edge, not 0 Hz or an open end
    };
    const auto edgeOf = [&](double f) {
      return Edge{Rounded(columns.ToPixel(f), 0, view.plotWidth) + PlotLeft,
                  f > 0.0 && std::isfinite(f)};
    };
    Edge first = edgeOf(band.low);
    Edge last = edgeOf(band.high);
    if (first.column > last.column) std::swap(first, last);
    const int row = rowOf(level);
    MaskRegion r;
    r.left = std::max(first.column, insideLeft);
    r.right = std::min(last.column, insideRight) + 1;
    r.top = below ? std::max(row, insideTop) : insideTop;
    r.bottom = (below ? insideBottom : std::min(row, insideBottom)) + 1;
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (row >= insideTop && row <= insideBottom) r.levelRow = row;
    if (first.line && first.column >= insideLeft) r.lowColumn = first.column;
    if (last.line && last.column <= insideRight) r.highColumn = last.column;
    regions.push_back(r);
  };
  for (const FrequencyBand& band : requirements.passBands) add(band, -requirements.ap, true);
  for (const FrequencyBand& band : requirements.stopBands) add(band, -requirements.as, false);
  return regions;
}

template <DrawingSurface S>
void DrawMask(S& surface, const PlotView& view, const FilterHeader& header) {
  if (!view.mask || !view.amplitude) return;
  const std::optional<Requirements> requirements = RequirementsOf(header);
  if (!requirements) return;
  const std::vector<MaskRegion> regions = MaskRegions(view, *requirements);
  surface.SetBrushColor(MaskTintColor);
  for (const MaskRegion& r : regions) surface.TintRect(r.left, r.top, r.right, r.bottom);
  surface.SetPen(MaskEdgeColor, 1, PenMode::Copy);
  for (const MaskRegion& r : regions) {
    if (r.levelRow) {
      surface.MoveTo(r.left, *r.levelRow);
      surface.LineTo(r.right, *r.levelRow);
    }
    for (const std::optional<int>& column : {r.lowColumn, r.highColumn}) {
      if (!column) continue;
      surface.MoveTo(*column, r.top);
      surface.LineTo(*column, r.bottom);
    }
  }
  surface.SetPen(ColorBlack, 1, PenMode::Copy);
  surface.SetBrushColor(ColorWhite);
}

template void DrawMask(Canvas&, const PlotView&, const FilterHeader&);
template void DrawMask(VectorSurface&, const PlotView&, const FilterHeader&);
