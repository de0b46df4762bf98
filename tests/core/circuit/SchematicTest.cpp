// The schematics against the circuits they draw: the nets that the drawn
// wires make, found from the geometry alone, are the netlist's nodes; the
// drawing keeps its lines, symbols and texts apart; the SVG is well-formed
// XML with every part's reference and value as text, and Qt renders it.

#include "CircuitTestSupport.h"
#include "core/circuit/Realise.h"
#include "core/circuit/Schematic.h"
#include "core/document/StageTypes.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Parts from the E96 (resistors) and E12 (capacitors) series, or exact.
StageCircuit Realised(const TopologyCase& c, bool exact = false) {
  Stage s;
  s.type = c.code;
  s.h = c.h;
  s.fo = 1234.5;
  s.q = c.q;
  s.fn = c.fnRatio * s.fo;
  const CircuitSettings settings =
      exact ? CircuitSettings{10e3, PartSeries::Exact, PartSeries::Exact} : CircuitSettings{};
  const StageRealisation made = RealiseStage(s, FindTopology(c.topology, c.code), settings);
  EXPECT_TRUE(made.ok()) << CaseName(c) << ": " << made.error;
  return made.circuit;
}

struct Drawn {
  std::string name;
  StageCircuit circuit;
};

// Every case with parts from their series and with exact values (the
// longest texts), and every topology with all its parts fitted, so that each
// wire of its drawing leads somewhere (for the last stage type it fits:
// the state-variable circuit's summer belongs to the notch and the
// all-pass).
std::vector<Drawn> AllDrawn() {
  std::vector<Drawn> all;
  for (const TopologyCase& c : TopologyCases) {
    const StageCircuit circuit = Realised(c);
    if (circuit.topology != nullptr) all.push_back({CaseName(c), circuit});
    const StageCircuit exact = Realised(c, true);
    if (exact.topology != nullptr) all.push_back({CaseName(c) + " exact", exact});
  }
  for (const Topology& t : Topologies()) {
    StageCircuit circuit;
    circuit.topology = &t;
    for (int code = 1; code <= 8; ++code)
      if (t.fits(code)) circuit.code = code;
    for (std::size_t j = 0; j < t.parts.size(); ++j) circuit.values[j] = 1e3 * double(j + 1);
    all.push_back(
        {std::string(t.id) + " type " + std::to_string(circuit.code) + " all fitted", circuit});
  }
  return all;
}

// ---- Geometry on the grid

using Segment = StageLayout::Segment;

bool OnSegment(GridPoint p, const Segment& s) {
  const long cross = long(s.b.x - s.a.x) * (p.y - s.a.y) - long(s.b.y - s.a.y) * (p.x - s.a.x);
  return cross == 0 && std::min(s.a.x, s.b.x) <= p.x && p.x <= std::max(s.a.x, s.b.x) &&
         std::min(s.a.y, s.b.y) <= p.y && p.y <= std::max(s.a.y, s.b.y);
}

bool Straight(const Segment& s) { return (s.a.x == s.b.x) != (s.a.y == s.b.y); }

// The points of a straight segment every half step: where two such
// segments on the grid meet or overlap, one of these lies on both.
std::vector<std::pair<double, double>> HalfSteps(const Segment& s) {
  std::vector<std::pair<double, double>> points;
  const int n = 2 * (std::abs(s.b.x - s.a.x) + std::abs(s.b.y - s.a.y));
  for (int i = 0; i <= n; ++i) {
    const double t = n == 0 ? 0.0 : double(i) / n;
    points.push_back({s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y)});
  }
  return points;
}

// Whether (x, y) lies on the segment strictly between its ends.
bool Inside(double x, double y, const Segment& s) {
  if (s.a.x == s.b.x) return x == s.a.x && std::min(s.a.y, s.b.y) < y && y < std::max(s.a.y, s.b.y);
  return y == s.a.y && std::min(s.a.x, s.b.x) < x && x < std::max(s.a.x, s.b.x);
}

