#include "core/plot/PlotView.h"

#include "core/numeric/Fp.h"
#include "core/response/Response.h"
#include "core/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

void ReadControls(const ViewControls& controls, int w, int h, PlotView& view) {
  view.amplitude = controls.amplitude;
  view.mode = controls.mode;
  view.logScale = controls.logScale;
  view.mask = controls.mask;
  auto readLimits = [](const QString& lowText, const QString& highText, double& low, double& high) {
    low = ParseEng(lowText);
    high = ParseEng(highText);
    if (low > high) {
      low = -low;
      high = -high;
    }
  };
  readLimits(controls.levelMin, controls.levelMax, view.levelMin, view.levelMax);
  readLimits(controls.delayMin, controls.delayMax, view.delayMin, view.delayMax);
  view.freqStart = ParseEng(controls.freqStart);
  view.freqEnd = ParseEng(controls.freqEnd);
  view.plotWidth = w - PlotWidthMargin;
  view.plotHeight = h - PlotHeightMargin;
}

AxisMap FrequencyMap(const PlotView& view) {
  return AxisMap(view.freqStart, view.freqEnd, view.plotWidth, view.logScale);
}

AxisMap ValueMap(const PlotView& view) {
  return AxisMap(ValueMin(view), ValueMax(view), view.plotHeight, false, PixelOrder::Scale);
}

ColumnFrequencies::ColumnFrequencies(const PlotView& view) {
  if (view.plotWidth > 0) map_ = FrequencyMap(view);
}

double XToFreq(const PlotView& s, int column) { return ColumnFrequencies(s)(column); }

int FreqToX(const PlotView& s, double f) { return fp::RoundInt(FrequencyMap(s).ToPixel(f)); }

RowMapping CurrentRowMapping(const PlotView& s) {
  return {ValueMap(s), double(s.plotHeight + PlotTop)};
}

namespace {

// The rows a finite value saturates to.
constexpr double LowestRow = std::numeric_limits<int>::min();
constexpr double HighestRow = std::numeric_limits<int>::max();

}  // namespace

// Built for AVX2 as well, where it takes four values at a time.
__attribute__((target_clones("arch=x86-64-v3", "default"))) bool MapToRows(
    const RowMapping& mapping, const double* v, int count, int* rows) {
  // ValueToY raises exactly when the row is not a finite number: a step that
  // leaves the finite numbers never comes back to them. Otherwise it
  // saturates and rounds, as here, without a branch per value: the clamp
  // (which also turns NaN into the lowest row) keeps the row within the int
  // range, and adding and taking away 1.5 * 2^52 rounds it half to even like
  // rint. The rows are the value map's (linear, in the Scale order) four
  // values at a time.
  using Vector = double __attribute__((vector_size(32)));
  using Mask = long long __attribute__((vector_size(32)));
  using Rows = int __attribute__((vector_size(16)));
  constexpr double Rounder = 0x1.8p52;
  const Vector low = mapping.values.Origin() - Vector{};
  const Vector scale = mapping.values.Scale() - Vector{};
  const Vector bottom = mapping.bottom - Vector{};
  const Vector lowest = LowestRow - Vector{};
  const Vector highest = HighestRow - Vector{};
  Mask finite = Mask{} == 0;
  // The rows of four values from `four`, of which the first n are stored.
  const auto group = [&](const double* four, int* out, int n) {
    Vector x;
    std::memcpy(&x, four, sizeof x);
    const Vector y = bottom - scale * (x - low);
    // y - y is 0 for a finite y and NaN for NaN and infinities.
    finite &= (y - y) == 0.0;
    Vector clamped = y > lowest ? y : lowest;
    clamped = clamped < highest ? clamped : highest;
    const Rows row = __builtin_convertvector((clamped + Rounder) - Rounder, Rows);
    std::memcpy(out, &row, n * sizeof(int));
  };
  int i = 0;
  for (; i + 4 <= count; i += 4) group(v + i, rows + i, 4);
  if (i < count) {
    // The short last group is filled up with the lower limit, a finite row.
    const double lower = mapping.values.Origin();
    double four[4] = {lower, lower, lower, lower};
    std::copy_n(v + i, count - i, four);
    group(four, rows + i, count - i);
  }
  return (finite[0] & finite[1] & finite[2] & finite[3]) != 0;
}

int ValueToY(const PlotView& view, double v) {
  const RowMapping mapping = CurrentRowMapping(view);
  const double y = fp::Sub(mapping.bottom, mapping.values.ToPixel(v));
  // A finite row beyond the integer range (a curve far outside a very narrow
  // value range) is as far off the plot as any other: it saturates instead of
  // ending the redraw. NaN and infinite rows still raise.
  if (std::isfinite(y)) {
    if (y < LowestRow) return std::numeric_limits<int>::min();
    if (y > HighestRow) return std::numeric_limits<int>::max();
  }
  return fp::RoundInt(y);
}

double GridStep(double span) {
  const double y = span < 1.0 ? fp::Div(1.0, span) : span;
  double p = 1.0;
  while (y > p) p = fp::Mul(p, 10.0);
  if (span < 1.0) p = fp::Div(10.0, p);
  const double r = fp::Div(span, p);
  if (r > 0.5) return p / 10.0;
  if (r > 0.2) return p / 20.0;
  if (r > 0.1) return p / 50.0;
  return p / 100.0;
}

double PowerOfTen(int exponent, bool invert) {
  double p = 1.0;
  for (int i = std::abs(exponent); i > 0; --i) p = fp::Mul(p, 10.0);
  if (invert && exponent < 0) p = fp::Div(1.0, p);
  return p;
}

double LogFreqStep(double upper, double lower) {
  double p = PowerOfTen(fp::TruncInt(SafeLog10(lower) + 0.0001), true);
  if (p > lower) p = fp::Div(p, 10.0);
  if (fp::TruncInt(SafeLog10(fp::Div(upper, lower)) + 0.0001) > 0) return p;

  const double range = fp::Sub(upper, lower);
  double s = PowerOfTen(fp::RoundInt(SafeLog10(range)), false);
  while (fp::Div(range, s) < 10.0) s = fp::Div(s, 10.0);
  while (fp::Div(range, s) > 100.0) s = fp::Mul(s, 10.0);
  return s;
}
