#include "core/circuit/Topology.h"

#include "core/document/Codes.h"
#include "core/document/StageTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Notation: w = 2 pi fo, G = 1 / R, s = j 2 pi f, e = 1 / A for op-amps of
// gain A (0 when ideal). A non-inverting amplifier whose minus input sees
// the fraction b of its output gives Vout = V+ / (b + e); an inverting one
// holds its minus input at -e Vout.

namespace {

using Complex = std::complex<double>;

constexpr double TwoPi = 6.283185307179586;

// The largest ratio of two capacitors (or of two resistors where they set
// Q) a circuit may ask for: beyond it the circuit is refused, as a ratio
// that no sensible pair of parts gives and a Q too sensitive to them.
constexpr double MaxPartRatio = 1000.0;

// The capacitor for a stage: the series value nearest to 1 / (w R).
double CapacitorFor(const PartChoice& choice, double w, double r) {
  return NearestInSeries(choice.capacitors, 1.0 / (w * r));
}
// The smallest series value at least v, the largest at most v.
double AtLeast(PartSeries series, double v) {
  const double n = NearestInSeries(series, v);
  return n < v ? StepInSeries(series, n, 1) : n;
}
double AtMost(PartSeries series, double v) {
  const double n = NearestInSeries(series, v);
  return n > v ? StepInSeries(series, n, -1) : n;
}

double Conductance(double r) { return Fitted(r) ? 1.0 / r : 0.0; }
// The fraction of the output a gain pair feeds back: Rf from the output to
// the minus input, Rg from there to ground. 1 without Rg (a follower).
double FeedbackShare(double rf, double rg) { return Fitted(rg) ? rg / (rf + rg) : 1.0; }

// A gain pair for a non-inverting gain k >= 1: Rf = (k - 1) R, Rg = R; none
// for k = 1.
void SetGainPair(PartValues& v, int rf, int rg, double k, double r) {
  if (k > 1.0) {
    v[rf] = (k - 1.0) * r;
    v[rg] = r;
  }
}
// A divider giving the share a of the input behind the resistance rth:
// top = rth / a, bottom = rth / (1 - a); the top alone for a = 1.
void SetDivider(PartValues& v, int top, int bottom, double a, double rth) {
  v[top] = rth / a;
  if (a < 1.0) v[bottom] = rth / (1.0 - a);
}

std::string Format(const char* format, double a, double b) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

BuiltStage Built(int code, double h, double fo, double q, double fn = 0.0, double mismatch = 0.0) {
  Stage s;
  s.type = code;
  s.h = h;
  s.fo = fo;
  s.q = q;
  s.fn = fn;
  return {s, mismatch};
}

std::string NoRefusal(const Stage&) { return {}; }

bool IsFirstOrderLpf(int code) { return code == stagetypes::FirstOrderLpf::info.code; }
bool IsFirstOrderHpf(int code) { return code == stagetypes::FirstOrderHpf::info.code; }
bool IsFirstOrderApf(int code) { return code == stagetypes::FirstOrderApf::info.code; }
bool IsLpf(int code) { return code == stagetypes::SecondOrderLpf::info.code; }
bool IsHpf(int code) { return code == stagetypes::SecondOrderHpf::info.code; }
bool IsBpf(int code) { return code == stagetypes::SecondOrderBpf::info.code; }
bool IsTzf(int code) { return code == stagetypes::SecondOrderTzf::info.code; }
bool IsApf(int code) { return code == stagetypes::SecondOrderApf::info.code; }

double OmegaOf(const Stage& stage) { return TwoPi * stage.fo; }

// ---------------------------------------------------------------------------
// First-order low-pass: R1 into C1 at the plus input, R2 across C1 where
// |H| < 1 (a divider), a gain pair R3/R4 where |H| > 1.
namespace rc_lpf {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "p"}, {"R2", PartKind::Resistor, "p", "0"},
    {"C1", PartKind::Capacitor, "p", "0"}, {"R3", PartKind::Resistor, "out", "m", WhenAbsent::Wire},
    {"R4", PartKind::Resistor, "m", "0"},
};
constexpr OpAmpSlot opAmps[] = {{"p", "m", "out"}};
// R1 along the plus input's row, R2 and C1 down from it, the gain pair
// under the op-amp.
constexpr PartPlace places[] = {
    {{0, 0}, {4, 0}},     // R1
    {{6, 0}, {6, 4}},     // R2
    {{10, 0}, {10, 4}},   // C1
    {{18, 6}, {14, 6}},   // R3
    {{14, 6}, {14, 10}},  // R4
};
constexpr OpAmpPlace opAmpPlaces[] = {{{15, 1}}};
constexpr Wire wires[] = {
    Path({{4, 0}, {15, 0}}),            // p
    Path({{15, 2}, {14, 2}, {14, 6}}),  // m
    Path({{19, 1}, {21, 1}}),           // out
    Path({{20, 1}, {20, 6}, {18, 6}}),  // out
};
constexpr GridPoint grounds[] = {{6, 4}, {10, 4}, {14, 10}};
constexpr NodeMark marks[] = {{"in", {0, 0}, LabelSide::Left}, {"out", {21, 1}}};
constexpr Drawing drawing = {places, opAmpPlaces, wires, grounds, marks};

PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double h = std::abs(stage.h);
  const double k = std::max(1.0, h);
  PartValues v{};
  v[2] = CapacitorFor(choice, w, choice.impedance);
  SetDivider(v, 0, 1, h / k, 1.0 / (w * v[2]));
  SetGainPair(v, 3, 4, k, choice.impedance);
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double gt = Conductance(v[0]) + Conductance(v[1]);
  return Built(code, Conductance(v[0]) / gt / FeedbackShare(v[3], v[4]), gt / (TwoPi * v[2]), 0.0);
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double ga = Conductance(v[0]);
  const Complex plus = ga / (ga + Conductance(v[1]) + s * v[2]);
  return plus / (FeedbackShare(v[3], v[4]) + e);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace rc_lpf