bool Overlap(const SchematicBox& a, const SchematicBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether a straight segment passes through the inside of a box.
bool Crosses(const Segment& s, const SchematicBox& b) {
  const SchematicBox line{double(std::min(s.a.x, s.b.x)), double(std::min(s.a.y, s.b.y)),
                          double(std::max(s.a.x, s.b.x)), double(std::max(s.a.y, s.b.y))};
  if (s.a.x == s.b.x)
    return b.left < line.left && line.left < b.right && line.top < b.bottom && b.top < line.bottom;
  return b.top < line.top && line.top < b.bottom && line.left < b.right && b.left < line.right;
}

std::string At(GridPoint p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// ---- The drawn nets

// What joins a net in the drawing: a part's terminal, an op-amp's pin, a
// ground symbol or the input or output terminal, with the netlist's node
// it belongs to.
struct Item {
  std::string what;
  GridPoint at;
  int node = 0;
};

std::vector<Item> ItemsOf(const StageCircuit& circuit, const StageLayout& layout,
                          const CascadeNet& cascade) {
  const Topology& t = *circuit.topology;
  const Netlist& net = cascade.net;
  std::vector<Item> items;
  std::size_t resistors = 0;
  std::size_t capacitors = 0;
  std::map<int, const StageLayout::Part*> drawnParts;
  for (const StageLayout::Part& p : layout.parts) drawnParts[p.slot] = &p;
  for (std::size_t j = 0; j < t.parts.size(); ++j) {
    if (!Fitted(circuit.values[j])) {
      EXPECT_EQ(drawnParts.count(int(j)), 0u) << t.parts[j].role << " is left out but drawn";
      continue;
    }
    const Netlist::TwoTerminal& e = t.parts[j].kind == PartKind::Resistor
                                        ? net.Resistors().at(resistors++)
                                        : net.Capacitors().at(capacitors++);
    const auto p = drawnParts.find(int(j));
    if (p == drawnParts.end()) {
      ADD_FAILURE() << t.parts[j].role << " is fitted but not drawn";
      continue;
    }
    const std::string role(t.parts[j].role);
    items.push_back({role + "." + std::string(t.parts[j].a), p->second->a, e.a});
    items.push_back({role + "." + std::string(t.parts[j].b), p->second->b, e.b});
  }
  EXPECT_EQ(layout.opAmps.size(), net.OpAmps().size());
  for (std::size_t i = 0; i < layout.opAmps.size() && i < net.OpAmps().size(); ++i) {
    const OpAmpPlace& place = layout.opAmps[i].place;
    const Netlist::OpAmp& o = net.OpAmps()[i];
    const std::string name = "op-amp " + std::to_string(layout.opAmps[i].slot + 1);
    items.push_back({name + " +", PlusPin(place), o.plus});
    items.push_back({name + " -", MinusPin(place), o.minus});
    items.push_back({name + " out", OutPin(place), o.out});
  }
  for (const GridPoint g : layout.grounds) items.push_back({"ground", g, Netlist::Ground});
  items.push_back({"input terminal", layout.input, net.Input()});
  items.push_back({"output terminal", layout.output, cascade.stageOutputs.at(0)});
  return items;
}

class Joins {
 public:
  explicit Joins(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<std::size_t> parent_;
};

TEST(Schematic, DrawnWiresJoinExactlyWhatTheCircuitJoins) {
  // Nets from the geometry alone: wires join where an end of one lies on
  // the other; an item joins every wire through its point and every item
  // at it; ground symbols are one net. Two items share a net exactly when
  // the netlist (parts left out as wires merged) gives them one node.
  for (const Topology& t : Topologies()) {
    EXPECT_EQ(t.drawing.parts.size(), t.parts.size()) << t.id;
    EXPECT_EQ(t.drawing.opAmps.size(), t.opAmps.size()) << t.id;
  }
  for (const Drawn& d : AllDrawn()) {
    const CascadeNet cascade = BuildCascade(std::span(&d.circuit, 1));
    const StageLayout layout = LayOutStage(d.circuit, cascade.references[0], "in", "s1");
    const std::vector<Item> items = ItemsOf(d.circuit, layout, cascade);
    const std::vector<Segment>& wires = layout.wires;
    const std::size_t n = wires.size();
    Joins joins(n + items.size());
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t k = 0; k < n; ++k)
        if (OnSegment(wires[i].a, wires[k]) || OnSegment(wires[i].b, wires[k])) joins.Join(i, k);
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (std::size_t k = 0; k < n; ++k)
        if (OnSegment(items[i].at, wires[k])) joins.Join(n + i, k);
      for (std::size_t k = 0; k < i; ++k)
        if (items[k].at == items[i].at || (items[i].what == "ground" && items[k].what == "ground"))
          joins.Join(n + i, n + k);
    }
    for (std::size_t i = 0; i < items.size(); ++i)
      for (std::size_t k = 0; k < i; ++k) {
        const bool drawn = joins.Find(n + i) == joins.Find(n + k);
        const bool wired = items[i].node == items[k].node;
        EXPECT_EQ(drawn, wired) << d.name << ": " << items[i].what << " at " << At(items[i].at)
                                << " and " << items[k].what << " at " << At(items[k].at)
                                << (wired ? " are one node but not joined in the drawing"
                                          : " are joined in the drawing but not in the circuit");
      }
  }
}

TEST(Schematic, LinesSymbolsAndTextsKeepApart) {
  for (const Drawn& d : AllDrawn()) {
    const CascadeNet cascade = BuildCascade(std::span(&d.circuit, 1));
    const StageLayout layout = LayOutStage(d.circuit, cascade.references[0], "in", "s1");
    const std::vector<Item> items = ItemsOf(d.circuit, layout, cascade);
    std::vector<Segment> partLines;
    for (const StageLayout::Part& p : layout.parts) partLines.push_back({p.a, p.b});
    std::vector<Segment> lines = layout.wires;
    lines.insert(lines.end(), partLines.begin(), partLines.end());

    for (const Segment& w : lines) EXPECT_TRUE(Straight(w)) << d.name << ": " << At(w.a) << At(w.b);
    // No line runs into or across a part (it would short it or seem joined
    // to its middle), nor through an op-amp.
    for (std::size_t i = 0; i < lines.size(); ++i)
      for (std::size_t k = 0; k < partLines.size(); ++k) {
        if (i == layout.wires.size() + k) continue;
        for (const auto& [x, y] : HalfSteps(lines[i]))
          EXPECT_FALSE(Inside(x, y, partLines[k]))
              << d.name << ": the line " << At(lines[i].a) << At(lines[i].b) << " meets part "
              << d.circuit.topology->parts[std::size_t(layout.parts[k].slot)].role;
      }
    for (const StageLayout::OpAmp& o : layout.opAmps) {
      const SchematicBox box{double(o.place.at.x), o.place.at.y - 2.0, o.place.at.x + 4.0,
                             o.place.at.y + 2.0};
      for (const Segment& w : lines)
        for (const auto& [x, y] : HalfSteps(w))
          EXPECT_FALSE(box.left < x && x < box.right && box.top < y && y < box.bottom)
              << d.name << ": the line " << At(w.a) << At(w.b) << " enters op-amp " << o.slot + 1;
    }
    // Every end of a wire reaches something; the terminals sit at the end
    // of one line, not in the middle of a wire.
    for (const Segment& w : layout.wires)
      for (const GridPoint end : {w.a, w.b}) {
        int reached = 0;
        for (const Segment& other : layout.wires) reached += OnSegment(end, other) ? 1 : 0;
        for (const Item& item : items) reached += item.at == end ? 1 : 0;
        EXPECT_GE(reached, 2) << d.name << ": the wire " << At(w.a) << At(w.b) << " ends loose at "
                              << At(end);
      }
    for (const GridPoint t : {layout.input, layout.output}) {
      int lineEnds = 0;
      for (const Segment& w : lines) {
        if (w.a == t || w.b == t)
          ++lineEnds;
        else
          EXPECT_FALSE(OnSegment(t, w)) << d.name << ": terminal " << At(t) << " is mid-wire";
      }
      EXPECT_EQ(lineEnds, 1) << d.name << ": terminal " << At(t);
    }
    // Texts clear each other, the symbols and the lines.
    const std::vector<SchematicBox> symbols = SymbolBoxes(layout);
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
      const SchematicText& t = layout.texts[i];
      for (std::size_t k = 0; k < i; ++k)
        EXPECT_FALSE(Overlap(t.box, layout.texts[k].box))
            << d.name << ": \"" << t.text << "\" over \"" << layout.texts[k].text << "\"";
      for (const SchematicBox& s : symbols)
        EXPECT_FALSE(Overlap(t.box, s)) << d.name << ": \"" << t.text << "\" over a symbol";
      for (const Segment& w : lines)
        EXPECT_FALSE(Crosses(w, t.box))
            << d.name << ": \"" << t.text << "\" over the line " << At(w.a) << At(w.b);
    }
  }
}

