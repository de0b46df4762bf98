// The decks against ngspice itself: each deck runs in `ngspice -b`, and its
// response at every frequency of the analysis is the nodal analysis's.

#include "CircuitTestSupport.h"

#include "core/circuit/Nodal.h"
#include "core/circuit/Realise.h"
#include "core/circuit/SpiceDeck.h"
#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/TransferFile.h"
#include "core/response/Response.h"

#include <QDir>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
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

// Splits an ngspice complex value such as "1.5,-0.25" at its comma into real part 1.5 and
// imaginary part -0.25.
Complex ParseComplex(const std::string& token) {
  const std::size_t comma = token.find(',');
  return {std::stod(token.substr(0, comma)), std::stod(token.substr(comma + 1))};
}

// Walks the header to learn the number of variables and the index of `variable`, stops at
// "Values:", then reads each point as an index token followed by that many complex values. If the
// variable is not listed, the trace comes back empty.
AcTrace ReadRaw(const std::string& text, const std::string& variable) {
  std::istringstream in(text);
  std::string line;
  int count = 0;
  int wanted = -1;
  while (std::getline(in, line)) {
    // "No. Variables:" is 14 characters long, so the rest of the line is the count.
    if (line.rfind("No. Variables:", 0) == 0) count = std::stoi(line.substr(14));
    // Each of the next `count` lines reads "index name type"; only the first two fields are taken.
    if (line == "Variables:")
      for (int i = 0; i < count && std::getline(in, line); ++i) {
        std::istringstream fields(line);
        int index = 0;
        std::string name;
        fields >> index >> name;
        if (name == variable) wanted = index;
      }
    // The data points begin after this line, so the header loop ends here.
    if (line == "Values:") break;
  }
  AcTrace trace;
  // An empty trace is caught by the callers' checks on its size.
  if (wanted < 0) return trace;
  std::string token;
  while (in >> token) {  // the point's index, then its values
    std::vector<Complex> values;
    for (int i = 0; i < count && in >> token; ++i) values.push_back(ParseComplex(token));
    // A point cut short at the end of the text is dropped rather than stored half-filled.
    if (int(values.size()) != count) break;
    // In an AC analysis, variable 0 is the frequency, carried as a complex value with the
    // frequency in its real part.
    trace.f.push_back(values[0].real());
    trace.v.push_back(values[std::size_t(wanted)]);
  }
  return trace;
}