// First-order high-pass: C1 into R3 at the plus input, a divider R1/R2
// before C1 where |H| < 1 (its resistance adds to R3's), a gain pair R4/R5
// where |H| > 1.
namespace rc_hpf {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "d", WhenAbsent::Wire},
    {"R2", PartKind::Resistor, "d", "0"},
    {"C1", PartKind::Capacitor, "d", "p"},
    {"R3", PartKind::Resistor, "p", "0"},
    {"R4", PartKind::Resistor, "out", "m", WhenAbsent::Wire},
    {"R5", PartKind::Resistor, "m", "0"},
};
constexpr OpAmpSlot opAmps[] = {{"p", "m", "out"}};
// R1 and C1 along the plus input's row, R2 and R3 down from it, the gain
// pair under the op-amp.
constexpr PartPlace places[] = {
    {{0, 0}, {4, 0}},     // R1
    {{5, 0}, {5, 4}},     // R2
    {{8, 0}, {12, 0}},    // C1
    {{13, 0}, {13, 4}},   // R3
    {{21, 6}, {17, 6}},   // R4
    {{17, 6}, {17, 10}},  // R5
};
constexpr OpAmpPlace opAmpPlaces[] = {{{18, 1}}};
constexpr Wire wires[] = {
    Path({{4, 0}, {8, 0}}),             // d
    Path({{12, 0}, {18, 0}}),           // p
    Path({{18, 2}, {17, 2}, {17, 6}}),  // m
    Path({{22, 1}, {24, 1}}),           // out
    Path({{23, 1}, {23, 6}, {21, 6}}),  // out
};
constexpr GridPoint grounds[] = {{5, 4}, {13, 4}, {17, 10}};
constexpr NodeMark marks[] = {{"in", {0, 0}, LabelSide::Left}, {"out", {24, 1}}};
constexpr Drawing drawing = {places, opAmpPlaces, wires, grounds, marks};

// The divider as a source: its share of the input and its resistance.
struct Thevenin {
  double share = 1.0;
  double r = 0.0;
};
Thevenin DividerOf(const PartValues& v) {
  if (!Fitted(v[0])) return {};
  const double ga = 1.0 / v[0];
  const double gt = ga + Conductance(v[1]);
  return {ga / gt, 1.0 / gt};
}

PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double h = std::abs(stage.h);
  const double k = std::max(1.0, h);
  PartValues v{};
  v[2] = CapacitorFor(choice, w, choice.impedance);
  const double total = 1.0 / (w * v[2]);
  // The share below 1 taken half by the divider and half by the divider's
  // resistance against R3: share a = sqrt(h / k), R3 = total a.
  const double a = std::sqrt(h / k);
  v[3] = total * a;
  if (a < 1.0) SetDivider(v, 0, 1, a, total - v[3]);
  SetGainPair(v, 4, 5, k, choice.impedance);
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const Thevenin t = DividerOf(v);
  const double total = v[3] + t.r;
  return Built(code, t.share * v[3] / total / FeedbackShare(v[4], v[5]),
               1.0 / (TwoPi * v[2] * total), 0.0);
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const Thevenin t = DividerOf(v);
  const Complex plus = t.share * s * v[2] * v[3] / (1.0 + s * v[2] * (v[3] + t.r));
  return plus / (FeedbackShare(v[4], v[5]) + e);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace rc_hpf

// First-order all-pass on one op-amp: R1 from the input and R2 from the
// output at the minus input, R3 into C1 at the plus input. Its gain
// k = R2 / R1 is at most 1, with R4 across C1 making the low-frequency gain
// equal (R3 and R4 share 2k / (1 + k) of the input); a second op-amp with
// the gain pair R5/R6 makes up a gain above 1.
namespace allpass1 {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "m"}, {"R2", PartKind::Resistor, "m", "x"},
    {"R3", PartKind::Resistor, "in", "p"}, {"R4", PartKind::Resistor, "p", "0"},
    {"C1", PartKind::Capacitor, "p", "0"}, {"R5", PartKind::Resistor, "out", "n", WhenAbsent::Wire},
    {"R6", PartKind::Resistor, "n", "0"},
};
constexpr OpAmpSlot opAmps[] = {{"p", "m", "x"}, {"x", "n", "out", 6}};
// The input splits into R1 towards the minus input (R2 over the op-amp)
// and R3 towards the plus input (R4 and C1 down from it); the second
// op-amp follows on the right with its gain pair beneath. Without it the
// output is x, where its wire starts.
constexpr PartPlace places[] = {
    {{2, 2}, {6, 2}},                    // R1
    {{8, -1}, {12, -1}},                 // R2
    {{2, 6}, {6, 6}},                    // R3
    {{7, 6}, {7, 10}, LabelSide::Left},  // R4
    {{9, 6}, {9, 10}},                   // C1
    {{22, 9}, {18, 9}},                  // R5
    {{18, 9}, {18, 13}},                 // R6
};
constexpr OpAmpPlace opAmpPlaces[] = {{{10, 3}, false}, {{19, 4}}};
constexpr Wire wires[] = {
    Path({{0, 2}, {2, 2}}),                   // in
    Path({{1, 2}, {1, 6}, {2, 6}}),           // in
    Path({{6, 2}, {10, 2}}),                  // m
    Path({{8, 2}, {8, -1}}),                  // m
    Path({{12, -1}, {15, -1}, {15, 3}}),      // x
    Path({{6, 6}, {9, 6}, {9, 4}, {10, 4}}),  // p
    Path({{14, 3}, {16, 3}}),                 // x
    Path({{16, 3}, {19, 3}}),                 // x, on to the second op-amp
    Path({{19, 5}, {18, 5}, {18, 9}}),        // n
    Path({{23, 4}, {25, 4}}),                 // out
    Path({{24, 4}, {24, 9}, {22, 9}}),        // out
};
constexpr GridPoint grounds[] = {{7, 10}, {9, 10}, {18, 13}};
constexpr NodeMark marks[] = {{"in", {0, 2}, LabelSide::Left}, {"x", {16, 3}}, {"out", {25, 4}}};
constexpr Drawing drawing = {places, opAmpPlaces, wires, grounds, marks};

PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double h = std::abs(stage.h);
  const double k = std::min(1.0, h);
  PartValues v{};
  v[0] = choice.impedance;
  v[1] = k * choice.impedance;
  v[4] = CapacitorFor(choice, w, choice.impedance);
  SetDivider(v, 2, 3, 2.0 * k / (1.0 + k), 1.0 / (w * v[4]));
  SetGainPair(v, 5, 6, h / k, choice.impedance);
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double gi = 1.0 / v[0];
  const double gf = 1.0 / v[1];
  const double ga = 1.0 / v[2];
  const double gb = Conductance(v[3]);
  const double pole = (ga + gb) / v[4];
  const double zero = (ga * gf - gi * gb) / (gi * v[4]);
  return Built(code, v[1] / v[0] / FeedbackShare(v[5], v[6]), pole / TwoPi, 0.0, 0.0,
               std::abs(zero / pole - 1.0));
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double gi = 1.0 / v[0];
  const double gf = 1.0 / v[1];
  const double ga = 1.0 / v[2];
  const Complex plus = ga / (ga + Conductance(v[3]) + s * v[4]);
  const Complex x = (plus - gi / (gi + gf)) / (e + gf / (gi + gf));
  return Fitted(v[6]) ? x / (FeedbackShare(v[5], v[6]) + e) : x;
}
std::string_view Output(int, const PartValues& v) { return Fitted(v[6]) ? "out" : "x"; }
}  // namespace allpass1

// ---------------------------------------------------------------------------
// Sallen-Key. The capacitor (low-pass) or resistor (high-pass) ratio a Q
// needs at the gain k = max(1, |H|): 4 Q^2 / (1 + 4 Q^2 (k - 1)).
double SallenKeyRatio(const Stage& stage) {
  const double k = std::max(1.0, std::abs(stage.h));
  const double q2 = 4.0 * stage.q * stage.q;
  return q2 / (1.0 + q2 * (k - 1.0));
}
std::string SallenKeyRefusal(const Stage& stage) {
  const double ratio = SallenKeyRatio(stage);
  if (ratio <= MaxPartRatio) return {};
  return Format(
      "Q = %.6g のサレン・キーには部品の比 %.4g が必要です (1000 まで)。"
      "状態変数 (state-variable) を使ってください",
      stage.q, ratio);
}

// Low-pass: R1 and R3 in series from the input to the plus input, C1 from
// their junction a to the output, C2 from the plus input to ground; R2 from
// a to ground where |H| < 1 (R1 and R2 a divider whose resistance is the
// series resistance), the gain pair R4/R5 where |H| > 1.
namespace sk_lpf {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "a"}, {"R2", PartKind::Resistor, "a", "0"},
    {"R3", PartKind::Resistor, "a", "p"},  {"C1", PartKind::Capacitor, "a", "out"},
    {"C2", PartKind::Capacitor, "p", "0"}, {"R4", PartKind::Resistor, "out", "m", WhenAbsent::Wire},
    {"R5", PartKind::Resistor, "m", "0"},
};
constexpr OpAmpSlot opAmps[] = {{"p", "m", "out"}};
// R1 and R3 along the plus input's row, R2 and C2 down from it, C1 over
// the op-amp to the output, the gain pair under the op-amp.
constexpr PartPlace places[] = {
    {{0, 2}, {4, 2}},     // R1
    {{5, 2}, {5, 6}},     // R2
    {{6, 2}, {10, 2}},    // R3
    {{8, -1}, {12, -1}},  // C1
    {{12, 2}, {12, 6}},   // C2
    {{20, 8}, {16, 8}},   // R4
    {{16, 8}, {16, 12}},  // R5
};
constexpr OpAmpPlace opAmpPlaces[] = {{{17, 3}}};
constexpr Wire wires[] = {
    Path({{4, 2}, {6, 2}}),               // a
    Path({{5, 2}, {5, -1}, {8, -1}}),     // a
    Path({{10, 2}, {17, 2}}),             // p
    Path({{12, -1}, {22, -1}, {22, 3}}),  // out
    Path({{17, 4}, {16, 4}, {16, 8}}),    // m
    Path({{21, 3}, {24, 3}}),             // out
    Path({{23, 3}, {23, 8}, {20, 8}}),    // out
};
constexpr GridPoint grounds[] = {{5, 6}, {12, 6}, {16, 12}};
constexpr NodeMark marks[] = {{"in", {0, 2}, LabelSide::Left}, {"out", {24, 3}}};
constexpr Drawing drawing = {places, opAmpPlaces, wires, grounds, marks};

PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double q = stage.q;
  const double h = std::abs(stage.h);
  const double k = std::max(1.0, h);
  const double ratio = SallenKeyRatio(stage);
  PartValues v{};
  // C2 so that sqrt(C1 C2) is near 1 / (w R).
  v[4] = NearestInSeries(choice.capacitors,
                         1.0 / (w * choice.impedance * std::sqrt(std::max(ratio, 1.0))));
  v[3] = AtLeast(choice.capacitors, ratio * v[4]);
  const double c1 = v[3];
  const double c2 = v[4];
  // The series resistance r and R3 = p / r: r R3 = p, and
  // (C2 + C1 (1 - k)) r + C2 R3 = 1 / (w Q), a quadratic in r.
  const double p = 1.0 / (w * w * c1 * c2);
  const double a = c2 + c1 * (1.0 - k);
  const double b = 1.0 / (w * q);
  const double c = c2 * p;
  const double root = std::sqrt(std::max(0.0, b * b - 4.0 * a * c));
  // The smaller root where both are positive (a > 0), the positive one
  // otherwise: both forms avoid the difference of near-equal numbers.
  double r = 2.0 * c / (b + root);
  if (a > 0.0) {
    const double other = (b + root) / (2.0 * a);
    // The root nearer sqrt(p) keeps R1 and R3 alike.
    if (std::abs(std::log(other * other / p)) < std::abs(std::log(r * r / p))) r = other;
  }
  v[2] = p / r;
  SetDivider(v, 0, 1, h / k, r);
  SetGainPair(v, 5, 6, k, choice.impedance);
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double ga = 1.0 / v[0];
  const double gt = ga + Conductance(v[1]);
  const double g2 = 1.0 / v[2];
  const double c1 = v[3];
  const double c2 = v[4];
  const double beta = FeedbackShare(v[5], v[6]);
  const double w = std::sqrt(gt * g2 / (c1 * c2));
  const double q = w * beta * c1 * c2 / (g2 * c1 * (beta - 1.0) + beta * c2 * (gt + g2));
  return Built(code, ga / (beta * gt), w / TwoPi, q);
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double ga = 1.0 / v[0];
  const double gt = ga + Conductance(v[1]);
  const double g2 = 1.0 / v[2];
  const Complex lambda = FeedbackShare(v[5], v[6]) + e;
  return ga / (lambda * (g2 + s * v[4]) * (gt + g2 + s * v[3]) / g2 - lambda * g2 - s * v[3]);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace sk_lpf

// High-pass: C1 and C3 in series from the input to the plus input, R1 from
// their junction a to the output, R2 from the plus input to ground; C2 from
// a to ground where |H| < 1 (C1 and C2 a divider whose capacitance is the
// series capacitance), the gain pair R3/R4 making up the rest of the gain:
// the capacitors give at most |H|, the resistors the exact remainder.
namespace sk_hpf {
constexpr PartSlot parts[] = {
    {"C1", PartKind::Capacitor, "in", "a"},
    {"C2", PartKind::Capacitor, "a", "0"},
    {"C3", PartKind::Capacitor, "a", "p"},
    {"R1", PartKind::Resistor, "a", "out"},
    {"R2", PartKind::Resistor, "p", "0"},
    {"R3", PartKind::Resistor, "out", "m", WhenAbsent::Wire},
    {"R4", PartKind::Resistor, "m", "0"},
};
constexpr OpAmpSlot opAmps[] = {{"p", "m", "out"}};
// Its slots join the nodes the low-pass's do, and it is drawn the same.
constexpr Drawing drawing = sk_lpf::drawing;

PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double q = stage.q;
  const double h = std::abs(stage.h);
  PartValues v{};
  const double c = CapacitorFor(choice, w, choice.impedance);
  v[2] = c;
  v[0] = c;
  if (h < 1.0) {
    v[0] = AtMost(choice.capacitors, h * c);
    v[1] = AtLeast(choice.capacitors, (1.0 - h) * c);
  }
  const double ct = v[0] + v[1];
  const double k = std::max(1.0, h * ct / v[0]);
  const double beta = 1.0 / k;
  const double c3 = v[2];
  // G1 G2 = p and beta C3 G1... a quadratic in G1 (see Analyse).
  const double p = w * w * c3 * ct;
  double g1 = (ct + c3) * w * q;
  if (k > 1.0) {
    const double a = c3 * (beta - 1.0);
    const double b = w * beta * c3 * ct / q;
    const double cc = beta * (ct + c3) * p;
    g1 = 2.0 * cc / (b + std::sqrt(b * b - 4.0 * a * cc));
  }
  v[3] = 1.0 / g1;
  v[4] = g1 / p;
  SetGainPair(v, 5, 6, k, choice.impedance);
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double ct = v[0] + v[1];
  const double c3 = v[2];
  const double g1 = 1.0 / v[3];
  const double g2 = 1.0 / v[4];
  const double beta = FeedbackShare(v[5], v[6]);
  const double w = std::sqrt(g1 * g2 / (c3 * ct));
  const double q = w * beta * c3 * ct / (beta * c3 * g1 + beta * g2 * (ct + c3) - g1 * c3);
  return Built(code, v[0] / (beta * ct), w / TwoPi, q);
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double ct = v[0] + v[1];
  const double c3 = v[2];
  const double g1 = 1.0 / v[3];
  const double g2 = 1.0 / v[4];
  const Complex lambda = FeedbackShare(v[5], v[6]) + e;
  return s * v[0] /
         (lambda * (s * c3 + g2) * (s * ct + s * c3 + g1) / (s * c3) - lambda * s * c3 - g1);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace sk_hpf

// ---------------------------------------------------------------------------
// Multiple feedback, inverting; the op-amp's plus input at ground, its minus
// input n.

// The three are drawn alike: the input's part into a, the part from a to
// ground down from it, the part from a to n on to the minus input, the
// part from a to the output over everything (outer) and the one from n to
// the output over the op-amp (inner).
namespace mfb_drawing {
constexpr PartPlace input = {{0, 2}, {4, 2}};
constexpr PartPlace toGround = {{5, 2}, {5, 6}};
constexpr PartPlace toMinus = {{8, 2}, {12, 2}};
constexpr PartPlace outer = {{10, -3}, {14, -3}};
constexpr PartPlace inner = {{14, 0}, {18, 0}};
constexpr OpAmpPlace opAmpPlaces[] = {{{16, 3}, false}};
constexpr Wire wires[] = {
    Path({{4, 2}, {8, 2}}),               // a
    Path({{7, 2}, {7, -3}, {10, -3}}),    // a
    Path({{12, 2}, {16, 2}}),             // n
    Path({{13, 2}, {13, 0}, {14, 0}}),    // n
    Path({{14, -3}, {21, -3}, {21, 3}}),  // out
    Path({{18, 0}, {21, 0}}),             // out
    Path({{20, 3}, {23, 3}}),             // out
    Path({{16, 4}, {15, 4}, {15, 5}}),    // 0
};
constexpr GridPoint grounds[] = {{5, 6}, {15, 5}};
constexpr NodeMark marks[] = {{"in", {0, 2}, LabelSide::Left}, {"out", {23, 3}}};
}  // namespace mfb_drawing

// Low-pass: R1 from the input to a, R2 from a to n, R3 from a to the output,
// C1 from a to ground, C2 from n to the output. |H| = R3 / R1; C1 / C2 at
// least 4 Q^2 (1 + |H|).
namespace mfb_lpf {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "a"},   {"R2", PartKind::Resistor, "a", "n"},
    {"R3", PartKind::Resistor, "a", "out"},  {"C1", PartKind::Capacitor, "a", "0"},
    {"C2", PartKind::Capacitor, "n", "out"},
};
constexpr OpAmpSlot opAmps[] = {{"0", "n", "out"}};
constexpr PartPlace places[] = {mfb_drawing::input, mfb_drawing::toMinus, mfb_drawing::outer,
                                mfb_drawing::toGround, mfb_drawing::inner};