// ---- The SVG

struct SvgRead {
  bool ok = false;
  std::string error;
  QXmlStreamAttributes root;
  std::vector<std::string> texts;
};

SvgRead ReadSvg(const std::string& svg) {
  SvgRead read;
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  bool first = true;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (first) {
      first = false;
      if (xml.name() != QStringLiteral("svg") ||
          xml.namespaceUri() != QStringLiteral("http://www.w3.org/2000/svg")) {
        read.error = "the root is not an SVG element";
        return read;
      }
      read.root = xml.attributes();
    }
    if (xml.name() == QStringLiteral("text"))
      read.texts.push_back(
          xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString());
  }
  if (xml.hasError()) {
    read.error = xml.errorString().toStdString();
    return read;
  }
  read.ok = !first;
  return read;
}

bool HasText(const SvgRead& read, const std::string& text) {
  return std::find(read.texts.begin(), read.texts.end(), text) != read.texts.end();
}

std::size_t CountText(const SvgRead& read, const std::string& text) {
  return std::size_t(std::count(read.texts.begin(), read.texts.end(), text));
}

TEST(Schematic, SvgIsWellFormedWithEveryPartsReferenceAndValue) {
  for (const Drawn& d : AllDrawn()) {
    const CascadeNet cascade = BuildCascade(std::span(&d.circuit, 1));
    const SvgRead read = ReadSvg(StageSchematicSvg(d.circuit, cascade.references[0], 3));
    ASSERT_TRUE(read.ok) << d.name << ": " << read.error;
    for (const char* attribute : {"width", "height", "viewBox"})
      EXPECT_TRUE(read.root.hasAttribute(QLatin1String(attribute))) << d.name << " " << attribute;
    const Topology& t = *d.circuit.topology;
    for (std::size_t j = 0; j < t.parts.size(); ++j) {
      if (!Fitted(d.circuit.values[j])) continue;
      EXPECT_TRUE(HasText(read, cascade.references[0][j])) << d.name << " " << t.parts[j].role;
      EXPECT_TRUE(HasText(read, PartValueText(d.circuit.values[j])))
          << d.name << " " << t.parts[j].role;
    }
    // Stage 3 runs from s2 to s3; its title names its type and circuit.
    EXPECT_TRUE(HasText(read, "s2")) << d.name;
    EXPECT_TRUE(HasText(read, "s3")) << d.name;
    const std::string title =
        "段 3: " + std::string(FindStageType(d.circuit.code)->text) + " / " + std::string(t.name);
    EXPECT_TRUE(HasText(read, title)) << d.name;
  }
}

