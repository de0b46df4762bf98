#!/usr/bin/python3
"""Writes tests/data/response/time-references.json: phase, step and impulse
responses of a few cascades from scipy.signal, for test_core_response.

Each stage is written out as its textbook transfer function in s (rad/s)
here, independently of the program's code. Cascades of up to 6 poles go
through scipy.signal.freqs / step / impulse of their zpk; longer ones through
a state space built section by section (the zpk's polynomial of order 60
would lose every digit; each section in p = s / wo, since companion forms
with coefficients near wo^2 lose digits too), given to the same step /
impulse.

  /usr/bin/python3 tests/tools/make_time_references.py [output]
"""
import json
import math
import sys

import numpy as np
from scipy import signal

TWO_PI = 2.0 * math.pi


def stage_tf(t, h, fo, q, fn):
    """Numerator, denominator in s (highest power first)."""
    w = TWO_PI * fo
    if t == 1:
        return [h * w], [1.0, w]
    if t == 2:
        return [h, 0.0], [1.0, w]
    if t == 7:
        return [-h, h * w], [1.0, w]
    den = [1.0, w / q, w * w]
    if t == 3:
        return [h * w * w], den
    if t == 4:
        return [h, 0.0, 0.0], den
    if t == 5:
        return [h * w / q, 0.0], den
    if t == 6:
        wn = TWO_PI * fn
        k = h * (fo / fn) ** 2 if fn > fo else h  # H at DC when fn > fo
        return [k, 0.0, k * wn * wn], den
    if t == 8:
        return [h, -h * w / q, h * w * w], den
    raise ValueError(t)


def stage_zpk(stage):
    return signal.tf2zpk(*stage_tf(*stage))


def cascade_zpk(stages):
    z, p, k = [], [], 1.0
    for s in stages:
        sz, sp, sk = stage_zpk(s)
        z += list(sz)
        p += list(sp)
        k *= sk
    return np.array(z), np.array(p), k


def cascade_ss(stages):
    """Series connection of each section's own state space."""
    a = np.zeros((0, 0))
    b = np.zeros((0, 1))
    c = np.zeros((1, 0))
    d = np.ones((1, 1))
    for s in stages:
        # The section in p = s / wo, whose coefficients are all of order 1,
        # then back in s: A and B times wo.
        w = TWO_PI * s[2]
        num, den = stage_tf(*s)
        num = [c * w ** (len(num) - 1 - i) for i, c in enumerate(num)]
        den = [c * w ** (len(den) - 1 - i) for i, c in enumerate(den)]
        sa, sb, sc, sd = signal.tf2ss(num, den)
        sa, sb = sa * w, sb * w
        n, m = a.shape[0], sa.shape[0]
        na = np.zeros((n + m, n + m))
        na[:n, :n] = a
        na[n:, :n] = sb @ c
        na[n:, n:] = sa
        b = np.vstack([b, sb @ d])
        c = np.hstack([sd @ c, sc])
        d = sd @ d
        a = na
    return a, b, c, d


def node_response(stages, kind, times):
    if sum(2 if s[0] > 2 and s[0] != 7 else 1 for s in stages) <= 6:
        system = cascade_zpk(stages)
    else:
        system = cascade_ss(stages)
    fn = signal.step if kind == "step" else signal.impulse
    return list(fn(system, T=times)[1])


def case(name, stages, tmax, points=201, fmax=None):
    stages = [list(map(float, s)) for s in stages]
    fos = [s[2] for s in stages]
    f = np.geomspace(min(fos) / 100.0, (fmax or max(fos)) * 100.0, 60)
    times = np.linspace(0.0, tmax, points)
    out = {"name": name, "stages": stages, "frequencies": list(f),
           "tmax": tmax, "points": points}
    w = TWO_PI * f
    stage_h = [signal.freqs(*stage_tf(*s), worN=w)[1] for s in stages]
    total = np.prod(stage_h, axis=0)
    out["phase_total_wrapped"] = list(np.degrees(np.angle(total)))
    out["phase_stages_wrapped"] = [list(np.degrees(np.angle(h))) for h in stage_h]
    out["gain_total"] = list(np.abs(total))
    if not any(s[0] == 6 for s in stages):
        # Unwrapped along a dense grid from far below every corner, where
        # the phase is its DC value.
        dense = np.concatenate([np.geomspace(min(fos) * 1e-6, f[-1], 200000), f])
        order = np.argsort(dense, kind="stable")
        hd = np.prod([signal.freqs(*stage_tf(*s), worN=TWO_PI * dense[order])[1]
                      for s in stages], axis=0)
        un = np.unwrap(np.angle(hd))
        at = np.empty_like(un)
        at[order] = un
        out["phase_total_unwrapped"] = list(np.degrees(at[-len(f):]))
    for kind in ("step", "impulse"):
        out[kind] = [node_response(stages[:k + 1], kind, times) for k in range(len(stages))]
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/response/time-references.json"
    butter = [[3, 1.0, 1000.0, 1.0 / (2.0 * math.sin((2 * k - 1) * math.pi / 120.0)), 0.0]
              for k in range(1, 31)]
    cases = [
        case("1st LPF", [[1, 2.0, 1000.0, 0, 0]], 0.002),
        case("1st HPF", [[2, 1.5, 500.0, 0, 0]], 0.002),
        case("2nd LPF", [[3, 1.0, 1000.0, 0.707, 0]], 0.004),
        case("2nd LPF, real poles", [[3, 1.0, 1000.0, 0.3, 0]], 0.004),
        case("2nd HPF", [[4, 1.0, 2000.0, 2.0, 0]], 0.002),
        case("2nd BPF", [[5, 3.0, 1000.0, 5.0, 0]], 0.01),
        case("TZF, fn above fo", [[6, 1.0, 1000.0, 3.0, 2000.0]], 0.005),
        case("TZF, fn below fo", [[6, 0.8, 1000.0, 1.2, 500.0]], 0.005),
        case("1st APF", [[7, 1.0, 300.0, 0, 0]], 0.003),
        case("2nd APF", [[8, 1.0, 1000.0, 0.9, 0]], 0.003),
        case("negative H", [[3, -2.0, 1000.0, 1.5, 0]], 0.004),
        case("four identical 2nd LPF", [[3, 1.0, 1000.0, 0.8, 0]] * 4, 0.01),
        case("three identical 1st LPF", [[1, 1.0, 1000.0, 0, 0]] * 3, 0.005),
        case("mix", [[1, 1.0, 800.0, 0, 0], [4, 2.0, 300.0, 0.6, 0], [5, 1.0, 1000.0, 2.0, 0],
                     [7, 1.0, 500.0, 0, 0], [6, 1.0, 1500.0, 4.0, 3000.0]], 0.01),
        case("Butterworth LPF, 30 stages", butter, 0.02, 401),
    ]
    with open(path, "w") as out:
        json.dump({"generator": "tests/tools/make_time_references.py",
                   "scipy": __import__("scipy").__version__, "cases": cases}, out, indent=0)
        out.write("\n")


if __name__ == "__main__":
    main()
