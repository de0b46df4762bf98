/*
 * Draws stage circuits as SVG schematics. LayOutStage starts from the topology's drawing and keeps
 * the fitted parts and op-amps with their labels. It turns parts left out as wires into wire
 * segments, then splits and prunes the wires with WireNet and finds the grounds and junction dots
 * that remain. MakePanel wraps one layout with a title and a bounding box, and WritePanel emits it
 * in grid units scaled by PixelsPerUnit. StageSchematicSvg draws one stage; CascadeSchematicSvg
 * lays the stages out in rows, using BuildCascade's references so the labels match the netlist.
 */
#include "core/circuit/Schematic.h"

#include "core/document/StageTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace {

// The symbols' sizes, in grid units.
constexpr double ResistorHalfLength = 0.8;
constexpr double ResistorHalfWidth = 0.3;
// A capacitor is drawn as two plates 0.4 units apart, each 1.2 units long across the part. A
// resistor is drawn as a 1.6 by 0.6 body centred on the part's midpoint.
constexpr double PlateHalfGap = 0.2;
constexpr double PlateHalfLength = 0.6;
constexpr double TerminalRadius = 0.18;
constexpr double JunctionRadius = 0.14;
constexpr double GroundDepth = 0.8;  // from the point to the lowest bar
constexpr double GroundHalfWidth = 0.5;
constexpr double SignHalf = 0.2;  // half the stroke of an op-amp's + and -

constexpr double LabelSize = 0.6;
constexpr double NameSize = 0.65;
constexpr double TitleSize = 0.75;
constexpr double LineStep = 0.65;  // from a reference's baseline to its value's
constexpr double LabelGap = 0.75;  // from a part's line to its label's nearest edge or baseline

// Margin pads each panel's box on every side. PanelGap and MaxRowWidth only steer
// CascadeSchematicSvg's rows.
constexpr double Margin = 1.0;
constexpr double PanelGap = 1.5;      // between stages on a sheet
constexpr double MaxRowWidth = 80.0;  // of a sheet's row of stages

constexpr double PixelsPerUnit = 20.0;
constexpr const char* FontFamily = "IPAGothic, sans-serif";

using Key = std::pair<int, int>;
// A point as a pair orders points lexicographically, so they can be kept in std::set and std::map.
Key KeyOf(GridPoint p) { return {p.x, p.y}; }
GridPoint PointOf(Key k) { return {k.first, k.second}; }

// Whether p lies on the segment from a to b, its ends included.
bool OnSegment(GridPoint p, GridPoint a, GridPoint b) {
  // A zero cross product means p is collinear with a and b, and the bounds then keep it on the
  // segment itself. For a=(0,0), b=(4,0): p=(2,0) is on it, while p=(5,0) is collinear but
  // outside.
  const long cross = long(b.x - a.x) * (p.y - a.y) - long(b.y - a.y) * (p.x - a.x);
  return cross == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// The width of a text: for each ASCII character the width of a digit in
// the wider of the sans-serif fonts a renderer may fall back to (IPAGothic
// takes half an em), a whole em for the rest (kana and kanji).
double TextWidth(std::string_view text, double size) {
  // UTF-8 lead bytes count one em and continuation bytes (10xxxxxx) nothing, so each multi-byte
  // character is counted once. For example, "R1" at size 0.6 is 2 × 0.64 × 0.6 = 0.768 units wide.
  double em = 0.0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
      em += 0.64;
    else if ((u & 0xC0) != 0x80)
      em += 1.0;
  }
  return em * size;
}

SchematicText Text(std::string text, double x, double y, TextAnchor anchor, double size,
                   bool bold = false) {
  // The box reaches 0.8 size above the baseline and 0.22 below it, and bold text is taken as 10 %
  // wider. The anchor decides where the left edge falls relative to x.
  SchematicText t{std::move(text), x, y, anchor, size, bold, {}};
  const double w = TextWidth(t.text, size) * (bold ? 1.1 : 1.0);
  const double left = anchor == TextAnchor::Start ? x
                      : anchor == TextAnchor::End ? x - w
                                                  : x - w / 2;
  t.box = {left, y - 0.8 * size, left + w, y + 0.22 * size};
  return t;
}