constexpr Drawing drawing = {places, mfb_drawing::opAmpPlaces, mfb_drawing::wires,
                             mfb_drawing::grounds, mfb_drawing::marks};

double Ratio(const Stage& stage) { return 4.0 * stage.q * stage.q * (1.0 + std::abs(stage.h)); }
std::string Refusal(const Stage& stage) {
  const double ratio = Ratio(stage);
  if (ratio <= MaxPartRatio) return {};
  return Format(
      "Q = %.6g の多重帰還 (MFB) 低域通過には容量比 %.4g が必要です (1000 まで)。"
      "状態変数 (state-variable) を使ってください",
      stage.q, ratio);
}
PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double g = std::abs(stage.h);
  const double ratio = Ratio(stage);
  PartValues v{};
  v[4] = NearestInSeries(choice.capacitors, 1.0 / (w * choice.impedance * std::sqrt(ratio)));
  v[3] = AtLeast(choice.capacitors, ratio * v[4]);
  // R2 R3 = p, (1 + |H|) R2 + R3 = p C1 w / Q: a quadratic in R2.
  const double p = 1.0 / (w * w * v[3] * v[4]);
  const double sum = p * v[3] * w / stage.q;
  const double r2 =
      (sum + std::sqrt(std::max(0.0, sum * sum - 4.0 * (1.0 + g) * p))) / (2.0 * (1.0 + g));
  v[1] = r2;
  v[2] = p / r2;
  v[0] = v[2] / g;
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double g1 = 1.0 / v[0];
  const double g2 = 1.0 / v[1];
  const double g3 = 1.0 / v[2];
  const double w = std::sqrt(g2 * g3 / (v[3] * v[4]));
  return Built(code, g1 / g3, w / TwoPi, w * v[3] / (g1 + g2 + g3));
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double g1 = 1.0 / v[0];
  const double g2 = 1.0 / v[1];
  const double g3 = 1.0 / v[2];
  return g1 / (-(e * (g2 + s * v[4]) + s * v[4]) * (g1 + g2 + g3 + s * v[3]) / g2 - g3 + e * g2);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace mfb_lpf

// High-pass: C1 from the input to a, C2 from a to the output, C3 from a to
// n, R1 from a to ground, R2 from n to the output. |H| = C1 / C2.
namespace mfb_hpf {
constexpr PartSlot parts[] = {
    {"C1", PartKind::Capacitor, "in", "a"}, {"C2", PartKind::Capacitor, "a", "out"},
    {"C3", PartKind::Capacitor, "a", "n"},  {"R1", PartKind::Resistor, "a", "0"},
    {"R2", PartKind::Resistor, "n", "out"},
};
constexpr OpAmpSlot opAmps[] = {{"0", "n", "out"}};
constexpr PartPlace places[] = {mfb_drawing::input, mfb_drawing::outer, mfb_drawing::toMinus,
                                mfb_drawing::toGround, mfb_drawing::inner};
constexpr Drawing drawing = {places, mfb_drawing::opAmpPlaces, mfb_drawing::wires,
                             mfb_drawing::grounds, mfb_drawing::marks};

std::string Refusal(const Stage& stage) {
  // R2 / R1 = (Q (|H| + 2))^2.
  const double ratio = std::pow(stage.q * (std::abs(stage.h) + 2.0), 2);
  if (ratio <= MaxPartRatio * 10.0) return {};
  return Format(
      "Q = %.6g の多重帰還 (MFB) 高域通過には抵抗比 %.4g が必要です (10000 まで)。"
      "サレン・キーか状態変数を使ってください",
      stage.q, ratio);
}
PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  PartValues v{};
  // The gain is C1 / C2: of the capacitors within two steps of 1 / (w R),
  // the one whose partner of the series gives the closest ratio, the
  // nearest to 1 / (w R) of equals.
  const double h = std::abs(stage.h);
  const double nominal = CapacitorFor(choice, w, choice.impedance);
  double bestError = 0.0;
  for (const int step : {0, -1, 1, -2, 2}) {
    const double c = StepInSeries(choice.capacitors, nominal, step);
    const double c1 = NearestInSeries(choice.capacitors, h * c);
    const double error = std::abs(std::log(c1 / (h * c)));
    if (step == 0 || error < bestError - 1e-12) {
      bestError = error;
      v[1] = c;
      v[0] = c1;
    }
  }
  v[2] = v[1];
  const double cs = v[0] + v[1] + v[2];
  const double g2 = w * v[1] * v[2] / (stage.q * cs);
  v[4] = 1.0 / g2;
  v[3] = g2 / (w * w * v[1] * v[2]);
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double g1 = 1.0 / v[3];
  const double g2 = 1.0 / v[4];
  const double w = std::sqrt(g1 * g2 / (v[1] * v[2]));
  return Built(code, v[0] / v[1], w / TwoPi, w * v[1] * v[2] / (g2 * (v[0] + v[1] + v[2])));
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double g1 = 1.0 / v[3];
  const double g2 = 1.0 / v[4];
  const Complex sc3 = s * v[2];
  return s * v[0] /
         (-(e * (sc3 + g2) + g2) * (s * (v[0] + v[1] + v[2]) + g1) / sc3 - s * v[1] + e * sc3);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace mfb_hpf

// Band-pass (Delyiannis-Friend): R1 from the input to a, R2 from a to
// ground, C1 from a to n, C2 from a to the output, R3 from n to the output.
// Equal capacitors: R3 = 2 Q / (w C), peak gain R3 / (2 R1), which R2 can
// only lower: |H| <= 2 Q^2.
namespace mfb_bpf {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "a"},  {"R2", PartKind::Resistor, "a", "0"},
    {"C1", PartKind::Capacitor, "a", "n"},  {"C2", PartKind::Capacitor, "a", "out"},
    {"R3", PartKind::Resistor, "n", "out"},
};
constexpr OpAmpSlot opAmps[] = {{"0", "n", "out"}};
constexpr PartPlace places[] = {mfb_drawing::input, mfb_drawing::toGround, mfb_drawing::toMinus,
                                mfb_drawing::outer, mfb_drawing::inner};
