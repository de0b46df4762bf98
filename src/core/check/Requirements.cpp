#include "core/check/Requirements.h"

#include <cmath>
#include <limits>

namespace {

bool Above(double value, double limit) { return std::isfinite(value) && value > limit; }

}  // namespace

std::optional<Requirements> RequirementsOf(const FilterHeader& header) {
  const std::optional<design::DesignForm> form = design::DesignFormOfCode(header.ftype);
  if (!form) return std::nullopt;
  const bool band = *form == design::DesignForm::BandPass || *form == design::DesignForm::BandStop;
  if (!Above(header.foFc, 0.0) || (band && !Above(header.fb, 0.0)) || !Above(header.ap, 0.0) ||
      !Above(header.as, header.ap) || !Above(header.ws, 1.0))
    return std::nullopt;

  design::DesignRequest request;
  request.form = *form;
  request.f = header.foFc;
  request.fb = band ? header.fb : 0.0;
  request.ap = header.ap;
  request.as = header.as;
  request.ws = header.ws;
  Requirements r;
  r.form = *form;
  r.ap = header.ap;
  r.as = header.as;
  r.passBands = design::PassBands(request);
  r.stopBands = design::StopBands(request, header.ws);
  if (r.passBands.empty() || r.stopBands.empty()) return std::nullopt;
  return r;
}
