#!/usr/bin/env python3
"""The tree checks on small made-up graphs and files, so that a check that no longer sees anything fails."""

import tempfile
import unittest
from pathlib import Path

import command_arguments
import library_graph
import program_includes


def dot(nodes, edges):
    """A graph as cmake --graphviz writes it; nodes are (name, shape), edges (user, used, style)."""
    ids = {name: f"node{i}" for i, (name, _) in enumerate(nodes)}
    lines = ['digraph "tovix" {', '  legendNode0 [ label = "Executable", shape = egg ];']
    lines += [f'    "{ids[name]}" [ label = "{name}", shape = {shape} ];' for name, shape in nodes]
    lines += [f'    "{ids[a]}" -> "{ids[b]}" {style} // {a} -> {b}' for a, b, style in edges]
    return "\n".join(lines + ["}"])


NODES = [(name, "octagon") for name in ("tovix_base_text", "tovix_base_store", "tovix_device", "tovix_platform_kernel",
                                        "tovix_platform_fs", "tovix_render_gfx", "tovix_render_zone",
                                        "tovix_render_page", "tovix_net_http", "tovix_net_cache", "tovix_pageload_script",
                                        "tovix_pageload_road", "tovix_ui_bar", "tovix_ui_chrome",
                                        "tovix_shell", "tovix_localpages_kit", "tovix_localpages_page",
                                        "tovix_app", "tovix_test_support")]
NODES += [("tovix_platform_win", "pentagon"), ("tovix_contracts", "pentagon"), ("tovix_ui_window", "pentagon"),
          ("SQLite::SQLite3", "septagon"), ("tovix-probe", "egg")]