bool Vertical(GridPoint a, GridPoint b) { return a.x == b.x; }

// A part's reference and value beside it.
void AddPartLabel(std::vector<SchematicText>& texts, GridPoint a, GridPoint b, LabelSide side,
                  const std::string& reference, const std::string& value) {
  const double cx = (a.x + b.x) / 2.0;
  const double cy = (a.y + b.y) / 2.0;
  // Auto puts the label to the right of a vertical part and above a horizontal one.
  if (side == LabelSide::Auto) side = Vertical(a, b) ? LabelSide::Right : LabelSide::Above;
  switch (side) {
    case LabelSide::Left:
    case LabelSide::Right: {
      const bool right = side == LabelSide::Right;
      const double x = cx + (right ? LabelGap : -LabelGap);
      const TextAnchor anchor = right ? TextAnchor::Start : TextAnchor::End;
      // Beside a part, the reference is raised 0.1 above the midpoint and the value sits one
      // LineStep lower.
      texts.push_back(Text(reference, x, cy - 0.1, anchor, LabelSize));
      texts.push_back(Text(value, x, cy - 0.1 + LineStep, anchor, LabelSize));
      break;
    }
    case LabelSide::Below:
      // Baselines are at the bottom of the text, so a label below the part needs the extra 0.5 to
      // clear the line. Above it, the value's baseline is the nearer one.
      texts.push_back(Text(reference, cx, cy + LabelGap + 0.5, TextAnchor::Middle, LabelSize));
      texts.push_back(
          Text(value, cx, cy + LabelGap + 0.5 + LineStep, TextAnchor::Middle, LabelSize));
      break;
    default:
      texts.push_back(
          Text(reference, cx, cy - LabelGap - 0.05 - LineStep, TextAnchor::Middle, LabelSize));
      texts.push_back(Text(value, cx, cy - LabelGap - 0.05, TextAnchor::Middle, LabelSize));
      break;
  }
}

// A terminal's name on its side.
SchematicText NameText(std::string_view name, GridPoint at, LabelSide side) {
  // The gap clears the terminal's circle. Names to the side are lowered 0.22 so the text sits
  // about level with the point.
  const double gap = TerminalRadius + 0.17;
  switch (side) {
    case LabelSide::Left:
      return Text(std::string(name), at.x - gap, at.y + 0.22, TextAnchor::End, NameSize, true);
    case LabelSide::Above:
      return Text(std::string(name), at.x, at.y - gap - 0.1, TextAnchor::Middle, NameSize, true);
    case LabelSide::Below:
      return Text(std::string(name), at.x, at.y + gap + 0.5, TextAnchor::Middle, NameSize, true);
    default:
      return Text(std::string(name), at.x + gap, at.y + 0.22, TextAnchor::Start, NameSize, true);
  }
}

// Returns the first mark carrying that node name, or nullptr when the drawing has none.
const NodeMark* FindMark(const Drawing& d, std::string_view node) {
  for (const NodeMark& m : d.marks)
    if (m.node == node) return &m;
  return nullptr;
}

// A negative needs means the op-amp is always drawn. Otherwise it is drawn only when the part in
// slot needs is fitted.
bool OpAmpFitted(const OpAmpSlot& o, const PartValues& values) {
  return o.needs < 0 || Fitted(values[std::size_t(o.needs)]);
}

// The wires of a drawing as pieces between the points where something
// joins them, with those that lead nowhere cut away.
class WireNet {
 public:
  using Piece = std::pair<Key, Key>;

