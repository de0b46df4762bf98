#pragma once

#include <cstring>

// Four doubles at a time for the sweep: a vector of doubles rounds each of
// them exactly as a single one. Without wide registers the compiler splits it
// into pairs.
namespace sweep {

constexpr int Lanes = 4;
using Quad = double __attribute__((vector_size(Lanes * sizeof(double))));
using QuadBits = long long __attribute__((vector_size(Lanes * sizeof(double))));
using QuadUBits = unsigned long long __attribute__((vector_size(Lanes * sizeof(double))));

inline Quad Load(const double* p) {
  Quad v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(double* p, Quad v) { std::memcpy(p, &v, sizeof v); }

// Whether a comparison's mask is true in every lane.
inline bool AllLanes(QuadBits mask) {
  long long all = -1;
  for (int j = 0; j < Lanes; ++j) all &= mask[j];
  return all != 0;
}

// a * b + c with one rounding, lane by lane.
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline Quad Fma(Quad a, Quad b, Quad c) {
  Quad r;
  for (int j = 0; j < Lanes; ++j) r[j] = __builtin_fma(a[j], b[j], c[j]);
  return r;
}

}  // namespace sweep

// Makes a function twice: for processors with 256-bit vectors and fused
// multiply-add (x86-64-v3) and for any other, which takes its fused
// multiply-adds from the C library's fma, more slowly. Both evaluate the same
// operations, each rounded once, so their results are the same. The
// function's callees are inlined into each copy, so that they too use the
// copy's instructions. Only with g++: clang (the fuzz build) refuses flatten
// beside target_clones, and clang 14 calls such a function from another file
// wrongly, so there the function is made once, for any processor.
#if defined(__clang__)
#define KESTO_FOR_EACH_PROCESSOR
#else
#define KESTO_FOR_EACH_PROCESSOR \
  __attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#endif
