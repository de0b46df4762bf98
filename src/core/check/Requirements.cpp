#include "core/check/Requirements.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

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
  const std::vector<double> pass = design::PassBandEdges(request);
  const std::vector<double> stop = design::StopBandEdges(request, header.ws);
  for (const std::vector<double>* edges : {&pass, &stop})
    for (double edge : *edges)
      if (!Above(edge, 0.0)) return std::nullopt;

  Requirements r;
  r.form = *form;
  r.ap = header.ap;
  r.as = header.as;
  switch (*form) {
    case design::DesignForm::LowPass:
      r.passBands.push_back({0.0, pass[0]});
      r.stopBands.push_back({stop[0], Infinity});
      break;
    case design::DesignForm::HighPass:
      r.stopBands.push_back({0.0, stop[0]});
      r.passBands.push_back({pass[0], Infinity});
      break;
    case design::DesignForm::BandPass:
      r.passBands = {{pass[0], pass[1]}};
      r.stopBands = {{0.0, stop[0]}, {stop[1], Infinity}};
      break;
    case design::DesignForm::BandStop:
      r.passBands = {{0.0, pass[0]}, {pass[1], Infinity}};
      r.stopBands = {{stop[0], stop[1]}};
      break;
  }
  return r;
}
