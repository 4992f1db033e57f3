#!/usr/bin/env python3
"""Checks that the library graph points one way.

Configures the tree in a scratch build folder with `cmake --graphviz` and fails when
- the graph has a cycle;
- a platform library (tovix_platform_*) links a library of the program;
- a library of the program is outside the layer order (layers.py);
- a library of the program links a library of a later subsystem (or, inside render/, a later folder): every
  link points down or sideways, the header-only contracts included.

usage: library_graph.py --cmake CMAKE --source DIR --work DIR [-- CMAKE-ARGS...]
       library_graph.py --dot FILE
"""

import argparse
import re
import shutil
import subprocess
import sys
from pathlib import Path

import layers

NODE = re.compile(r'^\s*"(\w+)"\s*\[\s*label\s*=\s*"([^"]*)"\s*,\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(\w+)"\s*->\s*"(\w+)"')
EXECUTABLE_SHAPE = "egg"


class Graph:
    def __init__(self):
        self.shapes = {}  # library or program name -> graphviz shape
        self.links = {}  # name -> names it links

    def add_node(self, name, shape):
        self.shapes[name] = shape
        self.links.setdefault(name, set())

    def add_link(self, user, used):
        self.links.setdefault(user, set()).add(used)
        self.links.setdefault(used, set())


def read_dot(text):
    names = {}
    graph = Graph()
    for line in text.splitlines():
        node = NODE.match(line)
        if node and not node.group(1).startswith("legend"):
            names[node.group(1)] = node.group(2)
            graph.add_node(node.group(2), node.group(3))
            continue
        edge = EDGE.match(line)
        # A test program's edge to itself (its discovery step) says nothing of the graph.
        if edge and edge.group(1) in names and edge.group(2) in names and edge.group(1) != edge.group(2):
            graph.add_link(names[edge.group(1)], names[edge.group(2)])
    return graph


def is_platform(name):
    return name.startswith("tovix_platform_")


def is_program_library(graph, name):
    return (name.startswith("tovix_") and graph.shapes.get(name) != EXECUTABLE_SHAPE and not is_platform(name)
            and not name.startswith("tovix_test_"))


def cycles(graph):
    """Each strongly connected group of more than one name (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(name):
        index[name] = low[name] = len(index)
        stack.append(name)
        on_stack.add(name)
        for used in sorted(graph.links[name]):
            if used not in index:
                visit(used)
                low[name] = min(low[name], low[used])
            elif used in on_stack:
                low[name] = min(low[name], index[used])
        if low[name] == index[name]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == name:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for name in sorted(graph.links):
        if name not in index:
            visit(name)
    return found


def library_rank(name):
    """The layer rank of a program library, from the folder it is named after (tovix_render_page)."""
    return layers.rank(name[len("tovix_"):].split("_"))


def layer_faults(graph, name):
    """The libraries of a later layer that a library links."""
    own = library_rank(name)
    if own is None:
        return [f"outside the layer order: {name}"]
    found = []
    for used in sorted(graph.links[name]):
        used_rank = library_rank(used) if is_program_library(graph, used) else None
        if used_rank is not None and not layers.may_use(own, used_rank):
            found.append(f"links a later layer: {name} -> {used}")
    return found


def faults(graph):
    found = []
    for group in cycles(graph):
        found.append("cycle: " + " <-> ".join(group))
    for name in sorted(graph.links):
        if is_platform(name):
            for used in sorted(graph.links[name]):
                if is_program_library(graph, used):
                    found.append(f"platform links the program: {name} -> {used}")
        elif is_program_library(graph, name):
            found += layer_faults(graph, name)
    return found


def configure(args, extra):
    work = Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    dot = work / "graph" / "tovix.dot"
    dot.parent.mkdir(parents=True)
    command = [args.cmake, "-S", args.source, "-B", str(work / "build"), f"--graphviz={dot}", *extra]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("library graph: cmake failed\n" + run.stdout + run.stderr)
    return dot.read_text()


def main():
    parser = argparse.ArgumentParser(description="Checks that the library graph points one way.")
    parser.add_argument("--cmake")
    parser.add_argument("--source")
    parser.add_argument("--work")
    parser.add_argument("--dot")
    args, extra = parser.parse_known_args()
    extra = [arg for arg in extra if arg != "--"]
    graph = read_dot(Path(args.dot).read_text() if args.dot else configure(args, extra))
    if not graph.links.get("tovix_base_text"):
        sys.exit("library graph: no links of tovix_base_text found; has the graphviz format changed?")
    found = faults(graph)
    for fault in found:
        print(fault)
    if found:
        sys.exit(1)
    print(f"library graph: {len(graph.links)} targets, no cycle, every library links only down the layers")


if __name__ == "__main__":
    main()
