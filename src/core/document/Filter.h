#pragma once

#include <vector>

// The document: one analogue filter, a header that records how it was
// specified and a cascade of up to MaxStages first- and second-order stages.
// Codes are held as the numbers the transfer file holds and are rounded where
// they are read, so a file's cells come back unchanged when it is saved.

constexpr int MaxStages = 30;

// The header. A value of exactly 0 means "not given".
struct FilterHeader {
  double order = 0.0;  // sum of the stage orders, as the file or the editor left it
  double rtype = 0.0;  // amplitude characteristic code (1 "W-W" .. 6 "Other")
  double ftype = 0.0;  // filter form code (1 "LPF" .. 7 "Other")
  double foFc = 0.0;   // cut-off fc (LPF, HPF, Normalized LPF) or centre fo, Hz
  double fb = 0.0;     // bandwidth of the band forms, Hz
  double ap = 0.0;     // pass-band attenuation, dB
  double as = 0.0;     // stop-band attenuation, dB
  double ws = 0.0;     // normalised stop-band edge, ratio

  bool operator==(const FilterHeader&) const = default;
};

// One stage of the cascade.
struct Stage {
  double type = 0.0;  // stage type code, see StageTypes.h
  double h = 0.0;     // linear gain
  double fo = 0.0;    // corner frequency fa (first order) or natural frequency fo, Hz
  double q = 0.0;     // quality factor of a second-order stage
  double fn = 0.0;    // zero frequency of a TZF stage, Hz

  bool operator==(const Stage&) const = default;
};

struct Filter {
  FilterHeader header;
  // The cascade in order, at most MaxStages. A stage whose type is no listed
  // code (a blank line of a file) still counts.
  std::vector<Stage> stages;

  int StageCount() const { return static_cast<int>(stages.size()); }

  // Every value the same, bit for bit apart from the sign of zero.
  bool operator==(const Filter&) const = default;
};
