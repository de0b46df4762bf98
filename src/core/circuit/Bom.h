#pragma once

#include "core/circuit/MonteCarlo.h"
#include "core/circuit/Realise.h"

#include <span>
#include <string>

// The bill of materials of a realised cascade as CSV, one row per distinct
// part (kind and value): references,value,kind,series,tolerance,count. The
// references are the deck's (BuildCascade), separated by blanks, in deck
// order; rows in order of their first reference, resistors first; the value
// with its SI prefix (PartValueText); kind "resistor" or "capacitor"; the
// series' name; the tolerance in percent ("1%"); lines end in LF.
std::string BillOfMaterials(std::span<const StageCircuit> circuits, const CascadeNet& cascade,
                            const CircuitSettings& settings, const Tolerances& tolerances);

// A relative tolerance as text in percent: 0.01 gives "1%".
std::string PercentText(double fraction);
