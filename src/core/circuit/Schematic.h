#pragma once

#include "core/circuit/Realise.h"
#include "core/circuit/Topology.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The schematic of a stage's circuit: its topology's drawing (Topology.h)
// with the parts and op-amps the stage leaves out taken away, each fitted
// part's reference and value written beside it, and the terminals of the
// stage's input and output named; then the same as a standalone SVG.
// Lengths are in grid units (one grid step), x to the right, y downwards.

struct SchematicBox {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

enum class TextAnchor { Start, Middle, End };

struct SchematicText {
  std::string text;  // UTF-8
  double x = 0.0;    // the baseline's anchor point
  double y = 0.0;
  TextAnchor anchor = TextAnchor::Start;
  double size = 0.0;  // font size
  bool bold = false;
  SchematicBox box;  // the room it takes, estimated from its characters
};

// A stage's schematic laid out on its topology's grid.
struct StageLayout {
  struct Part {
    int slot = 0;
    PartKind kind = PartKind::Resistor;
    GridPoint a;
    GridPoint b;
  };
  struct OpAmp {
    int slot = 0;
    OpAmpPlace place;
  };
  struct Segment {
    GridPoint a;
    GridPoint b;
  };
  std::vector<Part> parts;    // the fitted parts
  std::vector<OpAmp> opAmps;  // the fitted op-amps
  // Straight pieces of wire, the parts left out as wires among them, cut
  // back to what is drawn; a piece that ends on another joins it, pieces
  // that cross do not join.
  std::vector<Segment> wires;
  std::vector<GridPoint> grounds;
  std::vector<GridPoint> junctions;  // where three or more connections meet
  GridPoint input;
  GridPoint output;
  // The references and values (a part's reference first, then its value),
  // then the names of the input and the output.
  std::vector<SchematicText> texts;
};

// The layout of the stage's circuit. `references` are its parts' by slot
// (BuildCascade's; a slot's own name where one is missing or empty);
// `inputName` and `outputName` the names written at its terminals.
StageLayout LayOutStage(const StageCircuit& circuit, std::span<const std::string> references,
                        std::string_view inputName, std::string_view outputName);

// The room each symbol takes: part bodies, op-amp triangles, ground
// symbols and terminal circles (not the wires and leads, which are lines).
std::vector<SchematicBox> SymbolBoxes(const StageLayout& layout);

// One stage's schematic as a standalone SVG, titled with its number
// (from 1), its type and its topology's name. `references` are the stage's
// from BuildCascade; its input is named "in" for stage 1, "s<k-1>"
// otherwise, its output "s<k>", as BuildCascade names them.
std::string StageSchematicSvg(const StageCircuit& circuit,
                              const std::vector<std::string>& references, int stageNumber);

// Every stage's schematic on one sheet, in rows, with BuildCascade's
// references and node names, so that stage k's output "s<k>" is the next
// stage's input.
std::string CascadeSchematicSvg(std::span<const StageCircuit> circuits);
