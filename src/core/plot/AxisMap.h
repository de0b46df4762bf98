#pragma once

#include "core/numeric/Fp.h"

#include <cmath>

// The arithmetic of an axis map: checked, raising the program's
// floating-point errors (Fp.h), or plain, which raises nothing and lets
// infinities and NaNs through.
struct CheckedMapArithmetic {
  static double Div(double a, double b) { return fp::Div(a, b); }
  static double Mul(double a, double b) { return fp::Mul(a, b); }
  static double Add(double a, double b) { return fp::Add(a, b); }
  static double Sub(double a, double b) { return fp::Sub(a, b); }
  static double Ln(double x) { return fp::Ln(x); }
  static double Exp(double x) { return fp::Exp(x); }
};
struct PlainMapArithmetic {
  static double Div(double a, double b) { return a / b; }
  static double Mul(double a, double b) { return a * b; }
  static double Add(double a, double b) { return a + b; }
  static double Sub(double a, double b) { return a - b; }
  static double Ln(double x) { return std::log(x); }
  static double Exp(double x) { return std::exp(x); }
};

// The order in which a map works out a pixel. The two orders differ in the
// last bit now and then, and a pixel rounded from such a value may move, so
// each axis keeps the order its pictures have always been drawn with.
enum class PixelOrder {
  // (t(v) - t(lower)) / extent, the fraction of the axis, times the span:
  // the frequency axis (grid lines, mask edges).
  Fraction,
  // span / extent, the pixels per unit (taken once, when the map is made),
  // times t(v) - t(lower): the value axis (curve rows, grid lines, mask
  // levels).
  Scale,
};

// A value <-> pixel map of one axis, as Qwt's QwtScaleMap with its
// transform: the values from `lower` to `upper` (in the axis's unit: Hz, dB
// or s; above 0 on a logarithmic axis) over `span` pixels, on a linear axis
// or on a logarithmic one, where t(v) = ln v stands in for v.
// The extent is t(upper) - t(lower), taken as ln(upper / lower) on a
// logarithmic axis. Pixels count from the lower limit's pixel (0) toward the
// upper limit's (span) and are not rounded: where they lie on the bitmap and
// how they are rounded is the caller's.
//
// With the checked arithmetic, making the map raises what its limits raise
// (a logarithmic limit <= 0; equal limits in the Scale order), and ToPixel
// and ToValue raise what their value raises (v <= 0 on a logarithmic axis;
// equal limits in the Fraction order). The plain arithmetic raises nothing:
// 0 on a logarithmic axis maps to -infinity.
template <class A>
class AxisMapWith {
 public:
  AxisMapWith(double lower, double upper, int span, bool logarithmic,
              PixelOrder order = PixelOrder::Fraction)
      : logarithmic_(logarithmic), order_(order), span_(span) {
    // The extent before the origin, as the plot has always taken them:
    // where both fault, the extent's fault is the one raised.
    extent_ = logarithmic_ ? A::Ln(A::Div(upper, lower)) : A::Sub(upper, lower);
    origin_ = logarithmic_ ? A::Ln(lower) : lower;
    if (order_ == PixelOrder::Scale) scale_ = A::Div(span_, extent_);
  }

  // Pixels from the lower limit's pixel to value v.
  double ToPixel(double v) const {
    const double distance = A::Sub(Transform(v), origin_);
    if (order_ == PixelOrder::Scale) return A::Mul(scale_, distance);
    return A::Mul(A::Div(distance, extent_), span_);
  }
  // The value `pixel` pixels from the lower limit's pixel.
  double ToValue(double pixel) const {
    const double t = A::Add(A::Div(A::Mul(extent_, pixel), span_), origin_);
    return logarithmic_ ? A::Exp(t) : t;
  }

  // t(lower).
  double Origin() const { return origin_; }
  // The pixels per unit of t in the Scale order (0 in the Fraction order):
  // ToPixel(v) is Scale() * (t(v) - Origin()).
  double Scale() const { return scale_; }

 private:
  double Transform(double v) const { return logarithmic_ ? A::Ln(v) : v; }

  bool logarithmic_;
  PixelOrder order_;
  double span_;
  double extent_ = 0.0;
  double origin_ = 0.0;
  double scale_ = 0.0;
};

// The map of the plot's own arithmetic, and the one for drawing that must not
// fail.
using AxisMap = AxisMapWith<CheckedMapArithmetic>;
using UncheckedAxisMap = AxisMapWith<PlainMapArithmetic>;