  // Every segment split at the points of `anchors` and of the segments'
  // ends that lie on it.
  WireNet(const std::vector<StageLayout::Segment>& segments, const std::set<Key>& anchors) {
    // Splitting every segment at each anchor and at every segment end lying on it gives pieces
    // that meet only at their ends.
    std::set<Key> points = anchors;
    for (const auto& s : segments) {
      points.insert(KeyOf(s.a));
      points.insert(KeyOf(s.b));
    }
    for (const auto& s : segments) {
      // Sorting by squared distance from s.a makes consecutive entries neighbours along the
      // segment. Storing each piece with its smaller key first lets overlapping segments yield the
      // same piece once. For example, (0,0)-(4,0) with an end at (2,0) gives (0,0)-(2,0) and
      // (2,0)-(4,0).
      std::vector<std::pair<long, Key>> on;
      for (const Key& k : points)
        if (OnSegment(PointOf(k), s.a, s.b)) {
          const long dx = k.first - s.a.x;
          const long dy = k.second - s.a.y;
          on.push_back({dx * dx + dy * dy, k});
        }
      std::sort(on.begin(), on.end());
      for (std::size_t i = 1; i < on.size(); ++i) {
        const Key p = std::min(on[i - 1].second, on[i].second);
        const Key q = std::max(on[i - 1].second, on[i].second);
        if (p != q) pieces_.insert({p, q});
      }
    }
  }

  // Takes away, again and again, each piece with an end that nothing but
  // that piece reaches, unless the end is held (a terminal drawn there).
  void Prune(const std::set<Key>& held) {
    // Removing a piece can leave its neighbour loose, so passes repeat until one removes nothing.
    // Degrees are recomputed per pass, so a piece a pass still saw as joined is caught on the next
    // one.
    for (bool removed = true; removed;) {
      removed = false;
      const std::map<Key, int> degree = Degrees();
      // Every end of a remaining piece is a key of degree, so at() finds it.
      const auto loose = [&](const Key& k) { return degree.at(k) == 1 && held.count(k) == 0; };
      for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (loose(it->first) || loose(it->second)) {
          it = pieces_.erase(it);
          removed = true;
        } else {
          ++it;
        }
      }
    }
  }

  std::map<Key, int> Degrees() const {
    std::map<Key, int> degree;
    for (const Piece& p : pieces_) {
      ++degree[p.first];
      ++degree[p.second];
    }
    return degree;
  }

  // The pieces joined into straight runs through the points where nothing
  // else meets them (`items`: the points with a terminal, pin or symbol).
  std::vector<StageLayout::Segment> Runs(const std::set<Key>& items) const {
    // A run goes on through a point only where exactly two pieces meet, no item sits, and the
    // direction does not change.
    const std::map<Key, int> degree = Degrees();
    std::map<Key, std::vector<Key>> next;
    for (const Piece& p : pieces_) {
      next[p.first].push_back(p.second);
      next[p.second].push_back(p.first);
    }
    std::set<Piece> used;
    std::vector<StageLayout::Segment> runs;
    const auto through = [&](Key from, Key at) {
      // The point after `at` going on straight from `from`; `at` itself
      // where the run stops there.
      if (degree.at(at) != 2 || items.count(at) != 0) return at;
      const std::vector<Key>& n = next.at(at);
      // The point has degree 2, so n holds exactly two neighbours, and the one that is not `from`
      // is the way on.
      const Key to = n[0] == from ? n[1] : n[0];
      const long cross = long(at.first - from.first) * (to.second - at.second) -
                         long(at.second - from.second) * (to.first - at.first);
      return cross == 0 ? to : at;
    };
    // Each piece not yet absorbed starts a run that is extended forward past b, then backward past
    // a. Every piece it swallows is marked used so that piece starts no run of its own.
    for (const Piece& piece : pieces_) {
      if (used.count(piece) != 0) continue;
      used.insert(piece);
      Key a = piece.first;
      Key b = piece.second;
      for (Key from = a, at = b;;) {
        const Key to = through(from, at);
        if (to == at) break;
        used.insert({std::min(at, to), std::max(at, to)});
        from = at;
        at = to;
        b = at;
      }
      for (Key from = piece.second, at = a;;) {
        const Key to = through(from, at);
        if (to == at) break;
        used.insert({std::min(at, to), std::max(at, to)});
        from = at;
        at = to;
        a = at;
      }
      runs.push_back({PointOf(a), PointOf(b)});
    }
    return runs;
  }

 private:
  std::set<Piece> pieces_;
};

}  // namespace

