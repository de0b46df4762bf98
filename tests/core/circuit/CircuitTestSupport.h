#pragma once

// Small circuits that the deck and ngspice tests share.

#include "core/circuit/Nodal.h"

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