TEST(Schematic, CascadeSheetJoinsEachStageToTheNext) {
  const std::vector<StageCircuit> circuits = {
      Realised({"sallen-key", 3, 4.0, 1.3, 0}),
      Realised({"mfb", 5, 1.28, 0.8, 0}),
      Realised({"state-variable", 6, 0.5, 8.0, 1.3}),
  };
  const CascadeNet cascade = BuildCascade(circuits);
  const SvgRead read = ReadSvg(CascadeSchematicSvg(circuits));
  ASSERT_TRUE(read.ok) << read.error;
  // in -> s1 -> s2 -> s3: each inner name written twice, as one stage's
  // output and the next one's input.
  EXPECT_EQ(CountText(read, "in"), 1u);
  EXPECT_EQ(CountText(read, "s1"), 2u);
  EXPECT_EQ(CountText(read, "s2"), 2u);
  EXPECT_EQ(CountText(read, "s3"), 1u);
  // The references run on through the sheet: no two parts share one.
  std::vector<std::string> references;
  for (const std::vector<std::string>& stage : cascade.references)
    for (const std::string& r : stage)
      if (!r.empty()) {
        EXPECT_EQ(CountText(read, r), 1u) << r;
        references.push_back(r);
      }
  EXPECT_TRUE(std::find(references.begin(), references.end(), "R12") != references.end());
  for (const char* title :
       {"段 1: 2nd-Ord LPF / サレン・キー", "段 2: 2nd-Ord BPF / 多重帰還 (MFB)",
        "段 3: 2nd-Ord TZF / 状態変数 (KHN)"})
    EXPECT_TRUE(HasText(read, title)) << title;
}

TEST(Schematic, QtRendersTheSvg) {
  const StageCircuit circuit = Realised({"state-variable", 6, 0.5, 8.0, 1.3});
  const CascadeNet cascade = BuildCascade(std::span(&circuit, 1));
  QSvgRenderer renderer(
      QByteArray::fromStdString(StageSchematicSvg(circuit, cascade.references[0], 1)));
  ASSERT_TRUE(renderer.isValid());
  const QSize size = renderer.defaultSize();
  ASSERT_GT(size.width(), 400);
  ASSERT_GT(size.height(), 200);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  // Lines and letters: a few percent of the sheet is ink, not all of it.
  long dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  const double share = double(dark) / (double(size.width()) * size.height());
  EXPECT_GT(share, 0.01);
  EXPECT_LT(share, 0.2);
}

}  // namespace
