#!/usr/bin/env python3
"""Checks that the program includes only the C++ standard library and the tree's own headers.

Fails on an include, in a program folder, of a header outside the C++ standard library (POSIX, Linux, a
library such as SQLite or curl), of the standard library's threads and locks (the program's are the phone's:
MThread, MLock, MEvent), of a platform internal (platform/<service>/detail/), or of a test or benchmark
header; on a program file outside the layer order (layers.py); and on an include of a header of a later layer
than the file's own (every include points down or sideways), so that an include without its link is found.

usage: program_includes.py --source DIR FOLDER...
"""

import argparse
import re
import sys
from pathlib import Path

import layers
from sources import source_files

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}

# C++20's library headers and the C headers it keeps (both spellings).
C_HEADERS = """assert ctype errno fenv float inttypes limits locale math setjmp signal stdarg stddef stdint stdio
    stdlib string time uchar wchar wctype""".split()
STANDARD = set("""algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list fstream functional
    future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
    scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
    streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version""".split())
STANDARD |= {"c" + name for name in C_HEADERS} | {name + ".h" for name in C_HEADERS}
THREADS_AND_LOCKS = {"barrier", "condition_variable", "future", "latch", "mutex", "semaphore", "shared_mutex",
                     "stop_token", "thread"}


def fault(source, header, quoted):
    """What is wrong with one include, or None."""
    if not quoted:
        if header in THREADS_AND_LOCKS:
            return "the standard library's threads and locks; the program uses MThread, MLock and MEvent"
        return None if header in STANDARD else "not a C++ standard header"
    if header.startswith("platform/") and "/detail/" in header:
        return "a platform internal; include the service's own header"
    if header.split("/")[0] in ("tests", "bench"):
        return "a test or benchmark header"
    if not (source / header).is_file():
        return "not a header of the tree (headers are named from the top: \"base/thread/MRefData.h\")"
    return None


def includes(path):
    """(line number, header, quoted) of each include of a file."""
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, line in enumerate(lines, 1):
        include = INCLUDE.match(line)
        if include:
            yield number, include.group(2), include.group(1) == '"'


def layer_fault(own, header):
    """What is wrong with the layer of a header included from a file of rank own; None if nothing."""
    used = layers.rank(header.split("/"))
    if used is None:
        return "a header outside the layer order"
    if not layers.may_use(own, used):
        return "a header of a later layer"
    return None


def file_faults(source, path):
    relative = path.relative_to(source)
    own = layers.rank(relative.parts)
    if own is None:
        return [f"{relative}: outside the layer order"]
    found = []
    for number, header, quoted in includes(path):
        why = fault(source, header, quoted) or (layer_fault(own, header) if quoted else None)
        if why:
            found.append(f"{relative}:{number}: {header}: {why}")
    return found


def faults(source, folders):
    return [fault for path in source_files(source, folders, SOURCE_SUFFIXES)
            for fault in file_faults(source, path)]


def main():
    parser = argparse.ArgumentParser(description="Checks the program's includes.")
    parser.add_argument("--source", required=True)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    source = Path(args.source)
    found = faults(source, args.folders)
    for line in found:
        print(line)
    if found:
        sys.exit(1)
    print(f"program includes: {', '.join(args.folders)} include only the standard library and the tree, "
          "down the layers")


if __name__ == "__main__":
    main()
