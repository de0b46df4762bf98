#pragma once

#include "core/document/Filter.h"
#include "core/document/StageTypes.h"
#include "core/response/Level.h"

#include <span>
#include <vector>

// The response of one stage at one frequency from closed-form real
// expressions (StageTypes.h holds each type's formulas), and the sums over
// runs of stages that form the total, the cumulative and the single-stage
// curves. Evaluations use a stage's prepared values.

constexpr double TwoPi = 6.283185307179586;

// The type code a stage's type cell gives: the cell rounded to the nearest
// whole number, halves to even; 0 when that is no listed code (any other
// number, however large, counts as unlisted). A NaN or infinite cell cannot
// be rounded and raises an invalid operation.
int StageCodeOf(double typeCell);

// The prepared values of a stage: its code, H squared (for a TZF normalised
// so that H is the gain away from the notch) and (fn / fo)^2 of a TZF. Raises
// FloatError for a type that cannot be rounded and for a TZF's faults
// (fo = 0).
PreparedStage PrepareStage(const Stage& stage);
// PrepareStage of every stage in order; the first fault ends it.
std::vector<PreparedStage> PrepareStages(const std::vector<Stage>& stages);

// Squared amplitude |H(f)|^2 of the stage at f Hz.
double StageGainSq(const PreparedStage& stage, double f);
// Group delay in seconds of the stage at f Hz.
double StageDelay(const PreparedStage& stage, double f);
// The stage's value in the view's unit: dB when amplitude, else seconds.
double StageValue(const PreparedStage& stage, double f, bool amplitude);
// Frequencies handled by one StageValuesAt call.
constexpr int StageSweepBlock = 64;
// StageValue at StageSweepBlock frequencies, with the same operations and so
// the same results to the last bit. The loops run without the per-operation
// checks: when any step leaves the finite numbers (where the checked
// arithmetic might raise), the answer is false and out is not to be used;
// StageValue one by one then gives the values or raises the error where it
// belongs.
bool StageValuesAt(const PreparedStage& stage, const double (&f)[StageSweepBlock], bool amplitude,
                   double (&out)[StageSweepBlock]);
// Sum of StageValue over the stages in order; 0 for none.
double CascadeSum(std::span<const PreparedStage> stages, double f, bool amplitude);
// CascadeSum, with each stage's StageValue left in values (as many as there
// are stages).
double CascadeValues(std::span<const PreparedStage> stages, double f, bool amplitude,
                     std::span<double> values);