constexpr Drawing drawing = {places, mfb_drawing::opAmpPlaces, mfb_drawing::wires,
                             mfb_drawing::grounds, mfb_drawing::marks};

std::string Refusal(const Stage& stage) {
  const double limit = 2.0 * stage.q * stage.q;
  if (std::abs(stage.h) <= limit) return {};
  return Format(
      "多重帰還 (MFB) の帯域通過で作れるのは H が 2Q² 以下の段です (H = %.6g、2Q² = "
      "%.6g)。状態変数 (state-variable) を使ってください",
      std::abs(stage.h), limit);
}
PartValues Design(const Stage& stage, const PartChoice& choice) {
  const double w = OmegaOf(stage);
  const double q = stage.q;
  PartValues v{};
  const double c = CapacitorFor(choice, w, choice.impedance);
  v[2] = c;
  v[3] = c;
  const double g3 = w * c / (2.0 * q);
  const double g1 = 2.0 * std::abs(stage.h) * g3;
  const double g2 = w * w * c * c / g3 - g1;
  v[4] = 1.0 / g3;
  v[0] = 1.0 / g1;
  // R2 is left out where the gain is 2 Q^2 (to the rounding of the sum).
  if (g2 > 1e-12 * g1) v[1] = 1.0 / g2;
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const double g1 = 1.0 / v[0];
  const double g12 = g1 + Conductance(v[1]);
  const double g3 = 1.0 / v[4];
  const double cs = v[2] + v[3];
  const double w = std::sqrt(g3 * g12 / (v[2] * v[3]));
  return Built(code, g1 * v[2] / (g3 * cs), w / TwoPi, w * v[2] * v[3] / (g3 * cs));
}
Complex Response(int, const PartValues& v, Complex s, Complex e) {
  const double g1 = 1.0 / v[0];
  const double g12 = g1 + Conductance(v[1]);
  const double g3 = 1.0 / v[4];
  const Complex sc1 = s * v[2];
  return g1 / (-(e * (sc1 + g3) + g3) * (g12 + s * (v[2] + v[3])) / sc1 - s * v[3] + e * sc1);
}
std::string_view Output(int, const PartValues&) { return "out"; }
}  // namespace mfb_bpf

