// ngspice run inside the program: the decks' node voltages against the
// nodal analysis, runs one after another, and decks that ngspice refuses,
// cannot run or gives up on.

#include "CircuitTestSupport.h"

#include "core/circuit/Nodal.h"
#include "core/circuit/SpiceDeck.h"
#include "core/circuit/SpiceRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

std::vector<std::string> NodeNames(const Netlist& net) {
  std::vector<std::string> names;
  for (int node = 1; node <= net.NodeCount(); ++node) names.push_back(net.NodeName(node));
  return names;
}

// The deck of the RC section, run after every failure to show that ngspice
// still works.
const std::string& GoodDeck() {
  static const std::string deck = SpiceDeck(Rc(), {}, "RC", 10.0, 1e6, 20);
  return deck;
}

void ExpectGoodDeckRuns() {
  const SpiceAc ac = RunSpiceAc(GoodDeck(), {"out"});
  EXPECT_TRUE(ac.ok()) << ac.error;
  EXPECT_EQ(ac.frequencies.size(), 101u);
}

TEST(SpiceRun, GivesTheNodalResponseAtEveryNode) {
  const struct {
    const char* what;
    Netlist net;
    OpAmpModel model;
  } cases[] = {
      {"RC", Rc(), {}},
      {"Sallen-Key, ideal op-amp", SallenKey(), {}},
      {"Sallen-Key, single-pole op-amp of 1 MHz", SallenKey(), {false, 2e5, 1e6}},
      {"inverting amplifier and RC, single-pole of 100 kHz", InvertingThenRc(), {false, 1e5, 1e5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The nodes asked for last to first: the voltages come in the order asked.
    std::vector<std::string> nodes = NodeNames(c.net);
    std::reverse(nodes.begin(), nodes.end());
    const SpiceAc ac = RunSpiceAc(SpiceDeck(c.net, c.model, c.what, 10.0, 1e6, 20), nodes);
    ASSERT_TRUE(ac.ok()) << ac.error;
    ASSERT_EQ(ac.frequencies.size(), 101u);
    // ngspice steps by a factor: the last point is 1e6 but for rounding.
    EXPECT_EQ(ac.frequencies.front(), 10.0);
    EXPECT_NEAR(ac.frequencies.back(), 1e6, 1e-12 * 1e6);
    ASSERT_EQ(ac.voltages.size(), nodes.size());
    for (std::size_t i = 0; i < ac.frequencies.size(); ++i) {
      const std::vector<Complex> v = c.net.Solve(ac.frequencies[i], c.model);
      ASSERT_FALSE(v.empty());
      for (std::size_t k = 0; k < nodes.size(); ++k) {
        const Complex want = v[v.size() - 1 - k];
        const Complex got = ac.voltages[k].at(i);
        // The ideal op-amp is a gain of 1e9 in the deck.
        EXPECT_LE(std::abs(got - want), 1e-7 * std::abs(want))
            << nodes[k] << " at " << ac.frequencies[i] << " Hz: " << got << " vs " << want;
      }
    }
  }
}

TEST(SpiceRun, EachRunStartsFromNothing) {
  // A deck, another deck, the first again: the same numbers, and no node of
  // the first circuit is found in the second's result.
  const std::string sallenKey = SpiceDeck(SallenKey(), {}, "Sallen-Key", 10.0, 1e5, 50);
  const SpiceAc first = RunSpiceAc(sallenKey, {"out", "n2"});
  ASSERT_TRUE(first.ok()) << first.error;
  const SpiceAc other = RunSpiceAc(SpiceDeck(InvertingThenRc(), {}, "other", 1.0, 10.0, 5), {"s1"});
  ASSERT_TRUE(other.ok()) << other.error;
  EXPECT_EQ(other.frequencies.size(), 6u);
  const SpiceAc again = RunSpiceAc(sallenKey, {"out", "n2"});
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again.frequencies, first.frequencies);
  EXPECT_EQ(again.voltages, first.voltages);
  EXPECT_FALSE(RunSpiceAc(GoodDeck(), {"s1"}).ok());
}

TEST(SpiceRun, ReportsADeckItCannotRunAndRunsTheNextOne) {
  const std::string head = "bad\nVIN in 0 DC 0 AC 1\nR1 in out 1e+04\n";
  const struct {
    const char* what;
    std::string deck;
    const char* says;  // part of ngspice's message, quoted in the error
  } cases[] = {
      {"a part without its value", head + "E1 out 0\n.ac dec 20 10 1e6\n.end\n",
       "not enough parameters"},
      {"an unknown subcircuit", head + "X1 out 0 NOPE\n.ac dec 20 10 1e6\n.end\n",
       "unknown subckt"},
      {"a value that is no number", SpiceDeck(Rc(std::nan("")), {}, "nan", 10.0, 1e6, 20),
       "unknown parameter (nan)"},
      {"no .end", head + ".ac dec 20 10 1e6\n", ".end statement is missing"},
      {"no analysis", head + ".end\n", "No job"},
      {"a sweep that runs downwards", head + ".ac dec 20 1e6 10\n.end\n", "No. of Data Rows : 0"},
      {"a shorted source", head + "V2 in 0 DC 0\n.ac dec 20 10 1e6\n.end\n", "Timestep too small"},
      // A circuit or a result left over from the run before would answer here.
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SpiceAc ac = RunSpiceAc(c.deck, {"out"});
    EXPECT_FALSE(ac.ok());
    EXPECT_NE(ac.error.find("ngspice"), std::string::npos) << ac.error;
    EXPECT_NE(ac.error.find(c.says), std::string::npos) << ac.error;
    EXPECT_TRUE(ac.frequencies.empty());
    EXPECT_TRUE(ac.voltages.empty());
    ExpectGoodDeckRuns();
  }
}

TEST(SpiceRun, ReportsANodeTheCircuitLacks) {
  // "pi" and "all" are names ngspice's own look-up answers for any circuit
  // (a constant, the first vector); "vin#branch" is a current.
  for (const char* node : {"nope", "pi", "all", "vin#branch", "0"}) {
    SCOPED_TRACE(node);
    const SpiceAc ac = RunSpiceAc(GoodDeck(), {"in", node});
    EXPECT_FALSE(ac.ok());
    EXPECT_NE(ac.error.find(std::string("「") + node + "」"), std::string::npos) << ac.error;
    EXPECT_NE(ac.error.find("out"), std::string::npos) << "the circuit's nodes: " << ac.error;
    EXPECT_TRUE(ac.voltages.empty());
  }
  // SPICE reads names whatever their case.
  const SpiceAc ac = RunSpiceAc(GoodDeck(), {"OUT", "In"});
  ASSERT_TRUE(ac.ok()) << ac.error;
  EXPECT_EQ(ac.voltages[1].at(0), Complex(1.0));
  ExpectGoodDeckRuns();
}

// In a process of its own, since ngspice is of no more use in the process
// once it has given up: the deck's error, then every later run's.
void RunGivingUp(const std::string& deck, const std::string& says) {
  const SpiceAc ac = RunSpiceAc(deck, {"out"});
  const SpiceAc next = RunSpiceAc(GoodDeck(), {"out"});
  const bool right = !ac.ok() && ac.error.find(says) != std::string::npos &&
                     ac.error.find("起動し直す") != std::string::npos && !next.ok() &&
                     next.error.find("起動し直す") != std::string::npos;
  std::fprintf(stderr, "first: %s\nnext: %s\n", ac.error.c_str(), next.error.c_str());
  // Leaves at once: what ngspice left behind is no leak of the program's.
  std::_Exit(right ? 0 : 1);
}

TEST(SpiceRunDeathTest, AfterNgspiceGivesUpTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string head = "bad\nVIN in 0 DC 0 AC 1\nR1 in out 1e+04\n";
  EXPECT_EXIT(RunGivingUp(head + ".ends\n.ac dec 20 10 1e6\n.end\n", "Mismatch of .subckt"),
              testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RunGivingUp(head + "R2 out 0 {nope}\n.ac dec 20 10 1e6\n.end\n",
                          "Undefined parameter [nope]"),
              testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RunGivingUp(head + ".control\nquit\n.endc\n.ac dec 20 10 1e6\n.end\n", "quit"),
              testing::ExitedWithCode(0), "");
}

}  // namespace
