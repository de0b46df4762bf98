#!/usr/bin/env bash
# The Monte Carlo of a kesto-circuit deck done the usual way in ngspice: a
# .control loop that alters every resistor and capacitor uniformly within
# its tolerance (R 1 %, C 5 %) and runs the AC analysis, trial after trial.
# Prints the wall time of N trials and per trial; the yield itself would
# still need a measurement per band, which is left out (a lower bound).
#
#   bench/ngspice-monte-carlo.sh DECK.cir [N]
set -euo pipefail
deck="$1"
trials="${2:-100}"
work="$(mktemp -d)"
trap "rm -rf \"$work\"" EXIT
ac="$(grep '^\.ac ' "$deck")"
{
  # The circuit without its .ac and .end lines.
  grep -v -e '^\.ac ' -e '^\.end$' "$deck"
  echo ".control"
  echo "let trial = 0"
  echo "while trial < $trials"
  # Every part at the top level (not the op-amp subcircuit's own).
  awk '/^\.subckt/ { inside = 1 } /^\.ends/ { inside = 0; next }
       !inside && /^[RC]/ {
         t = substr($1, 1, 1) == "R" ? 0.01 : 0.05
         printf "let v = %s * (1 + %s * sunif(0))\nalter %s = $&v\n", $4, t, $1
       }' "$deck"
  echo "${ac#.}"
  echo "destroy all"
  echo "let trial = trial + 1"
  echo "end"
  echo "quit"
  echo ".endc"
  echo ".end"
} >"$work/mc.cir"
start=$(date +%s%N)
ngspice -b "$work/mc.cir" >"$work/log" 2>&1
ns=$(($(date +%s%N) - start))
if grep -qi "error" "$work/log"; then
  grep -i "error" "$work/log" | head -5 >&2
  exit 1
fi
awk -v ns="$ns" -v n="$trials" 'BEGIN { printf "ngspice: %d trials in %.3f s, %.2f ms a trial\n", n, ns / 1e9, ns / 1e6 / n }'
