#!/usr/bin/env python3
"""Checks that the program includes only the C++ standard library and the tree's own headers.

Fails on an include, in a program folder, of a header outside the C++ standard library (POSIX, Linux, a
library such as SQLite or curl), of the standard library's threads and locks (the program's are the phone's:
MThread, MLock, MEvent), of a platform internal (platform/<service>/detail/), or of a test or benchmark
header.

usage: program_includes.py --source DIR FOLDER...
"""

import argparse
import re
import sys
from pathlib import Path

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
        return "not a header of the tree (headers are named from the top: \"base/MRefData.h\")"
    return None


def faults(source, folders):
    found = []
    for folder in folders:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                include = INCLUDE.match(line)
                if not include:
                    continue
                why = fault(source, include.group(2), include.group(1) == '"')
                if why:
                    found.append(f"{path.relative_to(source)}:{number}: {include.group(2)}: {why}")
    return found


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
    print(f"program includes: {', '.join(args.folders)} include only the standard library and the tree")


if __name__ == "__main__":
    main()