StageLayout LayOutStage(const StageCircuit& circuit, std::span<const std::string> references,
                        std::string_view inputName, std::string_view outputName) {
  // circuit.topology is dereferenced, so it must be set.
  const Topology& t = *circuit.topology;
  const Drawing& d = t.drawing;
  const PartValues& values = circuit.values;
  StageLayout layout;
  std::vector<StageLayout::Segment> segments;
  // held keeps wire ends from being pruned, while connections counts the items at a point for
  // junctions and for breaking runs.
  std::set<Key> held;              // points a drawn terminal, pin or mark holds
  std::map<Key, int> connections;  // the terminals, pins and symbols at a point

  // A fitted part is drawn with both ends held. An unfitted part marked WhenAbsent::Wire becomes a
  // wire between its places. Any other unfitted part vanishes, and the wires that only reached it
  // are pruned.
  for (std::size_t j = 0; j < t.parts.size() && j < d.parts.size(); ++j) {
    const PartPlace& place = d.parts[j];
    if (Fitted(values[j])) {
      layout.parts.push_back({int(j), t.parts[j].kind, place.a, place.b});
      for (const GridPoint p : {place.a, place.b}) {
        held.insert(KeyOf(p));
        ++connections[KeyOf(p)];
      }
      // The label falls back to the part's role when no reference, or an empty one, is given for
      // its slot.
      const std::string& given = j < references.size() ? references[j] : std::string();
      AddPartLabel(layout.texts, place.a, place.b, place.label,
                   given.empty() ? std::string(t.parts[j].role) : given, PartValueText(values[j]));
    } else if (t.parts[j].absent == WhenAbsent::Wire) {
      segments.push_back({place.a, place.b});
    }
  }
  for (std::size_t i = 0; i < t.opAmps.size() && i < d.opAmps.size(); ++i) {
    // The pins of an op-amp that is skipped are not held, so the wires leading to them are pruned.
    if (!OpAmpFitted(t.opAmps[i], values)) continue;
    const OpAmpPlace& place = d.opAmps[i];
    layout.opAmps.push_back({int(i), place});
    for (const GridPoint p : {PlusPin(place), MinusPin(place), OutPin(place)}) {
      held.insert(KeyOf(p));
      ++connections[KeyOf(p)];
    }
  }
  // A wire of count points gives count − 1 segments.
  for (const Wire& w : d.wires)
    for (int i = 1; i < w.count; ++i) segments.push_back({w.points[i - 1], w.points[i]});

  // The output node depends on the stage code and the values, so its mark is looked up by that
  // name.
  const std::string_view output = t.output(circuit.code, values);
  const NodeMark* in = FindMark(d, "in");
  const NodeMark* out = FindMark(d, output);
  for (const NodeMark* m : {in, out}) {
    if (m == nullptr) continue;
    held.insert(KeyOf(m->at));
    ++connections[KeyOf(m->at)];
    layout.texts.push_back(NameText(m == in ? inputName : outputName, m->at, m->label));
  }
  if (in != nullptr) layout.input = in->at;
  if (out != nullptr) layout.output = out->at;

  // Grounds split wires and are held. A ground is drawn only if some piece or item still reaches
  // it after pruning.
  std::set<Key> anchors = held;
  for (const GridPoint g : d.grounds) {
    anchors.insert(KeyOf(g));
    held.insert(KeyOf(g));
  }
  WireNet net(segments, anchors);
  net.Prune(held);
  const std::map<Key, int> degree = net.Degrees();
  for (const GridPoint g : d.grounds)
    if (degree.count(KeyOf(g)) != 0 || connections.count(KeyOf(g)) != 0) {
      layout.grounds.push_back(g);
      ++connections[KeyOf(g)];
    }
  // A dot goes where pieces and items together number three or more. Examples are a T of wires, or
  // a part's end met by a wire running through.
  for (const auto& [k, n] : degree) {
    const auto c = connections.find(k);
    if (n + (c == connections.end() ? 0 : c->second) >= 3) layout.junctions.push_back(PointOf(k));
  }
  // Every terminal, pin, symbol end and drawn ground breaks a run, so runs end where something
  // attaches.
  std::set<Key> items;
  for (const auto& [k, n] : connections) items.insert(k);
  layout.wires = net.Runs(items);
  return layout;
}

