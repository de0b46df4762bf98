/*
 * Turns a design header into the engine's request, and a design result back into a filter:
 * RequestOf copies the header's numbers with the chosen approximation, form and order, and
 * DesignedFilter copies the header, keeps at most MaxStages stages and derives Order from them.
 */
#include "core/design/DesignedFilter.h"

#include "core/document/Codes.h"
#include "core/document/StageTypes.h"

#include <algorithm>
#include <optional>

design::DesignRequest RequestOf(const DesignHeader& header, design::Approximation approx,
                                design::DesignForm form, int order) {
  design::DesignRequest request;
  request.approx = approx;
  request.form = form;
  request.f = header.f;
  request.fb = header.fb;
  request.ap = header.ap;
  request.as = header.as;
  request.ws = header.ws;
  request.order = order;
  return request;
}

Filter DesignedFilter(const DesignHeader& header, const design::DesignResult& result) {
  Filter filter;
  const std::optional<design::DesignForm> form = design::DesignFormOfCode(header.ftype);
  // An ftype with no design form (nullopt) counts as no bandwidth, so its fb is stored as 0.
  const bool hasBandwidth =
      form == design::DesignForm::BandPass || form == design::DesignForm::BandStop;
  filter.header.rtype = header.rtype;
  filter.header.ftype = header.ftype;
  filter.header.foFc = header.f;
  filter.header.fb = hasBandwidth ? header.fb : 0.0;
  filter.header.ap = header.ap;
  filter.header.as = header.as;
  filter.header.ws = header.ws;
  // Stages beyond MaxStages are dropped rather than refused.
  const std::size_t n = std::min<std::size_t>(result.stages.size(), MaxStages);
  filter.stages.assign(result.stages.begin(), result.stages.begin() + std::ptrdiff_t(n));
  int order = 0;
  // Summing over the kept stages makes Order match what the file actually holds, even after
  // truncation.
  for (const Stage& stage : filter.stages) order += StageOrder(CodeOfCell(stage.type));
  filter.header.order = order;
  return filter;
}
