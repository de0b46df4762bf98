#pragma once

#include <complex>
#include <string>
#include <string_view>
#include <vector>

// A linear circuit of resistors, capacitors and op-amps driven by a 1 V AC
// source between one node and ground, solved by modified nodal analysis at
// one frequency at a time: the circuit's own response, not the ideal stage
// formulas.

// The op-amp: ideal (infinite gain, its inputs held equal) or the
// single-pole A(s) = A0 / (1 + s A0 / (2 pi GBW)); either drives its output
// as a voltage source.
struct OpAmpModel {
  bool ideal = true;
  double a0 = 1e5;     // open-loop gain at DC
  double gbwHz = 1e6;  // gain-bandwidth product
};

// A(j 2 pi f) of the single-pole model; infinite for the ideal one.
std::complex<double> OpAmpGain(const OpAmpModel& model, double f);

class Netlist {
 public:
  static constexpr int Ground = 0;

  struct TwoTerminal {
    int a = 0;
    int b = 0;
    double value = 0.0;  // ohms or farads
  };
  struct OpAmp {
    int plus = 0;
    int minus = 0;
    int out = 0;
  };

  // A new node, numbered from 1 on, with its name in a deck ("n" and its
  // number when none is given).
  int AddNode(std::string_view name = {});
  // The name of a node: "0" for ground.
  std::string NodeName(int node) const;
  void AddResistor(int a, int b, double ohms);
  void AddCapacitor(int a, int b, double farads);
  void AddOpAmp(int plus, int minus, int out);
  // The node the source drives (1 V against ground).
  void SetInput(int node);

  int NodeCount() const { return nodes_; }
  int Input() const { return input_; }
  const std::vector<TwoTerminal>& Resistors() const { return resistors_; }
  const std::vector<TwoTerminal>& Capacitors() const { return capacitors_; }
  const std::vector<OpAmp>& OpAmps() const { return opAmps_; }

  // The node voltages at f Hz, index = node (0 for ground); empty when the
  // circuit has no single solution (a floating node, no input, a part value
  // that is not a positive finite number).
  std::vector<std::complex<double>> Solve(double f, const OpAmpModel& model) const;

 private:
  int nodes_ = 0;
  int input_ = 0;
  std::vector<std::string> names_;
  std::vector<TwoTerminal> resistors_;
  std::vector<TwoTerminal> capacitors_;
  std::vector<OpAmp> opAmps_;
};
