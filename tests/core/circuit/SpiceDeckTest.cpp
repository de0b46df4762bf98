// The decks against ngspice itself: each deck runs in `ngspice -b`, and its
// response at every frequency of the analysis is the nodal analysis's.

#include "CircuitTestSupport.h"

#include "core/circuit/Nodal.h"
#include "core/circuit/SpiceDeck.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

// One node's voltage over an AC analysis, from ngspice's ASCII raw file.
struct AcTrace {
  std::vector<double> f;
  std::vector<Complex> v;
};

Complex ParseComplex(const std::string& token) {
  const std::size_t comma = token.find(',');
  return {std::stod(token.substr(0, comma)), std::stod(token.substr(comma + 1))};
}

AcTrace ReadRaw(const std::string& text, const std::string& variable) {
  std::istringstream in(text);
  std::string line;
  int count = 0;
  int wanted = -1;
  while (std::getline(in, line)) {
    if (line.rfind("No. Variables:", 0) == 0) count = std::stoi(line.substr(14));
    if (line == "Variables:")
      for (int i = 0; i < count && std::getline(in, line); ++i) {
        std::istringstream fields(line);
        int index = 0;
        std::string name;
        fields >> index >> name;
        if (name == variable) wanted = index;
      }
    if (line == "Values:") break;
  }
  AcTrace trace;
  if (wanted < 0) return trace;
  std::string token;
  while (in >> token) {  // the point's index, then its values
    std::vector<Complex> values;
    for (int i = 0; i < count && in >> token; ++i) values.push_back(ParseComplex(token));
    if (int(values.size()) != count) break;
    trace.f.push_back(values[0].real());
    trace.v.push_back(values[std::size_t(wanted)]);
  }
  return trace;
}

// Runs the deck in ngspice and gives the voltage of the node `out`.
AcTrace RunNgspice(const std::string& deck) {
  const QString ngspice = QStandardPaths::findExecutable("ngspice");
  if (ngspice.isEmpty()) {
    ADD_FAILURE() << "ngspice is not installed (scripts/setup.sh installs it)";
    return {};
  }
  QTemporaryDir dir;
  QFile file(dir.filePath("deck.cir"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(deck.c_str());
  file.close();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("SPICE_ASCIIRAWFILE", "1");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(dir.path());
  process.start(ngspice, {"-b", "-r", "deck.raw", "deck.cir"});
  EXPECT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QFile raw(dir.filePath("deck.raw"));
  EXPECT_TRUE(raw.open(QIODevice::ReadOnly));
  return ReadRaw(raw.readAll().toStdString(), "v(out)");
}

TEST(SpiceDeck, WritesTheDeckLineByLine) {
  const std::string deck = SpiceDeck(SallenKey(), {}, "Sallen-Key", 10.0, 1e5, 100);
  EXPECT_EQ(deck,
            "Sallen-Key\n"
            "VIN in 0 DC 0 AC 1\n"
            "R1 in n2 1.2e+04\n"
            "R2 n2 n3 3.3e+04\n"
            "C1 n2 out 2.2e-08\n"
            "C2 n3 0 2.2e-09\n"
            "X1 n3 out out OPAMP\n"
            ".subckt OPAMP p n o\n"
            "E1 o 0 p n 1e+09\n"
            ".ends\n"
            ".ac dec 100 1e+01 1e+05\n"
            ".end\n");
  EXPECT_EQ(SpiceNumber(4.7e-9), "4.7e-09");
  EXPECT_EQ(SpiceNumber(1e-3), "1e-03");
  EXPECT_EQ(SpiceNumber(0.1 + 0.2), "3.0000000000000004e-01");
}

TEST(SpiceDeck, NgspiceGivesTheNodalResponse) {
  const struct {
    const char* what;
    Netlist net;
    OpAmpModel model;
  } cases[] = {
      {"Sallen-Key, ideal op-amp", SallenKey(), {}},
      {"Sallen-Key, single-pole op-amp of 1 MHz", SallenKey(), {false, 2e5, 1e6}},
      {"inverting amplifier and RC, ideal", InvertingThenRc(), {}},
      {"inverting amplifier and RC, single-pole of 100 kHz", InvertingThenRc(), {false, 1e5, 1e5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AcTrace trace = RunNgspice(SpiceDeck(c.net, c.model, c.what, 10.0, 1e6, 20));
    ASSERT_EQ(trace.f.size(), 101u);
    int out = 0;
    for (int node = 1; node <= c.net.NodeCount(); ++node)
      if (c.net.NodeName(node) == "out") out = node;
    for (std::size_t i = 0; i < trace.f.size(); ++i) {
      const std::vector<Complex> v = c.net.Solve(trace.f[i], c.model);
      ASSERT_FALSE(v.empty());
      // The ideal op-amp is a gain of 1e9 in the deck: within 1e-7
      // relative of the infinite one here.
      EXPECT_LE(std::abs(trace.v[i] - v[std::size_t(out)]), 1e-7 * std::abs(v[std::size_t(out)]))
          << "at " << trace.f[i] << " Hz: " << trace.v[i] << " vs " << v[std::size_t(out)];
    }
  }
}

}  // namespace
