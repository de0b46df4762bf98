/*
 * Evaluates one stage's squared gain or group delay at a frequency through its type's formula in
 * checked arithmetic, from the ratio of f to fo, and gives amplitude in decibels. Preparation
 * turns the type cell into a code before any formula runs. CascadeSum and CascadeValues share one
 * loop that adds the stage values with a checked addition in stage order, and CascadeValues also
 * records each stage's value.
 */
#include "core/response/Response.h"

#include "core/numeric/Fp.h"
#include "core/response/CheckedArithmetic.h"
#include "core/response/SweepLog.h"

namespace {

inline double GainSqAt(const PreparedStage& s, double f) {
  CheckedArithmetic a;
  const double x = stagetypes::Ratio(a, f, s.fo);
  return WithStageType(s.code, [&](auto type) { return decltype(type)::GainSq(a, s, x); });
}

inline double DelayAt(const PreparedStage& s, double f) {
  CheckedArithmetic a;
  const double x = stagetypes::Ratio(a, f, s.fo);
  // The final division by 2 pi only shrinks the value.
  return WithStageType(s.code, [&](auto type) { return decltype(type)::Delay(a, s, x); }) / TwoPi;
}

inline double StageValueInline(const PreparedStage& s, double f, bool amplitude) {
  return amplitude ? sweep::Decibels(GainSqAt(s, f)) : DelayAt(s, f);
}

}  // namespace

int StageCodeOf(double typeCell) {
  // The comparisons happen in double before the cast, so a huge cell never reaches the int
  // conversion; for example 2.5 rounds to 2, and 0.4 rounds to 0, which is unlisted.
  const double r = fp::Round(typeCell);
  return r >= 1.0 && r <= ListedStageTypeCount ? static_cast<int>(r) : 0;
}

PreparedStage PrepareStage(const Stage& stage) {
  const int code = StageCodeOf(stage.type);
  CheckedArithmetic a;
  return PrepareStageWith(a, stage, code);
}

std::vector<PreparedStage> PrepareStages(const std::vector<Stage>& stages) {
  std::vector<PreparedStage> prepared;
  prepared.reserve(stages.size());
  for (const Stage& stage : stages) prepared.push_back(PrepareStage(stage));
  return prepared;
}

double StageGainSq(const PreparedStage& stage, double f) { return GainSqAt(stage, f); }

double StageDelay(const PreparedStage& stage, double f) { return DelayAt(stage, f); }

double StageValue(const PreparedStage& stage, double f, bool amplitude) {
  return StageValueInline(stage, f, amplitude);
}

namespace {

// The checked sum of the stages' values in order; keep(k, value) sees each.
template <class Keep>
double SumOfStageValues(std::span<const PreparedStage> stages, double f, bool amplitude,
                        Keep keep) {
  double sum = 0.0;
  for (size_t k = 0; k < stages.size(); ++k) {
    const double value = StageValueInline(stages[k], f, amplitude);
    keep(k, value);
    // Checked addition in a fixed stage order, so the same stages always sum to the same bits.
    sum = fp::Add(sum, value);
  }
  return sum;
}

}  // namespace

double CascadeSum(std::span<const PreparedStage> stages, double f, bool amplitude) {
  return SumOfStageValues(stages, f, amplitude, [](size_t, double) {});
}

double CascadeValues(std::span<const PreparedStage> stages, double f, bool amplitude,
                     std::span<double> values) {
  // The span is captured by value and written at index k, so it must have at least as many entries
  // as there are stages.
  return SumOfStageValues(stages, f, amplitude,
                          [values](size_t k, double value) { values[k] = value; });
}
