#include "core/circuit/Nodal.h"
#include "core/circuit/SpiceDeck.h"
#include "core/circuit/SpiceRun.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int Sections = 30;

// Thirty unity-gain Sallen-Key low-pass sections in a row, their corners
// spread from 100 Hz to 10 kHz, the last output "s30"; the AC analysis at
// the graph's 697 columns from 10 Hz to 100 kHz (174 points a decade).
std::string ThirtySectionDeck() {
  Netlist net;
  int in = net.AddNode("in");
  net.SetInput(in);
  for (int k = 1; k <= Sections; ++k) {
    const double scale = std::pow(10.0, -2.0 * (k - 1) / (Sections - 1));
    const int mid = net.AddNode(), plus = net.AddNode();
    std::string name = "s";
    name += std::to_string(k);  // g++ 12 at -O3 warns wrongly of "s" + text
    const int out = net.AddNode(name);
    net.AddResistor(in, mid, 12e3);
    net.AddResistor(mid, plus, 33e3);
    net.AddCapacitor(mid, out, 220e-9 * scale);
    net.AddCapacitor(plus, Netlist::Ground, 22e-9 * scale);
    net.AddOpAmp(plus, out, out);
    in = out;
  }
  return SpiceDeck(net, {false, 2e5, 1e6}, "thirty sections", 10.0, 1e5, 174);
}

// The deck in ngspice's library in this process: load, run, read the last
// output, clear.
void BM_SpiceAcInProcess(benchmark::State& state) {
  const std::string deck = ThirtySectionDeck();
  for (auto _ : state) {
    SpiceAc ac = RunSpiceAc(deck, {"s30"});
    if (!ac.ok() || ac.frequencies.size() != 697) state.SkipWithError(ac.error.c_str());
    benchmark::DoNotOptimize(ac);
  }
}
BENCHMARK(BM_SpiceAcInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same deck run by the program `ngspice -b` as a process of its own,
// writing its binary raw file (the file is not read back).
void BM_SpiceAcBatch(benchmark::State& state) {
  const QString ngspice = QStandardPaths::findExecutable("ngspice");
  QTemporaryDir dir;
  QFile file(dir.filePath("deck.cir"));
  if (ngspice.isEmpty() || !file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("no ngspice or no scratch folder");
    return;
  }
  file.write(ThirtySectionDeck().c_str());
  file.close();
  for (auto _ : state) {
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(ngspice, {"-b", "-r", "deck.raw", "deck.cir"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
      state.SkipWithError("ngspice -b failed");
  }
}
BENCHMARK(BM_SpiceAcBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