// Runs the deck in ngspice and gives the voltage of the node `out`.
AcTrace RunNgspice(const std::string& deck) {
  const QString ngspice = QStandardPaths::findExecutable("ngspice");
  // The failure is recorded and an empty trace returned, so the caller's size assertion stops the
  // case.
  if (ngspice.isEmpty()) {
    ADD_FAILURE() << "ngspice is not installed (scripts/setup.sh installs it)";
    return {};
  }
  // The directory and both files are removed when this function returns, so the raw file is read
  // before then.
  QTemporaryDir dir;
  QFile file(dir.filePath("deck.cir"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(deck.c_str());
  file.close();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Makes ngspice write the raw file as text, which is the only form ReadRaw parses.
  environment.insert("SPICE_ASCIIRAWFILE", "1");
  process.setProcessEnvironment(environment);
  // The relative names "deck.cir" and "deck.raw" below resolve inside the temporary directory.
  process.setWorkingDirectory(dir.path());
  // "-b" runs the deck in batch mode, and "-r" names the raw file the results go to.
  process.start(ngspice, {"-b", "-r", "deck.raw", "deck.cir"});
  // Waits at most 30 seconds. On a failure, ngspice's standard error is shown on the next line.
  EXPECT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QFile raw(dir.filePath("deck.raw"));
  EXPECT_TRUE(raw.open(QIODevice::ReadOnly));
  // ngspice names a node's voltage "v(" + node + ")".
  return ReadRaw(raw.readAll().toStdString(), "v(out)");
}

TEST(SpiceDeck, WritesTheDeckLineByLine) {
  // The arguments are the netlist, the op-amp model (defaulted), the title, the sweep from 10 Hz
  // to 100 kHz, and 100 points per decade. The expected text shows the defaulted model written as
  // a subcircuit whose only element is a voltage-controlled source with a gain of 1e9.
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
  // 0.1 + 0.2 is not exactly 0.3, so all 17 significant digits are kept. 4.7e-9 needs only two.
  // The exponent always has at least two digits.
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
    // 10 Hz to 1 MHz is five decades; at 20 points per decade that is 100 steps plus the first
    // point, which makes 101.
    ASSERT_EQ(trace.f.size(), 101u);
    // Solve's voltages are indexed by node number, so the node named "out" is looked up by name.
    // The index stays 0 if no node has that name.
    int out = 0;
    for (int node = 1; node <= c.net.NodeCount(); ++node)
      if (c.net.NodeName(node) == "out") out = node;
    for (std::size_t i = 0; i < trace.f.size(); ++i) {
      // The nodal analysis gets the same model that the deck was written with.
      const std::vector<Complex> v = c.net.Solve(trace.f[i], c.model);
      ASSERT_FALSE(v.empty());
      // The ideal op-amp is a gain of 1e9 in the deck: within 1e-7
      // relative of the infinite one here.
      EXPECT_LE(std::abs(trace.v[i] - v[std::size_t(out)]), 1e-7 * std::abs(v[std::size_t(out)]))
          << "at " << trace.f[i] << " Hz: " << trace.v[i] << " vs " << v[std::size_t(out)];
    }
  }
}

// Every example and a design of every approximation and form, realised:
// what ngspice makes of the written deck against what Kesto says of it.
std::vector<std::pair<std::string, Filter>> Filters() {
  std::vector<std::pair<std::string, Filter>> filters;
  const QDir examples(KESTO_EXAMPLES_DIR);
  // The files are listed by name, so the cases always come in the same order.
  for (const QString& name : examples.entryList({"*.csv"}, QDir::Files, QDir::Name))
    filters.emplace_back(name.toStdString(), ReadTransferFile(examples.filePath(name)).filter);
  using design::Approximation;
  using design::DesignForm;
  for (const Approximation approx :
       {Approximation::Butterworth, Approximation::Chebyshev, Approximation::InverseChebyshev,
        Approximation::Elliptic, Approximation::Bessel}) {
    for (const DesignForm form :
         {DesignForm::LowPass, DesignForm::HighPass, DesignForm::BandPass, DesignForm::BandStop}) {
      // Only band-pass and band-stop designs get a nonzero second frequency of 300.
      const bool band = form == DesignForm::BandPass || form == DesignForm::BandStop;
      // The header's approximation and form are the enumerators plus one. Bessel designs take
      // 3.0103 where the other approximations take 0.5.
      const DesignHeader header{1 + int(approx),
                                1 + int(form),
                                1000.0,
                                band ? 300.0 : 0.0,
                                approx == Approximation::Bessel ? 3.0103 : 0.5,
                                40.0,
                                2.0};
      const design::DesignResult result = design::Design(RequestOf(header, approx, form, 4));
      // This is an EXPECT rather than an ASSERT, so a failed design is still added and tested.
      EXPECT_TRUE(result.ok()) << result.message;
      filters.emplace_back(
          "design " + std::to_string(int(approx)) + "/" + std::to_string(int(form)),
          DesignedFilter(header, result));
    }
  }
  return filters;
}

std::vector<StageCircuit> RealiseAll(const Filter& filter, const CircuitSettings& settings) {
  std::vector<StageCircuit> circuits;
  for (const Stage& stage : filter.stages) {
    // A failed stage is recorded but its circuit is still pushed, so the circuits stay one-for-one
    // with the stages.
    const StageRealisation made = RealiseStage(stage, nullptr, settings);
    EXPECT_TRUE(made.ok()) << made.error;
    circuits.push_back(made.circuit);
  }
  return circuits;
}

double LevelDb(const std::vector<Stage>& stages, double f) {
  double db = 0.0;
  // 10·log10 of a squared gain is the stage's level in dB. The levels of stages in cascade add, so
  // two stages with a squared gain of 0.5 each give about -6.02 dB.
  for (const PreparedStage& s : PrepareStages(stages)) db += 10.0 * std::log10(StageGainSq(s, f));
  return db;
}

// Compares ngspice's level at `out` with `want` wherever that is above
// -100 dB; returns the largest difference.
double LargestDifferenceDb(const AcTrace& trace, const std::function<double(double)>& want) {
  double largest = 0.0;
  for (std::size_t i = 0; i < trace.f.size(); ++i) {
    const double w = want(trace.f[i]);
    // Written as a negation, this also skips NaN. Levels at or below -100 dB are not compared,
    // since there a tiny absolute difference becomes a large one in dB.
    if (!(w > -100.0)) continue;
    // The source's AC amplitude is 1, so 20·log10 of the node voltage is the level in dB.
    largest = std::max(largest, std::abs(20.0 * std::log10(std::abs(trace.v[i])) - w));
  }
  return largest;
}

TEST(SpiceDeck, NgspiceReproducesTheRealisedFilters) {
  const OpAmpModel real{false, 1e5, 10e6};
  for (const auto& [name, filter] : Filters()) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(filter.stages.empty());
    // The sweep covers two decades on each side of the first stage's frequency: 81 points at 20
    // per decade.
    const double fmin = filter.stages[0].fo / 100.0;
    const double fmax = filter.stages[0].fo * 100.0;
    // Exact values and ideal op-amps: the ideal response.
    const std::vector<StageCircuit> exact =
        RealiseAll(filter, {10e3, PartSeries::Exact, PartSeries::Exact});
    const CascadeNet exactNet = BuildCascade(exact);
    const AcTrace ideal =
        RunNgspice(SpiceDeck(exactNet.net, {}, name, fmin, fmax, 20, exactNet.stageOutputs.back()));
    ASSERT_FALSE(ideal.f.empty());
    EXPECT_LT(LargestDifferenceDb(ideal, [&](double f) { return LevelDb(filter.stages, f); }),
              0.01);
    // Rounded values: the as-built stages, and with the single-pole op-amp
    // the circuits' own response.
    const std::vector<StageCircuit> rounded = RealiseAll(filter, {});
    const CascadeNet net = BuildCascade(rounded);
    const AcTrace built =
        RunNgspice(SpiceDeck(net.net, {}, name, fmin, fmax, 20, net.stageOutputs.back()));
    // The as-built stages carry an all-pass's poles and gain; the small
    // ripple of its rounded zeros (its mismatch) is the circuit's alone.
    bool mismatched = false;
    // If any stage has a mismatch, every frequency uses the circuits' own complex response
    // instead.
    for (const StageCircuit& c : rounded) mismatched |= c.built.mismatch > 0.0;
    EXPECT_LT(LargestDifferenceDb(built,
                                  [&](double f) {
                                    if (!mismatched) return LevelDb(BuiltStages(rounded), f);
                                    // Without a mismatch, the level comes from the built stages.
                                    // With one, it is the product of each circuit's response under
                                    // the ideal model.
                                    std::complex<double> h = 1.0;
                                    for (const StageCircuit& c : rounded)
                                      h *= StageResponse(c, f, {});
                                    return 20.0 * std::log10(std::abs(h));
                                  }),
              0.01);
    const AcTrace withOpAmps =
        RunNgspice(SpiceDeck(net.net, real, name, fmin, fmax, 20, net.stageOutputs.back()));
    // With real op-amps, the reference is the circuits' responses under that same model, because
    // the built stages do not carry the op-amps' effect.
    EXPECT_LT(LargestDifferenceDb(withOpAmps,
                                  [&](double f) {
                                    std::complex<double> h = 1.0;
                                    for (const StageCircuit& c : rounded)
                                      h *= StageResponse(c, f, real);
                                    return 20.0 * std::log10(std::abs(h));
                                  }),
              0.01);
  }
}

}  // namespace
