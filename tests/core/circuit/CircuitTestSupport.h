#pragma once

// Small circuits that the deck and ngspice tests share.

#include "core/circuit/Nodal.h"

#include <string>

// The unity-gain Sallen-Key low-pass of fo about 1.2 kHz, Q about 1.3.
inline Netlist SallenKey() {
  Netlist net;
  const int in = net.AddNode("in"), mid = net.AddNode(), plus = net.AddNode();
  const int out = net.AddNode("out");
  net.SetInput(in);
  net.AddResistor(in, mid, 12e3);
  net.AddResistor(mid, plus, 33e3);
  net.AddCapacitor(mid, out, 22e-9);
  net.AddCapacitor(plus, Netlist::Ground, 2.2e-9);
  net.AddOpAmp(plus, out, out);
  return net;
}

// An inverting amplifier of gain -3.9 followed by an RC section and a buffer.
inline Netlist InvertingThenRc() {
  Netlist net;
  const int in = net.AddNode("in"), minus = net.AddNode(), amp = net.AddNode("s1");
  const int rc = net.AddNode(), out = net.AddNode("out");
  net.SetInput(in);
  net.AddResistor(in, minus, 10e3);
  net.AddResistor(minus, amp, 39e3);
  net.AddOpAmp(Netlist::Ground, minus, amp);
  net.AddResistor(amp, rc, 4.7e3);
  net.AddCapacitor(rc, Netlist::Ground, 4.7e-9);
  net.AddOpAmp(rc, out, out);
  return net;
}

// An RC low-pass of 1.6 kHz, the resistor of the given value.
inline Netlist Rc(double ohms = 10e3) {
  Netlist net;
  const int in = net.AddNode("in"), out = net.AddNode("out");
  net.SetInput(in);
  net.AddResistor(in, out, ohms);
  net.AddCapacitor(out, Netlist::Ground, 10e-9);
  return net;
}

// The stages every topology is tested with.
struct TopologyCase {
  const char* topology;
  int code;
  double h;
  double q;
  double fnRatio;  // fn / fo of a notch
};

// Each topology over gains below, at and above 1 and a range of Q, the
// notch above and below fo, the band-pass at its H = 2 Q^2 limit.
inline constexpr TopologyCase TopologyCases[] = {
    {"rc", 1, 1.0, 0, 0},
    {"rc", 1, 0.5, 0, 0},
    {"rc", 1, 3.0, 0, 0},
    {"rc", 2, 1.0, 0, 0},
    {"rc", 2, 0.3, 0, 0},
    {"rc", 2, 2.5, 0, 0},
    {"allpass", 7, 1.0, 0, 0},
    {"allpass", 7, 0.6, 0, 0},
    {"allpass", 7, 2.0, 0, 0},
    {"sallen-key", 3, 1.0, 0.7071, 0},
    {"sallen-key", 3, 0.4, 2.5, 0},
    {"sallen-key", 3, 4.0, 1.3, 0},
    {"sallen-key", 4, 1.0, 0.7071, 0},
    {"sallen-key", 4, 0.4, 2.5, 0},
    {"sallen-key", 4, 4.0, 1.3, 0},
    {"mfb", 3, 1.0, 0.7071, 0},
    {"mfb", 3, 2.0, 3.0, 0},
    {"mfb", 3, 0.2, 0.55, 0},
    {"mfb", 4, 1.0, 0.7071, 0},
    {"mfb", 4, 2.2, 3.0, 0},
    {"mfb", 4, 0.47, 0.55, 0},
    {"mfb", 5, 1.0, 2.0, 0},
    {"mfb", 5, 20.0, 5.0, 0},
    {"mfb", 5, 1.28, 0.8, 0},
    {"state-variable", 3, 1.0, 0.7071, 0},
    {"state-variable", 3, 1.5, 20.0, 0},
    {"state-variable", 3, 0.5, 0.3, 0},
    {"state-variable", 4, 1.0, 0.7071, 0},
    {"state-variable", 4, 3.0, 12.0, 0},
    {"state-variable", 5, 1.0, 50.0, 0},
    {"state-variable", 5, 3.0, 0.6, 0},
    {"state-variable", 6, 1.0, 1.0, 2.0},
    {"state-variable", 6, 0.5, 8.0, 1.3},
    {"state-variable", 6, 2.0, 0.9, 0.5},
    {"state-variable", 6, 1.0, 30.0, 0.95},
    {"state-variable", 8, 1.0, 0.7071, 0},
    {"state-variable", 8, 0.5, 3.0, 0},
    {"state-variable", 8, 2.0, 0.3, 0},
};

inline std::string CaseName(const TopologyCase& c) {
  return std::string(c.topology) + " type " + std::to_string(c.code) + " H " + std::to_string(c.h) +
         " Q " + std::to_string(c.q) + " fn/fo " + std::to_string(c.fnRatio);
}
