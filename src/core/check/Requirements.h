#pragma once

#include "core/check/Margins.h"
#include "core/design/Design.h"
#include "core/document/Filter.h"

#include <optional>
#include <vector>

// What a header asks of a filter's amplitude, in the terms the design engine
// uses: in the pass bands the attenuation may not exceed Ap, in the stop
// bands it must reach As. Levels are absolute: the attenuation at f is
// minus the total response in dB.

struct Requirements {
  design::DesignForm form = design::DesignForm::LowPass;
  double ap = 0.0;  // largest attenuation allowed in the pass bands, dB
  double as = 0.0;  // smallest attenuation required in the stop bands, dB
  // In rising order of frequency. One pass band and one stop band for
  // LowPass and HighPass; BandPass has one pass band between two stop bands,
  // BandStop one stop band between two pass bands.
  std::vector<FrequencyBand> passBands;
  std::vector<FrequencyBand> stopBands;
};

// The requirements a header states, or nothing when it does not state them
// all: a form that can be designed (LPF, HPF, BPF, BEF, Normalized LPF), a
// cut-off or centre frequency above 0, for BPF and BEF a bandwidth above 0,
// Ap above 0, As above Ap and Ws above 1, every one a finite number. The
// pass band ends at fc (LPF), starts at fc (HPF) or is the band of width fb
// geometrically centred on fo (BPF; BEF: the two bands outside it); the stop
// band begins at Ws fc, ends at fc / Ws, lies outside the band of width
// Ws fb (BPF) or inside the band of width fb / Ws (BEF).
std::optional<Requirements> RequirementsOf(const FilterHeader& header);
