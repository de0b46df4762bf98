#pragma once

#include "core/design/Design.h"
#include "core/document/Filter.h"

// What the header of a designed filter keeps of its description: the codes
// and numbers as the user gave them (0 = not given).
struct DesignHeader {
  int rtype = 0;  // ResponseType code: 1 W-W .. 5 Bessel
  int ftype = 0;  // FilterForm code: 1 LPF, 2 HPF, 3 BPF, 4 BEF, 6 Normalized LPF
  double f = 0.0;
  double fb = 0.0;
  double ap = 0.0;
  double as = 0.0;
  double ws = 0.0;
};

// The engine's request for what a header describes, with the approximation
// and form its codes give and the order asked for (0 = the smallest). The
// editor and kesto-design ask through it alike.
design::DesignRequest RequestOf(const DesignHeader& header, design::Approximation approx,
                                design::DesignForm form, int order);

// The filter of a successful design, as the editor's commit leaves it: the
// header (Order = the sum of the stage orders, fb = 0 for the forms given by
// fc) and the stages in cascade order.
Filter DesignedFilter(const DesignHeader& header, const design::DesignResult& result);
