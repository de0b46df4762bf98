#include "TestSupport.h"

#include <cmath>

MessageBoxRecorder::MessageBoxRecorder(Answer answer)
    : MessageBoxRecorder([answer](const MessageBoxRequest&) { return answer; }) {}

MessageBoxRecorder::MessageBoxRecorder(std::function<Answer(const MessageBoxRequest&)> answer) {
  SetMessageBoxResponder([this, answer](const MessageBoxRequest& request) {
    boxes_.append(request);
    return answer(request);
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxResponder({}); }

QStringList MessageBoxRecorder::texts() const {
  QStringList result;
  for (const MessageBoxRequest& box : boxes_) result << box.text;
  return result;
}

bool NearlyEqual(double actual, double expected, double relativeTolerance) {
  if (actual == expected) return true;
  const double scale = std::max(std::fabs(actual), std::fabs(expected));
  return std::fabs(actual - expected) <= relativeTolerance * scale;
}

void SetStages(Filter& filter, const std::vector<Stage>& stages) { filter.stages = stages; }

Filter FilterOf(std::initializer_list<Stage> stages) {
  Filter filter;
  filter.stages = stages;
  return filter;
}

void PrintTo(const FilterHeader& h, std::ostream* out) {
  *out << "{order " << h.order << ", rtype " << h.rtype << ", ftype " << h.ftype << ", fo|fc "
       << h.foFc << ", fb " << h.fb << ", ap " << h.ap << ", as " << h.as << ", ws " << h.ws << "}";
}

void PrintTo(const Stage& s, std::ostream* out) {
  *out << "{" << s.type << ", " << s.h << ", " << s.fo << ", " << s.q << ", " << s.fn << "}";
}

void PrintTo(const Filter& filter, std::ostream* out) {
  PrintTo(filter.header, out);
  *out << " with " << filter.stages.size() << " stages";
  for (const Stage& stage : filter.stages) {
    *out << " ";
    PrintTo(stage, out);
  }
}

std::optional<FloatErrorKind> FaultOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FloatError& e) {
    return e.kind();
  }
  return std::nullopt;
}
