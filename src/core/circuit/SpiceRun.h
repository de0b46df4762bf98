#pragma once

#include <complex>
#include <string>
#include <string_view>
#include <vector>

// The node voltages of an AC analysis that ngspice ran.
struct SpiceAc {
  std::vector<double> frequencies;  // Hz, in the order the analysis stepped them
  // One list per requested node, in the order asked; each holds the node's
  // voltage at every frequency (the source's AC amplitude is the unit).
  std::vector<std::vector<std::complex<double>>> voltages;
  std::string error;  // why there is no result, for the user; empty when ok

  bool ok() const { return error.empty(); }
};

// Runs a deck (as SpiceDeck writes it: a title line, the circuit, one `.ac`
// line and `.end`) in the ngspice library linked into this program, and
// reads the voltages of the named nodes (matched whatever their case, as
// SPICE reads names). Blocks until ngspice is done; calls from several
// threads run one after the other, since the library holds one circuit at
// a time. The error, in Japanese, quotes ngspice's own message. After a deck
// that makes ngspice give up (see SpiceRun.cpp) every later call fails too,
// until the program starts again.
SpiceAc RunSpiceAc(std::string_view deck, const std::vector<std::string>& nodes);
