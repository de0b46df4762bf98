/*
 * Builds the deck text line by line through one appending lambda, in a fixed order: the input
 * source, the optional output probe, then resistors, capacitors and op-amp instances, each
 * numbered from 1 per kind, followed by the OPAMP subcircuit and the sweep.
 */
#include "core/circuit/SpiceDeck.h"

#include <charconv>

namespace {

// The gain that stands for an ideal op-amp's.
constexpr double IdealGain = 1e9;
constexpr double TwoPi = 6.283185307179586;

}  // namespace

std::string SpiceNumber(double x) {
  char text[40];
  // Without a precision, to_chars writes the shortest exponent form that reads back exactly, which
  // fits easily in 40 characters.
  const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
  return std::string(text, r.ptr);
}

std::string SpiceDeck(const Netlist& net, const OpAmpModel& model, std::string_view title,
                      double fmin, double fmax, int pointsPerDecade, int output) {
  std::string deck(title);
  deck += '\n';
  const auto line = [&deck](const std::string& text) {
    deck += text;
    deck += '\n';
  };
  line("VIN " + net.NodeName(net.Input()) + " 0 DC 0 AC 1");
  if (output > 0) line("VOUT " + net.NodeName(output) + " out DC 0");
  int k = 0;
  for (const Netlist::TwoTerminal& r : net.Resistors())
    line("R" + std::to_string(++k) + ' ' + net.NodeName(r.a) + ' ' + net.NodeName(r.b) + ' ' +
         SpiceNumber(r.value));
  k = 0;
  for (const Netlist::TwoTerminal& c : net.Capacitors())
    line("C" + std::to_string(++k) + ' ' + net.NodeName(c.a) + ' ' + net.NodeName(c.b) + ' ' +
         SpiceNumber(c.value));
  k = 0;
  for (const Netlist::OpAmp& o : net.OpAmps())
    line("X" + std::to_string(++k) + ' ' + net.NodeName(o.plus) + ' ' + net.NodeName(o.minus) +
         ' ' + net.NodeName(o.out) + " OPAMP");
  // The op-amp between its inputs p, n and its output o. The single pole:
  // the gain A0 into R = 1 kOhm with C to ground, buffered.
  line(".subckt OPAMP p n o");
  if (model.ideal) {
    line("E1 o 0 p n " + SpiceNumber(IdealGain));
  } else {
    line("E1 a 0 p n " + SpiceNumber(model.a0));
    line("R1 a b 1e+03");
    // C = A0 / (2 pi GBW R) puts the RC pole at GBW / A0: A0 = 1e5 and GBW = 1 MHz give C of about
    // 1.59e-05 F and a 10 Hz pole.
    line("C1 b 0 " + SpiceNumber(model.a0 / (TwoPi * model.gbwHz * 1e3)));
    // A unity-gain buffer, so that the output's load cannot shift the pole.
    line("E2 o 0 b 0 1e+00");
  }
  line(".ends");
  line(".ac dec " + std::to_string(pointsPerDecade) + ' ' + SpiceNumber(fmin) + ' ' +
       SpiceNumber(fmax));
  line(".end");
  return deck;
}
