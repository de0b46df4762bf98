#pragma once

#include "core/numeric/Fp.h"

// The checked arithmetic of single evaluations, for the formulas of
// StageTypes.h: every operation that can fault for some input raises the
// program's floating-point errors.
struct CheckedArithmetic {
  static double Div(double a, double b) { return fp::Div(a, b); }
  static double Mul(double a, double b) { return fp::Mul(a, b); }
  static double Add(double a, double b) { return fp::Add(a, b); }
  static double Sub(double a, double b) { return fp::Sub(a, b); }
  static double Flat(double v) { return v; }
};
