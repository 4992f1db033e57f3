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
                                        "tovix_platform_fs", "tovix_render_gfx", "tovix_render_zone",
                                        "tovix_render_page", "tovix_net_http", "tovix_net_cache", "tovix_pageload",
                                        "tovix_shell", "tovix_app", "tovix_test_support")]
NODES += [("tovix_platform_win", "pentagon"), ("tovix_ui_interfaces", "pentagon"),
          ("tovix_shell_interfaces", "pentagon"), ("tovix_userdata_interfaces", "octagon"),
          ("SQLite::SQLite3", "septagon"), ("tovix-probe", "egg")]
SOUND = [("tovix_base", "tovix_platform_fs", ""), ("tovix_platform_fs", "tovix_platform_kernel", ""),
         ("tovix_platform_kernel", "tovix_platform_win", ""),
         ("tovix_platform_fs", "SQLite::SQLite3", "[ style = dotted ]"),
         ("tovix_base", "tovix_shell_interfaces", ""), ("tovix_shell_interfaces", "tovix_platform_win", ""),
         ("tovix_device", "tovix_base", ""), ("tovix_device", "tovix_ui_interfaces", ""),
         ("tovix_ui_interfaces", "tovix_base", ""), ("tovix_render_gfx", "tovix_device", ""),
         ("tovix_render_page", "tovix_render_gfx", ""), ("tovix_render_page", "tovix_shell_interfaces", ""),
         ("tovix_net_http", "tovix_render_page", ""), ("tovix_pageload", "tovix_net_http", ""),
         ("tovix_shell", "tovix_pageload", ""),
         ("tovix_app", "tovix_shell", ""), ("tovix-probe", "tovix_shell", ""),
         ("tovix_test_support", "tovix_shell", "")]


class LibraryGraphTest(unittest.TestCase):
    def test_faults(self):
        rows = [
            ("sound graph", [], []),
            ("cycle", [("tovix_platform_kernel", "tovix_platform_fs", "")],
             ["cycle: tovix_platform_fs <-> tovix_platform_kernel"]),
            ("platform links the program", [("tovix_platform_kernel", "tovix_net_cache", "[ style = dotted ]")],
             ["platform links the program: tovix_platform_kernel -> tovix_net_cache"]),
            ("platform links an interfaces library", [("tovix_platform_kernel", "tovix_ui_interfaces", "")],
             ["platform links the program: tovix_platform_kernel -> tovix_ui_interfaces",
              "cycle: tovix_base <-> tovix_platform_fs <-> tovix_platform_kernel <-> tovix_ui_interfaces"]),
            ("foundation links a later subsystem", [("tovix_device", "tovix_net_cache", "")],
             ["links a later layer: tovix_device -> tovix_net_cache"]),
            ("render reaches the network", [("tovix_render_page", "tovix_net_cache", "")],
             ["links a later layer: tovix_render_page -> tovix_net_cache"]),
            ("a back link makes a cycle too", [("tovix_render_gfx", "tovix_pageload", "")],
             ["links a later layer: tovix_render_gfx -> tovix_pageload",
              "cycle: tovix_net_http <-> tovix_pageload <-> tovix_render_gfx <-> tovix_render_page"]),
            ("render's own order", [("tovix_render_gfx", "tovix_render_zone", "")],
             ["links a later layer: tovix_render_gfx -> tovix_render_zone"]),
            ("interfaces that are not header-only", [("tovix_device", "tovix_userdata_interfaces", "")],
             ["links a later layer: tovix_device -> tovix_userdata_interfaces"]),
            ("interfaces that link above their users", [("tovix_ui_interfaces", "tovix_net_cache", "")],
             ["links a later layer: tovix_device -> tovix_ui_interfaces -> tovix_net_cache"]),
            ("a library outside the order", [("tovix_shell", "tovix_widgets", "")],
             ["outside the layer order: tovix_widgets"]),
        ]
        for what, added, expected in rows:
            with self.subTest(what):
                nodes = NODES + [("tovix_widgets", "octagon")] if what == "a library outside the order" else NODES
                graph = library_graph.read_dot(dot(nodes, SOUND + added))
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


    def test_layers(self):
        rows = [
            ("render/page/B.cpp", "render/gfx/A.h", None),
            ("net/http/B.cpp", "render/page/A.h", None),
            ("base/B.cpp", "platform/kernel/Kernel.h", None),
            ("base/B.cpp", "shell/interfaces/A.h", None),
            ("shell/interfaces/B.h", "shell/A.h", None),
            ("app/B.cpp", "download/A.h", None),
            ("render/page/B.cpp", "net/services/A.h", "a header of a later layer"),
            ("render/gfx/B.cpp", "render/page/A.h", "a header of a later layer"),
            ("base/B.cpp", "shell/A.h", "a header of a later layer"),
            ("render/page/B.cpp", "shell/interfaces/Up.h", "a header of a later layer (through it, net/services/A.h)"),
            ("base/B.cpp", "tools/A.h", "a header outside the layer order"),
            ("tools/B.cpp", "base/A.h", "outside the layer order"),
            ("render/B.cpp", "base/A.h", "outside the layer order"),
        ]
        with tempfile.TemporaryDirectory() as top:
            source = Path(top)
            headers = {"base/A.h": "", "platform/kernel/Kernel.h": "", "render/gfx/A.h": "", "render/page/A.h": "",
                       "net/services/A.h": "", "shell/A.h": "", "shell/interfaces/A.h": '#include "base/A.h"\n',
                       "shell/interfaces/Up.h": '#include "shell/interfaces/A.h"\n#include "net/services/A.h"\n',
                       "download/A.h": "", "tools/A.h": ""}
            for header, text in headers.items():
                (source / header).parent.mkdir(parents=True, exist_ok=True)
                (source / header).write_text("#pragma once\n" + text)
            for user, header, why in rows:
                with self.subTest(f"{user} includes {header}"):
                    path = source / user
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(f'// a program file\n#include "{header}"\n')
                    found = program_includes.file_faults(source, path)
                    path.unlink()
                    if why is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertEqual(len(found), 1, found)
                        self.assertTrue(found[0].startswith(user + ":"), found[0])
                        self.assertTrue(found[0].endswith(why), found[0])


if __name__ == "__main__":
    unittest.main()
