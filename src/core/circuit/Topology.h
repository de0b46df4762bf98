#pragma once

#include "core/circuit/PartSeries.h"
#include "core/document/Filter.h"

#include <array>
#include <complex>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The op-amp circuits that realise the stages, each described once: its
// parts and where they connect, its op-amps, the formulas from a stage's H,
// fo, Q and fn to part values, back from part values to the stage they
// realise, and the circuit's response with op-amps of finite gain, found by
// solving its node equations by hand (so that a sweep costs a few complex
// operations per stage and frequency; the general nodal solver of Nodal.h
// checks every one of them in the tests).
//
// A circuit is drawn and written with local node names: "in" the stage's
// input, "0" ground, and names of its own for the rest. A part that is not
// needed for a stage (a divider where H = 1, a gain pair where the gain is
// 1) has the value 0 and is left out, or, where the slot says so, replaced
// by a wire.

enum class PartKind { Resistor, Capacitor };
// What stands in a part's place when it is left out.
enum class WhenAbsent { Open, Wire };

struct PartSlot {
  std::string_view role;  // "R1", "C2": the part's name within the stage
  PartKind kind;
  std::string_view a;  // local nodes
  std::string_view b;
  WhenAbsent absent = WhenAbsent::Open;
};

struct OpAmpSlot {
  std::string_view plus;
  std::string_view minus;
  std::string_view out;
  int needs = -1;  // the slot of a part without which this op-amp is left out; -1 never
};

constexpr int MaxParts = 16;
// The part values of a stage's circuit in the order of its slots, ohms and
// farads; 0 for a part left out.
using PartValues = std::array<double, MaxParts>;

// What a topology needs besides the stage to choose its parts.
struct PartChoice {
  double impedance = 10e3;  // the resistance the circuit is scaled to, ohms
  PartSeries capacitors = PartSeries::E12;
};

// A stage as the parts realise it, with ideal op-amps. `stage` has the
// stage's type code; its h is the magnitude of the gain. `mismatch` is how
// far the circuit's numerator is from the type's own (an all-pass whose
// zeros are not the mirror of its poles): the relative error of its zero
// frequency plus that of its zero Q; 0 where the form holds whatever the
// values.
struct BuiltStage {
  Stage stage;
  double mismatch = 0.0;
};

// The drawing of a circuit on a grid of points, x to the right and y
// downwards. A part lies straight between the points of its two terminals
// (so they share a row or a column); an op-amp's triangle has its inputs on
// the rows above and below `at` and its output four columns to the right.
// Wires are polylines joining terminals, pins, ground symbols and the marks
// of the input and output. The drawing shows every part and op-amp; for a
// stage, what is left out is not drawn (a part left out as a wire is drawn
// as one) and a wire that no longer leads to anything drawn is cut back to
// where it does, so that the one drawing serves every choice of parts.
// Wires join where one's end or corner lies on another, or at a terminal;
// wires that cross are not joined.
struct GridPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(GridPoint, GridPoint) = default;
};

// Where a part's reference and value are written; Auto is above a
// horizontal part, right of a vertical one.
enum class LabelSide { Auto, Above, Below, Left, Right };

struct PartPlace {
  GridPoint a;  // the terminals of the slot's nodes a and b
  GridPoint b;
  LabelSide label = LabelSide::Auto;
};

struct OpAmpPlace {
  GridPoint at;  // the middle of the inputs' side
  bool plusOnTop = true;
};
// The pins of an op-amp drawn at `place`.
constexpr GridPoint PlusPin(const OpAmpPlace& p) {
  return {p.at.x, p.plusOnTop ? p.at.y - 1 : p.at.y + 1};
}
constexpr GridPoint MinusPin(const OpAmpPlace& p) {
  return {p.at.x, p.plusOnTop ? p.at.y + 1 : p.at.y - 1};
}
constexpr GridPoint OutPin(const OpAmpPlace& p) { return {p.at.x + 4, p.at.y}; }

constexpr int MaxWirePoints = 6;
struct Wire {
  GridPoint points[MaxWirePoints];
  int count = 0;
};
// A wire through the points given, each turn at a point.
template <std::size_t N>
constexpr Wire Path(const GridPoint (&points)[N]) {
  static_assert(N >= 2 && N <= MaxWirePoints);
  Wire w;
  for (std::size_t i = 0; i < N; ++i) w.points[i] = points[i];
  w.count = int(N);
  return w;
}

// Where a node's terminal is drawn: the input's, and the output's for each
// node that is the output for some stage type or choice of parts.
struct NodeMark {
  std::string_view node;
  GridPoint at;
  LabelSide label = LabelSide::Right;  // the side of its name
};

struct Drawing {
  std::span<const PartPlace> parts;    // by part slot
  std::span<const OpAmpPlace> opAmps;  // by op-amp slot
  std::span<const Wire> wires;
  std::span<const GridPoint> grounds;  // ground symbols, drawn below the point
  std::span<const NodeMark> marks;
};

struct Topology {
  std::string_view id;    // the command line's name: "sallen-key"
  std::string_view name;  // the Japanese name
  std::span<const PartSlot> parts;
  std::span<const OpAmpSlot> opAmps;
  bool (*fits)(int code);
  // The reason in Japanese why this circuit cannot realise the stage
  // (fo, Q and H already known to be positive and finite); empty when it can.
  std::string (*refusal)(const Stage& stage);
  // The parts for the stage: capacitors from their series, resistors as
  // computed (to be rounded by the caller).
  PartValues (*design)(const Stage& stage, const PartChoice& choice);
  BuiltStage (*analyse)(int code, const PartValues& values);
  // Vout / Vin at s = j 2 pi f with every op-amp of gain 1 / inverseGain
  // (0 for ideal op-amps).
  std::complex<double> (*response)(int code, const PartValues& values, std::complex<double> s,
                                   std::complex<double> inverseGain);
  // The local node of the stage's output.
  std::string_view (*output)(int code, const PartValues& values);
  Drawing drawing;
};

// Every topology. Names repeat where one circuit has a form for each of
// several stage types (the low-pass and the high-pass Sallen-Key).
std::span<const Topology> Topologies();
// The topology of a name that fits the stage type; nullptr for none.
const Topology* FindTopology(std::string_view id, int code);
// The circuit chosen for a stage when none is named: from its type, Q and
// gain (see the table). nullptr for a type no circuit realises.
const Topology* DefaultTopology(const Stage& stage);
// The names of the topologies that fit a stage type, in the table's order.
std::string TopologyNames(int code);

// Whether the part of a slot is fitted.
inline bool Fitted(double value) { return value > 0.0; }
