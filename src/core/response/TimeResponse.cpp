#include "core/response/TimeResponse.h"

#include "core/numeric/FloatError.h"
#include "core/response/PolesZeros.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A square matrix whose nonzero entries lie in a lower block triangle: row i
// has entries only in the columns before end[i], the end of i's block. The
// cascade's matrices have this shape (a stage is driven only by the input
// and the stages before it), and so have their products, so the products
// and the solve skip the upper triangle.
struct BlockLower {
  int n = 0;
  std::vector<int> end;  // per row
  std::vector<double> v;
  double& At(int i, int j) { return v[size_t(i) * n + j]; }
  double At(int i, int j) const { return v[size_t(i) * n + j]; }
};

BlockLower Like(const BlockLower& m) {
  BlockLower r;
  r.n = m.n;
  r.end = m.end;
  r.v.assign(m.v.size(), 0.0);
  return r;
}

BlockLower Product(const BlockLower& a, const BlockLower& b) {
  BlockLower c = Like(a);
  const int n = a.n;
  for (int i = 0; i < n; ++i) {
    double* ci = &c.v[size_t(i) * n];
    const double* ai = &a.v[size_t(i) * n];
    for (int k = 0; k < a.end[i]; ++k) {
      const double aik = ai[k];
      if (aik == 0.0) continue;
      const double* bk = &b.v[size_t(k) * n];
      for (int j = 0; j < b.end[k]; ++j) ci[j] += aik * bk[j];
    }
  }
  return c;
}

// sum of c[i] m[i], with the identity for m == nullptr
BlockLower Combination(std::initializer_list<std::pair<double, const BlockLower*>> terms,
                       const BlockLower& shape) {
  BlockLower r = Like(shape);
  for (const auto& [c, m] : terms) {
    if (m == nullptr) {
      for (int i = 0; i < r.n; ++i) r.At(i, i) += c;
    } else {
      for (size_t i = 0; i < r.v.size(); ++i) r.v[i] += c * m->v[i];
    }
  }
  return r;
}

// X with p X = b, p block lower triangular with blocks of 1 or 2 rows: block
// forward substitution, each 2 x 2 diagonal block solved with its row of the
// larger leading entry as pivot.
BlockLower Solve(const BlockLower& p, BlockLower b) {
  const int n = p.n;
  int i = 0;
  while (i < n) {
    const int size = p.end[i] - i;
    // b's rows of this block less the earlier blocks' parts
    for (int r = i; r < i + size; ++r)
      for (int k = 0; k < i; ++k) {
        const double prk = p.At(r, k);
        if (prk == 0.0) continue;
        for (int j = 0; j < n; ++j) b.At(r, j) -= prk * b.At(k, j);
      }
    if (size == 1) {
      const double d = p.At(i, i);
      for (int j = 0; j < n; ++j) b.At(i, j) /= d;
    } else {
      double a11 = p.At(i, i), a12 = p.At(i, i + 1);
      double a21 = p.At(i + 1, i), a22 = p.At(i + 1, i + 1);
      int r1 = i, r2 = i + 1;
      if (std::abs(a21) > std::abs(a11)) {
        std::swap(a11, a21);
        std::swap(a12, a22);
        std::swap(r1, r2);
      }
      const double l = a21 / a11;
      const double u22 = a22 - l * a12;
      for (int j = 0; j < n; ++j) {
        const double y1 = b.At(r1, j);
        const double y2 = b.At(r2, j) - l * y1;
        const double x2 = y2 / u22;
        const double x1 = (y1 - a12 * x2) / a11;
        b.At(i, j) = x1;
        b.At(i + 1, j) = x2;
      }
    }
    i += size;
  }
  return b;
}

// exp(m): Higham's scaling and squaring with the [13/13] Pade approximant.
BlockLower Exponential(const BlockLower& m) {
  constexpr double theta13 = 5.371920351148152;
  constexpr double b[] = {64764752532480000.0,
                          32382376266240000.0,
                          7771770303897600.0,
                          1187353796428800.0,
                          129060195264000.0,
                          10559470521600.0,
                          670442572800.0,
                          33522128640.0,
                          1323241920.0,
                          40840800.0,
                          960960.0,
                          16380.0,
                          182.0,
                          1.0};
  double norm = 0.0;  // the 1-norm
  for (int j = 0; j < m.n; ++j) {
    double sum = 0.0;
    for (int i = 0; i < m.n; ++i) sum += std::abs(m.At(i, j));
    norm = std::max(norm, sum);
  }
  int squarings = 0;
  if (norm > theta13) squarings = std::max(0, int(std::ceil(std::log2(norm / theta13))));
  BlockLower a = m;
  const double scale = std::ldexp(1.0, -squarings);
  for (double& x : a.v) x *= scale;
  const BlockLower a2 = Product(a, a);
  const BlockLower a4 = Product(a2, a2);
  const BlockLower a6 = Product(a4, a2);
  const BlockLower u1 = Product(a6, Combination({{b[13], &a6}, {b[11], &a4}, {b[9], &a2}}, a));
  const BlockLower u2 =
      Combination({{1.0, &u1}, {b[7], &a6}, {b[5], &a4}, {b[3], &a2}, {b[1], nullptr}}, a);
  const BlockLower u = Product(a, u2);
  const BlockLower v1 = Product(a6, Combination({{b[12], &a6}, {b[10], &a4}, {b[8], &a2}}, a));
  const BlockLower v =
      Combination({{1.0, &v1}, {b[6], &a6}, {b[4], &a4}, {b[2], &a2}, {b[0], nullptr}}, a);
  BlockLower r =
      Solve(Combination({{1.0, &v}, {-1.0, &u}}, a), Combination({{1.0, &v}, {1.0, &u}}, a));
  for (int k = 0; k < squarings; ++k) r = Product(r, r);
  return r;
}

