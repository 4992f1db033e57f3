#!/usr/bin/env python3
"""The tree checks on small made-up graphs and files, so that a check that no longer sees anything fails."""

import tempfile
import unittest
from pathlib import Path

import library_graph
import program_includes


def dot(nodes, edges):
    """A graph as cmake --graphviz writes it; nodes are (name, shape), edges (user, used, style)."""
    ids = {name: f"node{i}" for i, (name, _) in enumerate(nodes)}
    lines = ['digraph "tovix" {', '  legendNode0 [ label = "Executable", shape = egg ];']
    lines += [f'    "{ids[name]}" [ label = "{name}", shape = {shape} ];' for name, shape in nodes]
    lines += [f'    "{ids[a]}" -> "{ids[b]}" {style} // {a} -> {b}' for a, b, style in edges]
    return "\n".join(lines + ["}"])


NODES = [(name, "octagon") for name in ("tovix_base", "tovix_device", "tovix_platform_kernel",
                                        "tovix_platform_fs", "tovix_net_http", "tovix_shell",
                                        "tovix_test_support")]
NODES += [("tovix_platform_win", "pentagon"), ("tovix_ui_interfaces", "pentagon"),
          ("tovix_static_interfaces", "octagon"), ("SQLite::SQLite3", "septagon"), ("tovix-probe", "egg")]
SOUND = [("tovix_base", "tovix_platform_fs", ""), ("tovix_platform_fs", "tovix_platform_kernel", ""),
         ("tovix_platform_kernel", "tovix_platform_win", ""),
         ("tovix_platform_fs", "SQLite::SQLite3", "[ style = dotted ]"),
         ("tovix_device", "tovix_base", ""), ("tovix_device", "tovix_ui_interfaces", ""),
         ("tovix_net_http", "tovix_device", ""), ("tovix_shell", "tovix_net_http", ""),
         ("tovix-probe", "tovix_shell", ""), ("tovix_test_support", "tovix_shell", "")]


class LibraryGraphTest(unittest.TestCase):
    def test_faults(self):
        rows = [
            ("sound graph", [], []),
            ("cycle", [("tovix_platform_kernel", "tovix_platform_fs", "")],
             ["cycle: tovix_platform_fs <-> tovix_platform_kernel"]),
            ("platform links the program", [("tovix_platform_fs", "tovix_net_http", "[ style = dotted ]")],
             ["cycle: tovix_base <-> tovix_device <-> tovix_net_http <-> tovix_platform_fs",
              "platform links the program: tovix_platform_fs -> tovix_net_http",
              "the foundation links above itself: tovix_base -> tovix_platform_fs -> tovix_net_http",
              "the foundation links above itself: tovix_device -> tovix_base -> tovix_platform_fs"
              " -> tovix_net_http"]),
            ("foundation links a later library", [("tovix_base", "tovix_shell", "")],
             ["the foundation links above itself: tovix_base -> tovix_shell",
              "the foundation links above itself: tovix_base -> tovix_shell -> tovix_net_http",
              "the foundation links above itself: tovix_device -> tovix_base -> tovix_shell",
              "the foundation links above itself: tovix_device -> tovix_base -> tovix_shell -> tovix_net_http",
              "cycle: tovix_base <-> tovix_device <-> tovix_net_http <-> tovix_shell"]),
            ("services that are not header-only", [("tovix_device", "tovix_static_interfaces", "")],
             ["the foundation links above itself: tovix_device -> tovix_static_interfaces"]),
            ("services that link above", [("tovix_ui_interfaces", "tovix_shell", "")],
             ["the foundation links above itself: tovix_device -> tovix_ui_interfaces -> tovix_shell",
              "the foundation links above itself: tovix_device -> tovix_ui_interfaces -> tovix_shell"
              " -> tovix_net_http",
              "cycle: tovix_device <-> tovix_net_http <-> tovix_shell <-> tovix_ui_interfaces"]),
        ]
        for what, added, expected in rows:
            with self.subTest(what):
                graph = library_graph.read_dot(dot(NODES, SOUND + added))
                self.assertEqual(sorted(library_graph.faults(graph)), sorted(expected))


class ProgramIncludesTest(unittest.TestCase):
    def test_faults(self):
        rows = [
            ('#include "base/A.h"', None),
            ("#include <vector>", None),
            ("  #  include <cstdint>", None),
            ("#include <stdint.h>", None),
            ('#include "platform/kernel/Kernel.h"', None),
            ("#include <unistd.h>", "not a C++ standard header"),
            ("#include <sys/stat.h>", "not a C++ standard header"),
            ("#include <sqlite3.h>", "not a C++ standard header"),
            ("#include <mutex>", "the standard library's threads and locks"),
            ('#include "sqlite3.h"', "not a header of the tree"),
            ('#include "platform/kernel/detail/Clock.h"', "a platform internal"),
            ('#include "tests/support/TempDir.h"', "a test or benchmark header"),
        ]
        with tempfile.TemporaryDirectory() as top:
            source = Path(top)
            for header in ("base/A.h", "platform/kernel/Kernel.h", "platform/kernel/detail/Clock.h",
                           "tests/support/TempDir.h"):
                (source / header).parent.mkdir(parents=True, exist_ok=True)
                (source / header).write_text("#pragma once\n")
            for line, why in rows:
                with self.subTest(line):
                    (source / "base" / "B.cpp").write_text("// a program file\n" + line + "\n")
                    found = program_includes.faults(source, ["base"])
                    if why is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertEqual(len(found), 1)
                        self.assertTrue(found[0].startswith("base/B.cpp:2: "), found[0])
                        self.assertIn(why, found[0])


if __name__ == "__main__":
    unittest.main()
