#!/usr/bin/env python3
"""Checks that command arguments travel only through the typed helper of contracts/CommandArgument.h.

A command's UINT_PTR argument is packed by ArgumentFor<N> (or a road's Send<N>, Post<N>, Offer<N>) and read
by ArgumentOf<N>, which take the type the number names. Fails, in a program folder, on a cast of a variable
named `argument` (the name every command handler gives it), and on a statement that hands a road (SendCommand,
PostCommand, OfferCommand, DispatchCommand, OnCommand, Send, Post) a value cast to UINT_PTR, WPARAM or LPARAM.

usage: command_arguments.py --source DIR FOLDER...
"""

import argparse
import re
import sys
from pathlib import Path

from sources import source_files

HELPER = "contracts/CommandArgument.h"
SOURCE_SUFFIXES = {".h", ".cpp"}

CASTS = r"(?:reinterpret_cast|static_cast|const_cast|std::bit_cast)\s*<"
C_CAST_TYPES = r"(?:[\w:\s]+\*|int|INT|UINT|BOOL|BYTE|DWORD|LONG|INT_PTR|UINT_PTR|WPARAM|LPARAM|unsigned|long)"
ARGUMENT_CAST = re.compile(CASTS + r"[^;]*?>\s*\(\s*argument\s*\)|\(\s*" + C_CAST_TYPES + r"\s*\)\s*argument\b")
ROAD = re.compile(r"\b(?:SendCommand|PostCommand|OfferCommand|DispatchCommand|OnCommand|Send|Post)\s*\(")
PACKING_CAST = re.compile(CASTS + r"\s*(?:UINT_PTR|WPARAM|LPARAM)\s*>|\(\s*(?:UINT_PTR|WPARAM|LPARAM)\s*\)")
COMMENT = re.compile(r"//.*")


def statements(text):
    """(line number, statement) of a file's code, comments left out; a statement ends at ; { or }."""
    code = "\n".join(COMMENT.sub("", line) for line in text.splitlines())
    start = 0
    for match in re.finditer(r"[;{}]", code):
        statement = code[start:match.start()]
        first = start + len(statement) - len(statement.lstrip())
        yield code.count("\n", 0, first) + 1, statement
        start = match.end()


def file_faults(source, path):
    relative = path.relative_to(source).as_posix()
    if relative == HELPER:
        return []
    found = []
    for number, statement in statements(path.read_text(encoding="utf-8", errors="replace")):
        if ARGUMENT_CAST.search(statement):
            found.append(f"{relative}:{number}: a cast of a command argument; read it with ArgumentOf<N>")
        elif ROAD.search(statement) and PACKING_CAST.search(statement):
            found.append(f"{relative}:{number}: a command argument packed by a cast; send it with Send<N> "
                         "or ArgumentFor<N>")
    return found


def faults(source, folders):
    return [fault for path in source_files(source, folders, SOURCE_SUFFIXES)
            for fault in file_faults(source, path)]


def main():
    parser = argparse.ArgumentParser(description="Checks that command arguments are typed.")
    parser.add_argument("--source", required=True)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    found = faults(Path(args.source), args.folders)
    for line in found:
        print(line)
    if found:
        sys.exit(1)
    print(f"command arguments: {', '.join(args.folders)} pack and read them through {HELPER} only")


if __name__ == "__main__":
    main()