// ---------------------------------------------------------------------------
// State variable (Kerwin-Huelsman-Newcomb): op-amp 1 sums the input (R1)
// and the band-pass output (R2) at its plus input p (R3 to ground), the
// low-pass output (R4) and its own high-pass output (R5) at its minus input
// m (R6 to ground); two integrators R7/C1 and R8/C2 give the band-pass and
// low-pass outputs. With a = G1 / (G1 + G2 + G3), b = G2 / (...),
// c = G4 / (G4 + G5 + G6), d = G5 / (...), t1 = R7 C1, t2 = R8 C2:
//   w^2 = c / (d t1 t2), w / Q = b / (d t1),
//   gains: high-pass a / d, low-pass a / c, band-pass peak a / b.
// The notch and the all-pass add op-amp 4, an inverting summer of the
// high-pass (R9), band-pass (R10) and low-pass (R11) outputs into R12: the
// numerator G9 s^2 - G10 s / t1 + G11 / (t1 t2) has its s term only where
// R10 is fitted, so the notch is exact whatever the values.
namespace khn {
constexpr PartSlot parts[] = {
    {"R1", PartKind::Resistor, "in", "p"},    {"R2", PartKind::Resistor, "bp", "p"},
    {"R3", PartKind::Resistor, "p", "0"},     {"R4", PartKind::Resistor, "lp", "m"},
    {"R5", PartKind::Resistor, "hp", "m"},    {"R6", PartKind::Resistor, "m", "0"},
    {"R7", PartKind::Resistor, "hp", "i1"},   {"C1", PartKind::Capacitor, "i1", "bp"},
    {"R8", PartKind::Resistor, "bp", "i2"},   {"C2", PartKind::Capacitor, "i2", "lp"},
    {"R9", PartKind::Resistor, "hp", "sum"},  {"R10", PartKind::Resistor, "bp", "sum"},
    {"R11", PartKind::Resistor, "lp", "sum"}, {"R12", PartKind::Resistor, "sum", "out"},
};
constexpr OpAmpSlot opAmps[] = {
    {"p", "m", "hp"}, {"0", "i1", "bp"}, {"0", "i2", "lp"}, {"0", "sum", "out", 13}};
// Op-amp 1 and the two integrators in a row, each integrator's capacitor
// over it. The low-pass output returns over the top to R4 at the minus
// input, the high-pass output over op-amp 1 to R5, the band-pass output
// under the row to R2 at the plus input. The summer's resistors hang from
// the three outputs onto its row at the bottom; each output's terminal
// sits on the wire down to its resistor, where that wire ends without it.
constexpr PartPlace places[] = {
    {{0, 7}, {4, 7}},                       // R1
    {{13, 11}, {9, 11}},                    // R2
    {{6, 7}, {6, 11}, LabelSide::Left},     // R3
    {{12, -4}, {8, -4}},                    // R4
    {{12, 0}, {8, 0}},                      // R5
    {{8, 2}, {4, 2}},                       // R6
    {{19, 6}, {23, 6}},                     // R7
    {{25, 3}, {29, 3}},                     // C1
    {{34, 7}, {38, 7}},                     // R8
    {{40, 4}, {44, 4}},                     // C2
    {{17, 13}, {17, 17}},                   // R9
    {{32, 13}, {32, 17}},                   // R10
    {{45, 13}, {45, 17}, LabelSide::Left},  // R11
    {{49, 14}, {53, 14}},                   // R12
};
constexpr OpAmpPlace opAmpPlaces[] = {
    {{10, 6}, false}, {{25, 7}, false}, {{40, 8}, false}, {{50, 18}, false}};
constexpr Wire wires[] = {
    Path({{4, 7}, {10, 7}}),               // p
    Path({{8, 7}, {8, 11}, {9, 11}}),      // p
    Path({{10, 5}, {8, 5}, {8, -4}}),      // m
    Path({{14, 6}, {19, 6}}),              // hp
    Path({{15, 6}, {15, 0}, {12, 0}}),     // hp, over op-amp 1
    Path({{17, 6}, {17, 13}}),             // hp, down to the summer
    Path({{23, 6}, {25, 6}}),              // i1
    Path({{24, 6}, {24, 3}, {25, 3}}),     // i1
    Path({{25, 8}, {24, 8}, {24, 9}}),     // 0
    Path({{29, 3}, {30, 3}, {30, 7}}),     // bp
    Path({{29, 7}, {34, 7}}),              // bp
    Path({{32, 7}, {32, 13}}),             // bp, down to the summer
    Path({{13, 11}, {32, 11}}),            // bp, under the row
    Path({{38, 7}, {40, 7}}),              // i2
    Path({{39, 7}, {39, 4}, {40, 4}}),     // i2
    Path({{40, 9}, {39, 9}, {39, 10}}),    // 0
    Path({{44, 4}, {45, 4}}),              // lp
    Path({{12, -4}, {45, -4}, {45, 13}}),  // lp, over the top and down to the summer
    Path({{44, 8}, {45, 8}}),              // lp
    Path({{17, 17}, {50, 17}}),            // sum
    Path({{48, 17}, {48, 14}, {49, 14}}),  // sum
    Path({{50, 19}, {49, 19}, {49, 20}}),  // 0
    Path({{53, 14}, {55, 14}, {55, 18}}),  // out
    Path({{54, 18}, {57, 18}}),            // out
};
constexpr GridPoint grounds[] = {{6, 11}, {4, 2}, {24, 9}, {39, 10}, {49, 20}};
constexpr NodeMark marks[] = {
    {"in", {0, 7}, LabelSide::Left},
    {"hp", {17, 9}},
    {"bp", {32, 12}},
    {"lp", {45, 10}},
    {"out", {57, 18}},
};
constexpr Drawing drawing = {places, opAmpPlaces, wires, grounds, marks};

struct Core {
  double a, b, c, d, t1, t2;
};
Core CoreOf(const PartValues& v) {
  const double g1 = Conductance(v[0]);
  const double g2 = Conductance(v[1]);
  const double gp = g1 + g2 + Conductance(v[2]);
  const double g4 = Conductance(v[3]);
  const double g5 = Conductance(v[4]);
  const double gm = g4 + g5 + Conductance(v[5]);
  return {g1 / gp, g2 / gp, g4 / gm, g5 / gm, v[6] * v[7], v[8] * v[9]};
}

PartValues Design(const Stage& stage, const PartChoice& choice) {
  const int code = CodeOfCell(stage.type);
  const double w = OmegaOf(stage);
  const double q = stage.q;
  const double h = std::abs(stage.h);
  const double r = choice.impedance;
  PartValues v{};
  const double c = CapacitorFor(choice, w, r);
  v[7] = c;
  v[9] = c;
  v[6] = 1.0 / (w * c);
  v[8] = v[6];
  v[3] = r;
  v[4] = r;
  // The high-pass gain a / d = k of op-amp 1; the summer gives the rest.
  const double k = IsLpf(code) || IsHpf(code) ? h : IsBpf(code) ? h / q : 1.0;
  double a = 0.0;
  double b = 0.0;
  if (k + 1.0 / q >= 2.0) {
    // a + b = 1 (no R3); d = 1 / (k + 1 / Q) from R6.
    const double d = 1.0 / (k + 1.0 / q);
    a = k * d;
    b = d / q;
    const double g6 = (1.0 / d - 2.0) / r;
    if (g6 > 1e-12 / r) v[5] = 1.0 / g6;
  } else {
    // d = 1 / 2 (no R6); R3 takes the rest of P's conductance.
    a = k / 2.0;
    b = 1.0 / (2.0 * q);
  }
  // The plus input's resistors around r: R1 = r sqrt(b / a), R2 = r sqrt(a / b).
  const double rp = r * std::sqrt(a * b);
  v[0] = rp / a;
  v[1] = rp / b;
  if (1.0 - a - b > 1e-12) v[2] = rp / (1.0 - a - b);
  if (IsTzf(code)) {
    const double z = stage.fn * stage.fn / (stage.fo * stage.fo);
    v[13] = r;
    if (stage.fn > stage.fo) {
      v[12] = r / h;  // low-frequency gain R12 / R11
      v[10] = z * v[12];
    } else {
      v[10] = r / h;  // high-frequency gain R12 / R9
      v[12] = v[10] / z;
    }
  } else if (IsApf(code)) {
    v[13] = r;
    v[10] = r / h;
    v[12] = v[10];
    v[11] = q * v[10];
  }
  return v;
}
BuiltStage Analyse(int code, const PartValues& v) {
  const Core k = CoreOf(v);
  const double w = std::sqrt(k.c / (k.d * k.t1 * k.t2));
  const double q = w * k.d * k.t1 / k.b;
  const double fo = w / TwoPi;
  if (IsLpf(code)) return Built(code, k.a / k.c, fo, q);
  if (IsHpf(code)) return Built(code, k.a / k.d, fo, q);
  if (IsBpf(code)) return Built(code, k.a / k.b, fo, q);
  const double gh = Conductance(v[10]);
  const double gb = Conductance(v[11]);
  const double gl = Conductance(v[12]);
  const double gs = 1.0 / v[13];
  const double high = k.a / k.d * gh / gs;
  const double wn = std::sqrt(gl / (gh * k.t1 * k.t2));
  if (IsTzf(code)) {
    const double low = k.a / k.c * gl / gs;
    return Built(code, wn > w ? low : high, fo, q, wn / TwoPi);
  }
  // The all-pass numerator s^2 - s wn / qn + wn^2.
  const double qn = wn * k.t1 * gh / gb;
  return Built(code, high, fo, q, 0.0, std::abs(wn / w - 1.0) + std::abs(qn / q - 1.0));
}
Complex Response(int code, const PartValues& v, Complex s, Complex e) {
  const Core k = CoreOf(v);
  const Complex i1 = -1.0 / ((1.0 + e) * s * v[7] * v[6] + e);
  const Complex i2 = -1.0 / ((1.0 + e) * s * v[9] * v[8] + e);
  const Complex hp = k.a / (e + k.d - k.b * i1 + k.c * i1 * i2);
  if (IsHpf(code)) return hp;
  if (IsBpf(code)) return hp * i1;
  if (IsLpf(code)) return hp * i1 * i2;
  const double gh = Conductance(v[10]);
  const double gb = Conductance(v[11]);
  const double gl = Conductance(v[12]);
  const double gs = 1.0 / v[13];
  return -hp * (gh + gb * i1 + gl * i1 * i2) / (gs + e * (gh + gb + gl + gs));
}
std::string_view Output(int code, const PartValues&) {
  return IsHpf(code) ? "hp" : IsBpf(code) ? "bp" : IsLpf(code) ? "lp" : "out";
}
bool Fits(int code) {
  return IsLpf(code) || IsHpf(code) || IsBpf(code) || IsTzf(code) || IsApf(code);
}
}  // namespace khn