// One stage in the cascade's state space: its states' first index and
// count, its scaled output row over its own states and its direct gain.
struct StageBlock {
  int first = 0;
  int order = 0;
  double c[2] = {0.0, 0.0};
  double d = 0.0;
};

// The cascade as x' = A x + B u, with the input u as state 0 (u' = 0) so
// that the whole system is one block lower triangular matrix
// [[0, 0], [B, A]]. A stage's states are divided by the product of the
// earlier stages' |H| (each 0 taken as 1), so that the coupling between
// stages stays of the order of wo, however the gains add up.
struct Cascade {
  BlockLower m;
  std::vector<StageBlock> blocks;
};

Cascade Assemble(std::span<const PreparedStage> stages) {
  struct Part {
    StagePolynomials poly;
    double wo;
  };
  std::vector<Part> parts;
  int n = 1;
  for (const PreparedStage& s : stages) {
    const StagePolynomials poly = StagePolynomialsOf(s);
    parts.push_back({poly, poly.order > 0 ? StageOmega(s) : 0.0});
    n += poly.order;
  }
  Cascade cascade;
  BlockLower& m = cascade.m;
  m.n = n;
  m.end.assign(n, 0);
  m.v.assign(size_t(n) * n, 0.0);
  m.end[0] = 1;
  // The current stage's input as r . x over the columns so far (column 0 is
  // the input u).
  std::vector<double> r(n, 0.0);
  r[0] = 1.0;
  double gain = 1.0;  // the scale of the next stage's states
  int next = 1;
  for (size_t k = 0; k < stages.size(); ++k) {
    const StagePolynomials& p = parts[k].poly;
    const double w = parts[k].wo;
    StageBlock block;
    block.first = next;
    block.order = p.order;
    const int o = p.order;
    block.d = p.num[o];
    // States in p = s / wo: xi' = w (Ac xi + Bc u), y = C xi + D u with the
    // companion form of den, Bc = e_last and C_i = num[i] - num[o] den[i].
    for (int i = 0; i < o; ++i) block.c[i] = (p.num[i] - p.num[o] * p.den[i]) * gain;
    for (int i = 0; i < o; ++i) {
      const int row = next + i;
      m.end[row] = next + o;
      if (i + 1 < o) m.At(row, row + 1) = w;  // xi_i' = w xi_{i+1}
    }
    if (o > 0) {
      const int last = next + o - 1;
      for (int j = 0; j < o; ++j) m.At(last, next + j) = -w * p.den[j];
      for (int j = 0; j < next; ++j) m.At(last, j) = w * r[j] / gain;
    }
    // The stage's output: the next one's input.
    for (int j = 0; j < next; ++j) r[j] *= block.d;
    for (int i = 0; i < o; ++i) r[next + i] = block.c[i];
    double h = 0.0;
    for (const double c : p.num) h = std::max(h, std::abs(c));
    if (h != 0.0 && std::isfinite(h)) gain *= h;
    next += o;
    cascade.blocks.push_back(block);
  }
  return cascade;
}

}  // namespace

