#pragma once

#include "core/circuit/Nodal.h"

#include <string>
#include <string_view>

// A circuit as a SPICE deck that `ngspice -b` runs by itself: the title, the
// source `VIN <input> 0 DC 0 AC 1`, every resistor and capacitor at the top
// level named R1, R2 .. and C1, C2 .. in the order they were added, each
// op-amp an instance X1, X2 .. of the subcircuit OPAMP written in the deck
// (ideal: a voltage-controlled voltage source of gain 1e9; single-pole: that
// gain A0 with the pole at GBW / A0), one `.ac dec <pointsPerDecade> FMIN
// FMAX` line and `.end`. Numbers are written in exponent form ("4.7e-09"),
// never with SPICE's letter suffixes, in which M is milli. Lines end in LF.
// A node given as `output` (not ground) is also named `out`, through the
// 0 V source `VOUT <node> out DC 0`.
std::string SpiceDeck(const Netlist& net, const OpAmpModel& model, std::string_view title,
                      double fmin, double fmax, int pointsPerDecade, int output = 0);

// A number as the deck writes it: the shortest exponent form that reads
// back as the same double.
std::string SpiceNumber(double x);
