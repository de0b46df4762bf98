#include "core/plot/PlotView.h"

#include "core/numeric/Fp.h"
#include "core/response/Response.h"
#include "core/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

ColumnFrequencies::ColumnFrequencies(const PlotView& view) : view_(view) {
  if (view.plotWidth > 0 && view.logScale) {
    decades_ = fp::Ln(fp::Div(view.freqEnd, view.freqStart));
    lnStart_ = fp::Ln(view.freqStart);
  }
}

double ColumnFrequencies::operator()(int column) const {
  const PlotView& s = view_;
  if (s.plotWidth <= 0) return 0.0;
  if (s.logScale)
    return fp::Exp(fp::Add(fp::Div(fp::Mul(decades_, column), s.plotWidth), lnStart_));
  return fp::Add(fp::Div(fp::Mul(fp::Sub(s.freqEnd, s.freqStart), column), s.plotWidth),
                 s.freqStart);
}

double XToFreq(const PlotView& s, int column) { return ColumnFrequencies(s)(column); }

int FreqToX(const PlotView& s, double f) {
  double fraction;
  if (s.logScale)
    fraction =
        fp::Div(fp::Sub(fp::Ln(f), fp::Ln(s.freqStart)), fp::Ln(fp::Div(s.freqEnd, s.freqStart)));
  else
    fraction = fp::Div(fp::Sub(f, s.freqStart), fp::Sub(s.freqEnd, s.freqStart));
  return fp::RoundInt(fp::Mul(fraction, s.plotWidth));
}

RowMapping CurrentRowMapping(const PlotView& s) {
  const double low = ValueMin(s);
  const double high = ValueMax(s);
  return {low, fp::Div(s.plotHeight, fp::Sub(high, low)), double(s.plotHeight + PlotTop)};
}

namespace {

// The rows a finite value saturates to.
constexpr double LowestRow = std::numeric_limits<int>::min();
constexpr double HighestRow = std::numeric_limits<int>::max();

}  // namespace

bool MapToRows(const RowMapping& mapping, const double* v, int count, int* rows) {
  // ValueToY raises exactly when the row is not a finite number: a step that
  // leaves the finite numbers never comes back to them. Otherwise it
  // saturates and rounds, as here, without a branch per value.
  constexpr double largest = std::numeric_limits<double>::max();
  int i = 0;
  bool finite = true;
#if defined(__SSE2__)
  // Two values at a time. The conversion rounds in the current mode, halves
  // to even like rint, and the clamp keeps it inside the int range.
  const __m128d low = _mm_set1_pd(mapping.low);
  const __m128d scale = _mm_set1_pd(mapping.scale);
  const __m128d bottom = _mm_set1_pd(mapping.bottom);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  __m128d inRange = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  for (; i + 2 <= count; i += 2) {
    const __m128d y = _mm_sub_pd(bottom, _mm_mul_pd(scale, _mm_sub_pd(_mm_loadu_pd(v + i), low)));
    inRange = _mm_and_pd(inRange, _mm_cmple_pd(_mm_and_pd(y, magnitude), _mm_set1_pd(largest)));
    const __m128d clamped =
        _mm_min_pd(_mm_max_pd(y, _mm_set1_pd(LowestRow)), _mm_set1_pd(HighestRow));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows + i), _mm_cvtpd_epi32(clamped));
  }
  finite = _mm_movemask_pd(inRange) == 3;
#endif
  for (; i < count; ++i) {
    const double y = mapping.bottom - mapping.scale * (v[i] - mapping.low);
    finite &= std::fabs(y) <= largest;
    rows[i] = static_cast<int>(std::rint(std::min(std::max(y, LowestRow), HighestRow)));
  }
  return finite;
}

int ValueToY(const PlotView& view, double v) {
  const RowMapping mapping = CurrentRowMapping(view);
  const double y = fp::Sub(mapping.bottom, fp::Mul(mapping.scale, fp::Sub(v, mapping.low)));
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
