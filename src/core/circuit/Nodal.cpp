#include "core/circuit/Nodal.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double TwoPi = 6.283185307179586;

bool Positive(double x) { return x > 0.0 && x < std::numeric_limits<double>::infinity(); }

using Complex = std::complex<double>;

// Solves m x = b in place (b becomes x) by Gaussian elimination with
// partial pivoting; false when a pivot is 0. Written here because
// Boost.uBLAS's LU does not build as C++20 with the Boost of Debian 12 (its
// storage calls std::allocator::construct, which C++20 removed); the systems
// are a few tens of unknowns.
bool SolveInPlace(std::vector<Complex>& m, std::vector<Complex>& b, std::size_t n) {
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < n; ++row)
      if (std::abs(m[row * n + col]) > std::abs(m[pivot * n + col])) pivot = row;
    if (!(std::abs(m[pivot * n + col]) > 0.0)) return false;
    if (pivot != col) {
      for (std::size_t k = 0; k < n; ++k) std::swap(m[col * n + k], m[pivot * n + k]);
      std::swap(b[col], b[pivot]);
    }
    for (std::size_t row = col + 1; row < n; ++row) {
      const Complex factor = m[row * n + col] / m[col * n + col];
      if (factor == Complex{}) continue;
      for (std::size_t k = col; k < n; ++k) m[row * n + k] -= factor * m[col * n + k];
      b[row] -= factor * b[col];
    }
  }
  for (std::size_t row = n; row-- > 0;) {
    Complex sum = b[row];
    for (std::size_t k = row + 1; k < n; ++k) sum -= m[row * n + k] * b[k];
    b[row] = sum / m[row * n + row];
  }
  return true;
}

}  // namespace

std::complex<double> OpAmpGain(const OpAmpModel& model, double f) {
  if (model.ideal) return {std::numeric_limits<double>::infinity(), 0.0};
  return model.a0 / std::complex<double>(1.0, f * model.a0 / model.gbwHz);
}

int Netlist::AddNode(std::string_view name) {
  ++nodes_;
  names_.push_back(name.empty() ? "n" + std::to_string(nodes_) : std::string(name));
  return nodes_;
}

std::string Netlist::NodeName(int node) const {
  if (node <= 0 || node > nodes_) return "0";
  return names_[std::size_t(node - 1)];
}

void Netlist::AddResistor(int a, int b, double ohms) { resistors_.push_back({a, b, ohms}); }

void Netlist::AddCapacitor(int a, int b, double farads) { capacitors_.push_back({a, b, farads}); }

void Netlist::AddOpAmp(int plus, int minus, int out) { opAmps_.push_back({plus, minus, out}); }

void Netlist::SetInput(int node) { input_ = node; }

std::vector<std::complex<double>> Netlist::Solve(double f, const OpAmpModel& model) const {
  const auto inRange = [this](int node) { return node >= 0 && node <= nodes_; };
  if (!(input_ > 0 && input_ <= nodes_) || !(f >= 0.0 && std::isfinite(f))) return {};
  if (!model.ideal && !(Positive(model.a0) && Positive(model.gbwHz))) return {};

  // Unknowns: the node voltages 1 .. n, then the currents into the source
  // and out of each op-amp's output.
  const std::size_t n = std::size_t(nodes_);
  const std::size_t size = n + 1 + opAmps_.size();
  std::vector<Complex> matrix(size * size, Complex{});
  std::vector<Complex> rhs(size, Complex{});
  const auto m = [&](std::size_t row, std::size_t col) -> Complex& {
    return matrix[row * size + col];
  };
  const auto at = [](int node) { return std::size_t(node - 1); };
  const auto stamp = [&](int a, int b, Complex y) {
    if (a > 0) m(at(a), at(a)) += y;
    if (b > 0) m(at(b), at(b)) += y;
    if (a > 0 && b > 0) {
      m(at(a), at(b)) -= y;
      m(at(b), at(a)) -= y;
    }
  };
  for (const TwoTerminal& r : resistors_) {
    if (!Positive(r.value) || !inRange(r.a) || !inRange(r.b)) return {};
    stamp(r.a, r.b, 1.0 / r.value);
  }
  for (const TwoTerminal& c : capacitors_) {
    if (!Positive(c.value) || !inRange(c.a) || !inRange(c.b)) return {};
    stamp(c.a, c.b, Complex(0.0, TwoPi * f * c.value));
  }
  // The source: V(input) = 1, its current leaves the input node.
  m(at(input_), n) += 1.0;
  m(n, at(input_)) = 1.0;
  rhs[n] = 1.0;
  // Each op-amp: its output current enters the output node; the ideal one
  // holds V+ = V-, the single-pole one V(out) = A (V+ - V-).
  const Complex gain = OpAmpGain(model, f);
  for (std::size_t k = 0; k < opAmps_.size(); ++k) {
    const OpAmp& o = opAmps_[k];
    if (!(o.out > 0) || !inRange(o.out) || !inRange(o.plus) || !inRange(o.minus)) return {};
    const std::size_t row = n + 1 + k;
    m(at(o.out), row) += 1.0;
    const Complex inputs = model.ideal ? Complex(1.0) : gain;
    if (!model.ideal) m(row, at(o.out)) = 1.0;
    if (o.plus > 0) m(row, at(o.plus)) -= inputs;
    if (o.minus > 0) m(row, at(o.minus)) += inputs;
  }

  if (!SolveInPlace(matrix, rhs, size)) return {};
  std::vector<Complex> voltages(n + 1, Complex{});
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(rhs[i].real()) || !std::isfinite(rhs[i].imag())) return {};
    voltages[i + 1] = rhs[i];
  }
  return voltages;
}