// The boxes match what DrawPart, DrawOpAmp, DrawGround and the terminal circles draw. For a
// capacitor, along is the plate gap and across is the plate length.
std::vector<SchematicBox> SymbolBoxes(const StageLayout& layout) {
  std::vector<SchematicBox> boxes;
  for (const StageLayout::Part& p : layout.parts) {
    const double cx = (p.a.x + p.b.x) / 2.0;
    const double cy = (p.a.y + p.b.y) / 2.0;
    const bool resistor = p.kind == PartKind::Resistor;
    const double along = resistor ? ResistorHalfLength : PlateHalfGap;
    const double across = resistor ? ResistorHalfWidth : PlateHalfLength;
    if (Vertical(p.a, p.b))
      boxes.push_back({cx - across, cy - along, cx + across, cy + along});
    else
      boxes.push_back({cx - along, cy - across, cx + along, cy + across});
  }
  for (const StageLayout::OpAmp& o : layout.opAmps)
    boxes.push_back(
        {o.place.at.x + 0.5, o.place.at.y - 2.0, o.place.at.x + 3.5, o.place.at.y + 2.0});
  for (const GridPoint g : layout.grounds)
    boxes.push_back({g.x - GroundHalfWidth, double(g.y), g.x + GroundHalfWidth, g.y + GroundDepth});
  for (const GridPoint p : {layout.input, layout.output})
    boxes.push_back(
        {p.x - TerminalRadius, p.y - TerminalRadius, p.x + TerminalRadius, p.y + TerminalRadius});
  return boxes;
}

namespace {

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}
std::string Px(double units) { return Num(units * PixelsPerUnit); }

// Escapes the five XML special characters so text can go into element content and attribute
// values.
std::string Escaped(std::string_view text) {
  std::string s;
  for (const char c : text) {
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      case '\'':
        s += "&apos;";
        break;
      default:
        s += c;
    }
  }
  return s;
}

void Line(std::string& out, double x1, double y1, double x2, double y2) {
  out += "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) +
         "\"/>\n";
}

void Circle(std::string& out, double x, double y, double r, const char* fill) {
  out += "<circle cx=\"" + Px(x) + "\" cy=\"" + Px(y) + "\" r=\"" + Px(r) + "\" fill=\"" + fill +
         "\"/>\n";
}

void TextElement(std::string& out, const SchematicText& t) {
  const char* anchor = t.anchor == TextAnchor::Start    ? "start"
                       : t.anchor == TextAnchor::Middle ? "middle"
                                                        : "end";
  out += "<text x=\"" + Px(t.x) + "\" y=\"" + Px(t.y) + "\" font-size=\"" + Px(t.size) +
         "\" text-anchor=\"" + anchor + "\"" + (t.bold ? " font-weight=\"bold\"" : "") + ">" +
         Escaped(t.text) + "</text>\n";
}

