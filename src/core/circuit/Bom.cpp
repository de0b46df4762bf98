#include "core/circuit/Bom.h"

#include <cstdio>
#include <vector>

std::string PercentText(double fraction) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g%%", fraction * 100.0);
  return text;
}

std::string BillOfMaterials(std::span<const StageCircuit> circuits, const CascadeNet& cascade,
                            const CircuitSettings& settings, const Tolerances& tolerances) {
  struct Row {
    PartKind kind;
    double value;
    std::string references;
    int count = 0;
  };
  std::vector<Row> rows;
  for (const PartKind kind : {PartKind::Resistor, PartKind::Capacitor}) {
    for (std::size_t k = 0; k < circuits.size(); ++k) {
      const StageCircuit& c = circuits[k];
      for (std::size_t j = 0; j < c.topology->parts.size(); ++j) {
        if (!Fitted(c.values[j]) || c.topology->parts[j].kind != kind) continue;
        Row* row = nullptr;
        for (Row& r : rows)
          if (r.kind == kind && r.value == c.values[j]) row = &r;
        if (row == nullptr) row = &rows.emplace_back(Row{kind, c.values[j], {}, 0});
        if (!row->references.empty()) row->references += ' ';
        row->references += cascade.references[k][j];
        ++row->count;
      }
    }
  }
  std::string csv = "references,value,kind,series,tolerance,count\n";
  for (const Row& r : rows) {
    const bool resistor = r.kind == PartKind::Resistor;
    csv += r.references + ',' + PartValueText(r.value) + ',' +
           (resistor ? "resistor" : "capacitor") + ',' +
           std::string(PartSeriesText(resistor ? settings.resistors : settings.capacitors)) + ',' +
           PercentText(resistor ? tolerances.resistor : tolerances.capacitor) + ',' +
           std::to_string(r.count) + '\n';
  }
  return csv;
}
