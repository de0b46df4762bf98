// Modified nodal analysis against closed forms: an RC section, amplifiers
// with ideal and single-pole op-amps, and the unity-gain Sallen-Key low-pass.

#include "core/circuit/Nodal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;
constexpr double TwoPi = 6.283185307179586;

void ExpectNear(Complex got, Complex want, double relative) {
  EXPECT_LE(std::abs(got - want), relative * std::abs(want)) << got << " vs " << want;
}

TEST(Nodal, RcSectionIsFirstOrder) {
  Netlist net;
  const int in = net.AddNode();
  const int out = net.AddNode();
  net.SetInput(in);
  net.AddResistor(in, out, 10e3);
  net.AddCapacitor(out, Netlist::Ground, 15.9e-9);
  for (double f : {0.0, 10.0, 1000.0, 1e6}) {
    const auto v = net.Solve(f, {});
    ASSERT_EQ(v.size(), 3u);
    ExpectNear(v[in], 1.0, 1e-15);
    ExpectNear(v[out], 1.0 / Complex(1.0, TwoPi * f * 10e3 * 15.9e-9), 1e-12);
  }
}

TEST(Nodal, AmplifiersWithIdealAndSinglePoleOpAmps) {
  // Non-inverting: gain 1 + Rf / Rg; inverting: -Rf / Rin. With a finite A
  // the closed loop is A / (1 + A beta) times the ideal gain's form.
  const double rf = 39e3, rg = 10e3;
  const OpAmpModel real{false, 2e5, 1e6};
  for (double f : {1.0, 1e3, 1e5}) {
    const Complex a = OpAmpGain(real, f);
    {
      Netlist net;
      const int in = net.AddNode(), minus = net.AddNode(), out = net.AddNode();
      net.SetInput(in);
      net.AddOpAmp(in, minus, out);
      net.AddResistor(out, minus, rf);
      net.AddResistor(minus, Netlist::Ground, rg);
      ExpectNear(net.Solve(f, {})[out], 1.0 + rf / rg, 1e-12);
      const double beta = rg / (rf + rg);
      ExpectNear(net.Solve(f, real)[out], a / (1.0 + a * beta), 1e-12);
    }
    {
      Netlist net;
      const int in = net.AddNode(), minus = net.AddNode(), out = net.AddNode();
      net.SetInput(in);
      net.AddResistor(in, minus, rg);
      net.AddResistor(minus, out, rf);
      net.AddOpAmp(Netlist::Ground, minus, out);
      ExpectNear(net.Solve(f, {})[out], -rf / rg, 1e-12);
      // -Rf/Rg * A beta / (1 + A beta), beta = Rg / (Rf + Rg).
      const double beta = rg / (rf + rg);
      ExpectNear(net.Solve(f, real)[out], -rf / rg * a * beta / (1.0 + a * beta), 1e-12);
    }
  }
}

TEST(Nodal, UnityGainSallenKeyLowPass) {
  // R1, R2 in series from the input; C1 from their junction to the output;
  // C2 from the + input to ground: w0^2 = 1 / (R1 R2 C1 C2),
  // Q = sqrt(R1 R2 C1 C2) / (C2 (R1 + R2)).
  const double r1 = 12e3, r2 = 33e3, c1 = 22e-9, c2 = 2.2e-9;
  Netlist net;
  const int in = net.AddNode(), mid = net.AddNode(), plus = net.AddNode(), out = net.AddNode();
  net.SetInput(in);
  net.AddResistor(in, mid, r1);
  net.AddResistor(mid, plus, r2);
  net.AddCapacitor(mid, out, c1);
  net.AddCapacitor(plus, Netlist::Ground, c2);
  net.AddOpAmp(plus, out, out);
  const double w0 = 1.0 / std::sqrt(r1 * r2 * c1 * c2);
  const double q = std::sqrt(r1 * r2 * c1 * c2) / (c2 * (r1 + r2));
  for (double f : {1.0, 300.0, w0 / TwoPi, 5e3, 1e6}) {
    const Complex s(0.0, TwoPi * f);
    ExpectNear(net.Solve(f, {})[out], w0 * w0 / (s * s + s * w0 / q + w0 * w0), 1e-12);
  }
}

TEST(Nodal, CircuitsWithoutOneSolutionGiveNothing) {
  {
    Netlist net;  // no input
    net.AddNode();
    EXPECT_TRUE(net.Solve(1e3, {}).empty());
  }
  {
    Netlist net;  // a node joined to nothing
    const int in = net.AddNode();
    net.AddNode();
    net.SetInput(in);
    EXPECT_TRUE(net.Solve(1e3, {}).empty());
  }
  {
    Netlist net;  // a capacitor alone at DC leaves its far node floating
    const int in = net.AddNode(), out = net.AddNode();
    net.SetInput(in);
    net.AddCapacitor(in, out, 1e-9);
    EXPECT_TRUE(net.Solve(0.0, {}).empty());
    EXPECT_FALSE(net.Solve(1.0, {}).empty());
  }
  for (double bad : {0.0, -1.0, std::nan("")}) {
    Netlist net;
    const int in = net.AddNode(), out = net.AddNode();
    net.SetInput(in);
    net.AddResistor(in, out, bad);
    net.AddResistor(out, Netlist::Ground, 1e3);
    EXPECT_TRUE(net.Solve(1e3, {}).empty()) << bad;
  }
}

}  // namespace