bool SallenKeyFitsHpf(int code) { return IsHpf(code); }

#define KESTO_TOPOLOGY(ns, id, name, fits, refusal)                                        \
  Topology {                                                                               \
    id, name, ns::parts, ns::opAmps, fits, refusal, ns::Design, ns::Analyse, ns::Response, \
        ns::Output, ns::drawing                                                            \
  }

const Topology table[] = {
    KESTO_TOPOLOGY(rc_lpf, "rc", "RC + バッファ", IsFirstOrderLpf, NoRefusal),
    KESTO_TOPOLOGY(rc_hpf, "rc", "RC + バッファ", IsFirstOrderHpf, NoRefusal),
    KESTO_TOPOLOGY(allpass1, "allpass", "1 オペアンプ全域通過", IsFirstOrderApf, NoRefusal),
    KESTO_TOPOLOGY(sk_lpf, "sallen-key", "サレン・キー", IsLpf, SallenKeyRefusal),
    KESTO_TOPOLOGY(sk_hpf, "sallen-key", "サレン・キー", SallenKeyFitsHpf, SallenKeyRefusal),
    KESTO_TOPOLOGY(mfb_lpf, "mfb", "多重帰還 (MFB)", IsLpf, mfb_lpf::Refusal),
    KESTO_TOPOLOGY(mfb_hpf, "mfb", "多重帰還 (MFB)", IsHpf, mfb_hpf::Refusal),
    KESTO_TOPOLOGY(mfb_bpf, "mfb", "多重帰還 (MFB)", IsBpf, mfb_bpf::Refusal),
    KESTO_TOPOLOGY(khn, "state-variable", "状態変数 (KHN)", khn::Fits, NoRefusal),
};

#undef KESTO_TOPOLOGY

}  // namespace

std::span<const Topology> Topologies() { return table; }

const Topology* FindTopology(std::string_view id, int code) {
  for (const Topology& t : table)
    if (t.id == id && t.fits(code)) return &t;
  return nullptr;
}

// The defaults: the one-op-amp circuits where they are at their best,
// Sallen-Key up to a part ratio of 100 (Q about 5 at unity gain), multiple
// feedback for band-pass up to Q = 10, the state-variable circuit beyond
// and for the notch and the second-order all-pass.
const Topology* DefaultTopology(const Stage& stage) {
  const int code = CodeOfCell(stage.type);
  if (IsFirstOrderLpf(code) || IsFirstOrderHpf(code)) return FindTopology("rc", code);
  if (IsFirstOrderApf(code)) return FindTopology("allpass", code);
  if (IsLpf(code) || IsHpf(code))
    return FindTopology(SallenKeyRatio(stage) <= 100.0 ? "sallen-key" : "state-variable", code);
  if (IsBpf(code))
    return FindTopology(
        stage.q <= 10.0 && std::abs(stage.h) <= 2.0 * stage.q * stage.q ? "mfb" : "state-variable",
        code);
  if (IsTzf(code) || IsApf(code)) return FindTopology("state-variable", code);
  return nullptr;
}

std::string TopologyNames(int code) {
  std::string names;
  for (const Topology& t : table) {
    if (!t.fits(code)) continue;
    if (!names.empty()) names += ", ";
    names += t.id;
  }
  return names;
}