TimeResponse ComputeTimeResponse(std::span<const PreparedStage> stages, TimeInput input, int points,
                                 double tmax) {
  if (points < 2) throw std::invalid_argument("time response: fewer than 2 points");
  if (!(tmax > 0.0) || !std::isfinite(tmax))
    throw std::invalid_argument("time response: the span is not a positive number");
  const Cascade cascade = Assemble(stages);
  const int n = cascade.m.n;
  const double dt = tmax / (points - 1);
  BlockLower step = cascade.m;
  for (double& x : step.v) x *= dt;
  const BlockLower e = Exponential(step);

  TimeResponse result;
  result.times.resize(points);
  for (int i = 0; i < points; ++i) result.times[i] = i == points - 1 ? tmax : i * dt;
  result.nodes.assign(stages.size(), std::vector<double>(points));
  result.total.resize(points);
  double d = 1.0;
  for (const StageBlock& block : cascade.blocks) {
    d *= block.d;
    result.direct.push_back(d);
  }
  result.totalDirect = d;

  // The state at t = 0 (after the impulse: x = B, the input's column).
  std::vector<double> x(n, 0.0);
  std::vector<double> y(n, 0.0);
  if (input == TimeInput::Step) {
    x[0] = 1.0;
  } else {
    for (int i = 1; i < n; ++i) x[i] = cascade.m.At(i, 0);
  }
  const double u = input == TimeInput::Step ? 1.0 : 0.0;
  bool finite = true;
  for (int t = 0; t < points; ++t) {
    if (t > 0) {
      for (int i = 0; i < n; ++i) {
        // Four partial sums, which the compiler may keep in one vector.
        const double* row = &e.v[size_t(i) * n];
        const int end = e.end[i];
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int j = 0;
        for (; j + 4 <= end; j += 4) {
          s0 += row[j] * x[j];
          s1 += row[j + 1] * x[j + 1];
          s2 += row[j + 2] * x[j + 2];
          s3 += row[j + 3] * x[j + 3];
        }
        for (; j < end; ++j) s0 += row[j] * x[j];
        y[i] = (s0 + s1) + (s2 + s3);
      }
      x.swap(y);
    }
    double out = u;
    for (size_t k = 0; k < cascade.blocks.size(); ++k) {
      const StageBlock& b = cascade.blocks[k];
      double value = b.d * out;
      for (int i = 0; i < b.order; ++i) value += b.c[i] * x[b.first + i];
      result.nodes[k][t] = value;
      out = value;
    }
    result.total[t] = out;
    finite = finite && std::isfinite(out);
  }
  for (const std::vector<double>& node : result.nodes)
    for (const double v : node)
      if (!std::isfinite(v)) finite = false;
  if (!finite) RaiseFloatError(FloatErrorKind::Overflow);
  return result;
}

namespace {

// Linear interpolation of the time where values crosses level between
// samples i - 1 and i.
double Crossing(std::span<const double> times, std::span<const double> values, size_t i,
                double level) {
  const double v0 = values[i - 1];
  const double v1 = values[i];
  if (v1 == v0) return times[i];
  return times[i - 1] + (level - v0) / (v1 - v0) * (times[i] - times[i - 1]);
}

// The first time sign * values reaches level.
std::optional<double> FirstReach(std::span<const double> times, std::span<const double> values,
                                 double sign, double level) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (sign * values[i] >= level) {
      if (i == 0) return times[0];
      return Crossing(times, values, i, sign * level);
    }
  }
  return std::nullopt;
}

double NiceCeil(double t) {
  const double decade = std::pow(10.0, std::floor(std::log10(t)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * decade >= t * (1.0 - 1e-12)) return m * decade;
  return 10.0 * decade;
}

}  // namespace

StepMetrics MeasureStep(std::span<const double> times, std::span<const double> values,
                        double finalValue) {
  StepMetrics metrics;
  metrics.finalValue = finalValue;
  if (values.empty()) return metrics;
  const double magnitude = std::abs(finalValue);
  double band = 0.01 * magnitude;
  if (finalValue == 0.0) {
    double peak = 0.0;
    for (const double v : values) peak = std::max(peak, std::abs(v));
    band = 0.01 * peak;
  } else {
    const double sign = finalValue > 0.0 ? 1.0 : -1.0;
    const std::optional<double> t10 = FirstReach(times, values, sign, 0.1 * magnitude);
    const std::optional<double> t90 = FirstReach(times, values, sign, 0.9 * magnitude);
    if (t10 && t90) metrics.riseTime = *t90 - *t10;
    double peak = -INFINITY;
    for (const double v : values) peak = std::max(peak, sign * v);
    metrics.overshootPercent = std::max(0.0, (peak - magnitude) / magnitude * 100.0);
  }
  size_t last = values.size();  // the last sample outside the band
  for (size_t i = values.size(); i-- > 0;) {
    if (!(std::abs(values[i] - finalValue) <= band)) {
      last = i;
      break;
    }
  }
  if (last == values.size()) {
    metrics.settlingTime = times[0];
  } else if (last + 1 < values.size()) {
    const double edge = values[last] > finalValue ? finalValue + band : finalValue - band;
    metrics.settlingTime = Crossing(times, values, last + 1, edge);
  }
  return metrics;
}

double DefaultTimeSpan(std::span<const PreparedStage> stages) {
  // The slowest decay among the poles, and the fastest growth.
  double slowest = INFINITY;
  double growth = 0.0;
  for (const PreparedStage& s : stages) {
    for (const std::complex<double>& p : StagePolesZeros(s).poles) {
      if (p.real() < 0.0) slowest = std::min(slowest, -p.real());
      if (p.real() > 0.0) growth = std::max(growth, p.real());
    }
  }
  if (growth > 0.0) return NiceCeil(10.0 / growth);
  if (!std::isfinite(slowest)) return 1.0;
  const double finalValue = CascadeDcGain(stages);
  double span = 10.0 / slowest;
  // Doubled until the response settles in the first half.
  for (int tries = 0; tries < 16; ++tries) {
    const TimeResponse r = ComputeTimeResponse(stages, TimeInput::Step, 1000, span);
    const StepMetrics m = MeasureStep(r.times, r.total, finalValue);
    if (m.settlingTime && *m.settlingTime <= 0.5 * span)
      return NiceCeil(std::max(10.0 / slowest, 2.0 * *m.settlingTime));
    span *= 2.0;
  }
  return NiceCeil(span);
}