SOUND = [("tovix_base_text", "tovix_platform_fs", ""), ("tovix_base_store", "tovix_base_text", ""),
         ("tovix_platform_fs", "tovix_platform_kernel", ""),
         ("tovix_platform_kernel", "tovix_platform_win", ""),
         ("tovix_platform_fs", "SQLite::SQLite3", "[ style = dotted ]"),
         ("tovix_contracts", "tovix_base_text", ""), ("tovix_contracts", "tovix_platform_win", ""),
         ("tovix_device", "tovix_base_store", ""), ("tovix_render_gfx", "tovix_contracts", ""),
         ("tovix_ui_window", "tovix_base_text", ""), ("tovix_render_gfx", "tovix_device", ""),
         ("tovix_render_page", "tovix_render_gfx", ""), ("tovix_render_page", "tovix_contracts", ""),
         ("tovix_shell", "tovix_ui_window", ""), ("tovix_ui_chrome", "tovix_ui_window", ""),
         ("tovix_ui_chrome", "tovix_ui_bar", ""),
         ("tovix_net_http", "tovix_render_page", ""), ("tovix_pageload_script", "tovix_render_page", ""),
         ("tovix_pageload_road", "tovix_pageload_script", ""), ("tovix_pageload_road", "tovix_net_http", ""),
         ("tovix_shell", "tovix_pageload_road", ""), ("tovix_localpages_kit", "tovix_shell", ""),
         ("tovix_localpages_page", "tovix_localpages_kit", ""), ("tovix_app", "tovix_localpages_page", ""),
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
            ("platform links the contracts", [("tovix_platform_kernel", "tovix_contracts", "")],
             ["platform links the program: tovix_platform_kernel -> tovix_contracts",
              "cycle: tovix_base_text <-> tovix_contracts <-> tovix_platform_fs <-> tovix_platform_kernel"]),
            ("foundation links a later subsystem", [("tovix_device", "tovix_net_cache", "")],
             ["links a later layer: tovix_device -> tovix_net_cache"]),
            ("render reaches the network", [("tovix_render_page", "tovix_net_cache", "")],
             ["links a later layer: tovix_render_page -> tovix_net_cache"]),
            ("a back link makes a cycle too", [("tovix_render_gfx", "tovix_pageload_road", "")],
             ["links a later layer: tovix_render_gfx -> tovix_pageload_road",
              "cycle: tovix_net_http <-> tovix_pageload_road <-> tovix_pageload_script <-> tovix_render_gfx <-> "
              "tovix_render_page"]),
            ("render's own order", [("tovix_render_gfx", "tovix_render_zone", "")],
             ["links a later layer: tovix_render_gfx -> tovix_render_zone"]),
            ("base's own order", [("tovix_base_text", "tovix_base_store", "")],
             ["links a later layer: tovix_base_text -> tovix_base_store",
              "cycle: tovix_base_store <-> tovix_base_text"]),
            ("page loading's own order", [("tovix_pageload_script", "tovix_pageload_road", "")],
             ["links a later layer: tovix_pageload_script -> tovix_pageload_road",
              "cycle: tovix_pageload_road <-> tovix_pageload_script"]),
            ("the local pages' own order", [("tovix_localpages_kit", "tovix_localpages_page", "")],
             ["links a later layer: tovix_localpages_kit -> tovix_localpages_page",
              "cycle: tovix_localpages_kit <-> tovix_localpages_page"]),
            ("the windows' own order", [("tovix_ui_window", "tovix_ui_chrome", "")],
             ["links a later layer: tovix_ui_window -> tovix_ui_chrome",
              "cycle: tovix_ui_chrome <-> tovix_ui_window"]),
            ("a back link to a later subsystem's header-only library",
             [("tovix_device", "tovix_ui_window", "")],
             ["links a later layer: tovix_device -> tovix_ui_window"]),
            ("the foundation links the contracts above it", [("tovix_base_text", "tovix_contracts", "")],
             ["links a later layer: tovix_base_text -> tovix_contracts", "cycle: tovix_base_text <-> tovix_contracts"]),
            ("contracts that link above their users", [("tovix_contracts", "tovix_net_cache", "")],
             ["links a later layer: tovix_contracts -> tovix_net_cache"]),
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
            ('#include "base/text/A.h"', None),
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
            for header in ("base/text/A.h", "platform/kernel/Kernel.h", "platform/kernel/detail/Clock.h",
                           "tests/support/TempDir.h"):
                (source / header).parent.mkdir(parents=True, exist_ok=True)
                (source / header).write_text("#pragma once\n")
            for line, why in rows:
                with self.subTest(line):
                    (source / "base" / "text" / "B.cpp").write_text("// a program file\n" + line + "\n")
                    found = program_includes.faults(source, ["base"])
                    if why is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertEqual(len(found), 1)
                        self.assertTrue(found[0].startswith("base/text/B.cpp:2: "), found[0])
                        self.assertIn(why, found[0])


    def test_layers(self):
        rows = [
            ("render/page/B.cpp", "render/gfx/A.h", None),
            ("net/http/B.cpp", "render/page/A.h", None),
            ("base/text/B.cpp", "platform/kernel/Kernel.h", None),
            ("render/gfx/B.cpp", "contracts/A.h", None),
            ("shell/interfaces/B.h", "shell/A.h", None),
            ("app/B.cpp", "download/A.h", None),
            ("render/page/B.cpp", "net/services/A.h", "a header of a later layer"),
            ("render/gfx/B.cpp", "render/page/A.h", "a header of a later layer"),
            ("base/text/B.cpp", "shell/A.h", "a header of a later layer"),
            ("base/text/B.cpp", "contracts/A.h", "a header of a later layer"),
            ("contracts/B.h", "render/gfx/A.h", "a header of a later layer"),
            ("render/page/B.cpp", "shell/interfaces/A.h", "a header of a later layer"),
            ("base/store/B.cpp", "base/text/A.h", None),
            ("device/B.cpp", "base/store/A.h", None),
            ("base/text/B.cpp", "base/store/A.h", "a header of a later layer"),
            ("localpages/page/B.cpp", "localpages/kit/A.h", None),
            ("localpages/kit/B.cpp", "localpages/page/A.h", "a header of a later layer"),
            ("markup/deck/B.cpp", "markup/tag/A.h", None),
            ("markup/tag/B.cpp", "markup/deck/A.h", "a header of a later layer"),
            ("pageload/road/B.cpp", "pageload/serverpage/A.h", None),
            ("pageload/request/B.cpp", "pageload/serverpage/A.h", "a header of a later layer"),
            ("ui/chrome/B.cpp", "ui/window/A.h", None),
            ("ui/bar/B.cpp", "ui/window/A.h", "a header of a later layer"),
            ("ui/B.cpp", "base/text/A.h", "outside the layer order"),
            ("base/text/B.cpp", "tools/A.h", "a header outside the layer order"),
            ("base/B.cpp", "base/text/A.h", "outside the layer order"),
            ("tools/B.cpp", "base/text/A.h", "outside the layer order"),
            ("render/B.cpp", "base/text/A.h", "outside the layer order"),
        ]
        with tempfile.TemporaryDirectory() as top:
            source = Path(top)
            headers = {"base/text/A.h": "", "platform/kernel/Kernel.h": "", "render/gfx/A.h": "", "render/page/A.h": "",
                       "net/services/A.h": "", "shell/A.h": "", "shell/interfaces/A.h": '#include "base/text/A.h"\n',
                       "contracts/A.h": '#include "base/text/A.h"\n', "base/store/A.h": "", "localpages/kit/A.h": "",
                       "localpages/page/A.h": "", "markup/tag/A.h": "", "markup/deck/A.h": "",
                       "pageload/serverpage/A.h": "", "ui/window/A.h": "",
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


class CommandArgumentsTest(unittest.TestCase):
    def test_faults(self):
        rows = [
            ("return Find(ArgumentOf<kFind>(argument), notify);", None),
            ("notify->Send<kFind>(&request);", None),
            ("bridge.SendCommand(kStop, 0);", None),
            ("menu.AppendItem(MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);", None),
            ("// SendCommand(kFind, reinterpret_cast<UINT_PTR>(&request));", None),
            ("return Find(reinterpret_cast<const MFindRequest*>(argument), notify);", "a cast of a command argument"),
            ("const UINT key = static_cast<UINT>(argument);", "a cast of a command argument"),
            ("Take((const Record*)argument);", "a cast of a command argument"),
            ("notify->SendCommand(kFind, reinterpret_cast<UINT_PTR>(&request));", "packed by a cast"),
            ("bridge.PostCommand(kClose,\n    reinterpret_cast<UINT_PTR>(this));", "packed by a cast"),
            ("Send(kMode, static_cast<UINT_PTR>(mode), notify);", "packed by a cast"),
            ("OfferCommand(kNew, (UINT_PTR)&request, notify);", "packed by a cast"),
            # A handler's argument whatever it is called, a record's member named argument, and what is none.
            ("LRESULT OnCommand(UINT command, UINT_PTR value, IUINotify*) { return Find(reinterpret_cast<const "
             "MFindRequest*>(value)); }", "a cast of a command argument"),
            ("int DoCommand(UINT id, WPARAM packed, IUINotify*) { return static_cast<int>(packed); }",
             "a cast of a command argument"),
            ("void Run(UINT command, LPARAM packed) { Take(reinterpret_cast<Record*>(packed)); }",
             "a cast of a command argument"),
            ("chain.onCommand = [&](UINT command, UINT_PTR data) { taken = (const Record*)data; };",
             "a cast of a command argument"),
            ("return Show(reinterpret_cast<const Properties*>(record.argument));", "a cast of a command argument"),
            ("Take(static_cast<int>(message->argument));", "a cast of a command argument"),
            ("LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return Paint(reinterpret_cast<HDC>"
             "(wParam)); }", None),
            ("BOOL AppendItem(UINT flags, UINT_PTR id, const CString& text) { item.id = static_cast<int>(id); }",
             None),
            ("LRESULT OnCommand(UINT command, UINT_PTR value, IUINotify*); int Other(LPARAM value) { return "
             "static_cast<int>(value); }", None),
            ("int CollectFace(const LOGFONTW* font, DWORD kind, LPARAM data) { return Add(reinterpret_cast<Faces*>"
             "(data)); }", None),
        ]
        with tempfile.TemporaryDirectory() as top:
            source = Path(top)
            (source / "ui").mkdir()
            (source / "base").mkdir()
            (source / "base" / "CommandArgument.h").write_text("return reinterpret_cast<UINT_PTR>(value);\n")
            for line, why in rows:
                with self.subTest(line):
                    (source / "ui" / "B.cpp").write_text("// a program file\n" + line + "\n")
                    found = command_arguments.faults(source, ["base", "ui"])
                    if why is None:
                        self.assertEqual(found, [])
                    else:
                        self.assertEqual(len(found), 1, found)
                        self.assertTrue(found[0].startswith("ui/B.cpp:2: "), found[0])
                        self.assertIn(why, found[0])


if __name__ == "__main__":
    unittest.main()
