#!/usr/bin/env python3
"""Checks that the includes between the units of src/ form no cycle.

A unit is a header with its source file: the path under src/ without its
extension, so that core/plot/Axes.h and core/plot/Axes.cpp are the unit
core/plot/Axes. Every `#include "..."` line of a file is an edge from its unit
to the unit of the file it names (written relative to src/, or else to the
including file's folder); includes of files outside src/ are left out, and a
unit including its own header is no cycle.

Every group of units that reach one another (a strongly connected component
of more than one unit) is listed with the includes that join it, and the
check fails. With --forbid FROM TO, no unit under FROM may include one under
TO (folders or units, relative to src/), for example --forbid core ui.

Usage: include_cycles.py [--forbid FROM TO]... [SRC]
SRC defaults to the src/ folder beside tests/.
"""

import argparse
import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}


def unit_of(path, root):
    """The unit of a file: its path under root without the extension."""
    return path.relative_to(root).with_suffix("").as_posix()


def read_edges(root):
    """The units, and for each edge (from, to) the places that make it."""
    units = set()
    edges = defaultdict(list)
    for path in sorted(root.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue
        unit = unit_of(path, root)
        units.add(unit)
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            target = None
            for candidate in (root / name, path.parent / name):
                if candidate.is_file():
                    target = candidate.resolve()
                    break
            if target is None or root not in target.parents:
                continue
            to = unit_of(target, root)
            if to != unit:
                place = f"{path.relative_to(root).as_posix()}:{number}"
                edges[(unit, to)].append(place)
    return units, edges


def strongly_connected(units, edges):
    """The strongly connected components, by Tarjan's method without recursion."""
    successors = defaultdict(list)
    for a, b in edges:
        successors[a].append(b)
    for a in successors:
        successors[a].sort()
    index = {}
    low = {}
    on_stack = set()
    stack = []
    components = []
    counter = 0
    for start in sorted(units):
        if start in index:
            continue
        work = [(start, iter(successors[start]))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(successors[child])))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(sorted(component))
    return components


def under(unit, prefix):
    prefix = prefix.strip("/")
    return unit == prefix or unit.startswith(prefix + "/")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", nargs="?", type=Path,
                        default=Path(__file__).resolve().parents[2] / "src")
    parser.add_argument("--forbid", nargs=2, action="append", default=[],
                        metavar=("FROM", "TO"))
    args = parser.parse_args()
    root = args.src.resolve()
    if not root.is_dir():
        print(f"include_cycles: {root}: no such folder", file=sys.stderr)
        return 2

    units, edges = read_edges(root)
    failed = False

    cycles = [c for c in strongly_connected(units, edges) if len(c) > 1]
    cycles.sort(key=lambda c: (-len(c), c))
    for number, component in enumerate(cycles, start=1):
        members = set(component)
        print(f"cycle {number}: {len(component)} units: {', '.join(component)}")
        for (a, b), places in sorted(edges.items()):
            if a in members and b in members:
                print(f"  {a} -> {b}  ({', '.join(places)})")
        failed = True

    for source, target in args.forbid:
        for (a, b), places in sorted(edges.items()):
            if under(a, source) and under(b, target):
                print(f"forbidden: {a} -> {b}  ({', '.join(places)})")
                failed = True

    if failed:
        return 1
    print(f"include_cycles: no cycle among {len(units)} units, {len(edges)} includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