void DrawPart(std::string& out, const StageLayout::Part& p) {
  const double cx = (p.a.x + p.b.x) / 2.0;
  const double cy = (p.a.y + p.b.y) / 2.0;
  // For a horizontal or vertical part this sum equals the true length, so ux, uy form a unit
  // vector along the part.
  const double length = std::abs(p.b.x - p.a.x) + std::abs(p.b.y - p.a.y);
  // Unit vectors along the part (from a to b) and across it.
  const double ux = (p.b.x - p.a.x) / length;
  const double uy = (p.b.y - p.a.y) / length;
  const double nx = -uy;
  const double ny = ux;
  const bool resistor = p.kind == PartKind::Resistor;
  const double along = resistor ? ResistorHalfLength : PlateHalfGap;
  // The leads run from each end to the edge of the symbol's body.
  Line(out, p.a.x, p.a.y, cx - ux * along, cy - uy * along);
  Line(out, cx + ux * along, cy + uy * along, p.b.x, p.b.y);
  if (resistor) {
    const double w = ResistorHalfWidth;
    out += "<polygon points=\"";
    // The corners are walked round in order (−along,−w), (+along,−w), (+along,+w), (−along,+w).
    // The last trailing space is then overwritten by the closing quote.
    for (const auto& [s, t] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      out +=
          Px(cx + s * along * ux + t * w * nx) + "," + Px(cy + s * along * uy + t * w * ny) + " ";
    out.back() = '"';
    out += "/>\n";
  } else {
    // The two plates stand at ±PlateHalfGap from the midpoint, drawn across the part.
    for (const int s : {-1, 1}) {
      const double px = cx + s * along * ux;
      const double py = cy + s * along * uy;
      Line(out, px - nx * PlateHalfLength, py - ny * PlateHalfLength, px + nx * PlateHalfLength,
           py + ny * PlateHalfLength);
    }
  }
}

void DrawOpAmp(std::string& out, const OpAmpPlace& place) {
  const double x = place.at.x;
  const double y = place.at.y;
  // The triangle has its inputs' side at x+0.5, its tip at x+3.5, and a height of 4, the same box
  // SymbolBoxes reserves.
  out += "<polygon points=\"" + Px(x + 0.5) + "," + Px(y - 2) + " " + Px(x + 3.5) + "," + Px(y) +
         " " + Px(x + 0.5) + "," + Px(y + 2) + "\"/>\n";
  const GridPoint plus = PlusPin(place);
  const GridPoint minus = MinusPin(place);
  const GridPoint output = OutPin(place);
  Line(out, plus.x, plus.y, x + 0.5, plus.y);
  Line(out, minus.x, minus.y, x + 0.5, minus.y);
  Line(out, x + 3.5, output.y, output.x, output.y);
  // The signs sit inside the triangle at x+1.05: + gets a horizontal and a vertical stroke, − only
  // the horizontal.
  const double sx = x + 1.05;
  Line(out, sx - SignHalf, plus.y, sx + SignHalf, plus.y);
  Line(out, sx, plus.y - SignHalf, sx, plus.y + SignHalf);
  Line(out, sx - SignHalf, minus.y, sx + SignHalf, minus.y);
}

void DrawGround(std::string& out, GridPoint g) {
  // A stem of half the depth leads to three bars, each a third narrower and 0.2 apart. With these
  // constants the bars sit at +0.4, +0.6 and +0.8 with half-widths 0.5, 0.33 and 0.17.
  const double bar = GroundDepth / 2.0;
  Line(out, g.x, g.y, g.x, g.y + bar);
  for (int i = 0; i < 3; ++i) {
    const double half = GroundHalfWidth * (1.0 - i / 3.0);
    const double y = g.y + bar + i * (GroundDepth - bar) / 2.0;
    Line(out, g.x - half, y, g.x + half, y);
  }
}

SchematicBox Union(SchematicBox a, const SchematicBox& b) {
  a.left = std::min(a.left, b.left);
  a.top = std::min(a.top, b.top);
  a.right = std::max(a.right, b.right);
  a.bottom = std::max(a.bottom, b.bottom);
  return a;
}

// A stage drawn with its title above, and the room it all takes.
struct Panel {
  StageLayout layout;
  SchematicText title;
  SchematicBox box;
};

Panel MakePanel(const StageCircuit& circuit, std::span<const std::string> references,
                int stageNumber) {
  Panel panel;
  // Stage 1's input is "in" and stage k's is "s<k-1>", with its output "s<k>", matching the
  // cascade's node names.
  const std::string inputName = stageNumber <= 1 ? "in" : "s" + std::to_string(stageNumber - 1);
  panel.layout = LayOutStage(circuit, references, inputName, "s" + std::to_string(stageNumber));
  const StageLayout& l = panel.layout;
  const auto at = [](GridPoint p) {
    return SchematicBox{double(p.x), double(p.y), double(p.x), double(p.y)};
  };
  // The box grows from the input point over wire and part ends, symbol boxes and texts. The title
  // is then set 0.8 above its top at its left edge, and the margin is added around everything.
  SchematicBox box = at(l.input);
  for (const auto& w : l.wires) box = Union(Union(box, at(w.a)), at(w.b));
  for (const auto& p : l.parts) box = Union(Union(box, at(p.a)), at(p.b));
  for (const SchematicBox& b : SymbolBoxes(l)) box = Union(box, b);
  for (const SchematicText& t : l.texts) box = Union(box, t.box);
  const StageTypeInfo* info = FindStageType(circuit.code);
  // The title is "段 k: ", then the stage type's text when the code is known, then the topology's
  // name.
  std::string title = "段 " + std::to_string(stageNumber) + ": ";
  if (info != nullptr) title += std::string(info->text) + " / ";
  title += std::string(circuit.topology->name);
  panel.title = Text(title, box.left, box.top - 0.8, TextAnchor::Start, TitleSize);
  box = Union(box, panel.title.box);
  panel.box = {box.left - Margin, box.top - Margin, box.right + Margin, box.bottom + Margin};
  return panel;
}

// The panel with its top left corner at (left, top).
void WritePanel(std::string& out, const Panel& panel, double left, double top) {
  const StageLayout& l = panel.layout;
  // The translation puts the panel box's top left at (left, top). Strokes come first, then dots,
  // then text, so text lies over lines. The terminals are filled white to hide the wire ends
  // beneath them.
  out += "<g transform=\"translate(" + Px(left - panel.box.left) + "," + Px(top - panel.box.top) +
         ")\">\n";
  out +=
      "<g fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\">\n";
  for (const auto& w : l.wires) Line(out, w.a.x, w.a.y, w.b.x, w.b.y);
  for (const auto& p : l.parts) DrawPart(out, p);
  for (const auto& o : l.opAmps) DrawOpAmp(out, o.place);
  for (const GridPoint g : l.grounds) DrawGround(out, g);
  for (const GridPoint p : {l.input, l.output}) Circle(out, p.x, p.y, TerminalRadius, "white");
  out += "</g>\n";
  out += "<g fill=\"black\" stroke=\"none\">\n";
  for (const GridPoint j : l.junctions) Circle(out, j.x, j.y, JunctionRadius, "black");
  out += "</g>\n";
  out += std::string("<g fill=\"black\" font-family=\"") + FontFamily + "\">\n";
  TextElement(out, panel.title);
  for (const SchematicText& t : l.texts) TextElement(out, t);
  out += "</g>\n</g>\n";
}

// The viewBox equals the pixel size, so one user unit is one pixel, and a white rectangle is laid
// as the background.
std::string Svg(const std::string& body, double width, double height) {
  const std::string w = Px(width);
  const std::string h = Px(height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n" + "<rect width=\"" +
         w + "\" height=\"" + h + "\" fill=\"white\"/>\n" + body + "</svg>\n";
}

}  // namespace

std::string StageSchematicSvg(const StageCircuit& circuit,
                              const std::vector<std::string>& references, int stageNumber) {
  const Panel panel = MakePanel(circuit, references, stageNumber);
  std::string body;
  WritePanel(body, panel, 0.0, 0.0);
  return Svg(body, panel.box.right - panel.box.left, panel.box.bottom - panel.box.top);
}

std::string CascadeSchematicSvg(std::span<const StageCircuit> circuits) {
  // Taking references from BuildCascade gives the labels the same R1, C1 numbering as the netlist.
  const CascadeNet cascade = BuildCascade(circuits);
  std::string body;
  double x = 0.0;
  double y = 0.0;
  double rowHeight = 0.0;
  double width = 0.0;
  for (std::size_t k = 0; k < circuits.size(); ++k) {
    const Panel panel = MakePanel(circuits[k], cascade.references[k], int(k) + 1);
    const double w = panel.box.right - panel.box.left;
    const double h = panel.box.bottom - panel.box.top;
    // A panel starts a new row when it would pass MaxRowWidth, unless it is first in its row, so
    // an over-wide panel sits alone. With panels 30 wide, the third would end at 93, so it moves
    // to y = rowHeight + 1.5.
    if (x > 0.0 && x + w > MaxRowWidth) {
      x = 0.0;
      y += rowHeight + PanelGap;
      rowHeight = 0.0;
    }
    WritePanel(body, panel, x, y);
    x += w + PanelGap;
    width = std::max(width, x - PanelGap);
    rowHeight = std::max(rowHeight, h);
  }
  // With no stages the sheet is clamped to 1 by 1 unit.
  return Svg(body, std::max(width, 1.0), std::max(y + rowHeight, 1.0));
}
