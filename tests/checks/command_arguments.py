#!/usr/bin/env python3
"""Checks that command arguments travel only through the typed helper of contracts/CommandArgument.h.

A command's UINT_PTR argument is packed by ArgumentFor<N> (or a road's Send<N>, Post<N>, Offer<N>) and read
by ArgumentOf<N>, which take the type the number names. Fails, in a program folder, on a cast of a command's
argument, and on a statement that hands a road (SendCommand, PostCommand, OfferCommand, DispatchCommand,
OnCommand, Send, Post) a value cast to UINT_PTR, WPARAM or LPARAM.

A command's argument is known by what it is, whatever it is called: inside a function or lambda, the parameter
of type UINT_PTR, WPARAM or LPARAM that follows its UINT command number; anywhere, a variable or a record's
member named `argument`. The system's own lists are no command's: a window message's UINT, WPARAM and LPARAM,
and a menu item's UINT flags and UINT_PTR id (AppendMenu's).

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
# What a cast takes: a name, or a member of a record reached by . or ->.
CAST = re.compile(CASTS + r"[^;]*?>\s*\(\s*([\w.>-]+?)\s*\)|\(\s*" + C_CAST_TYPES + r"\s*\)\s*([\w.>-]*\w)")
# A UINT parameter and the UINT_PTR, WPARAM or LPARAM one after it, then what follows that.
NUMBER_AND_ARGUMENT = re.compile(
    r"[(,]\s*UINT\s+(\w*)\s*,\s*(UINT_PTR|WPARAM|LPARAM)\s+(\w+)\s*(?:=[^,)]*)?([,)][^,)]*)")
ROAD = re.compile(r"\b(?:SendCommand|PostCommand|OfferCommand|DispatchCommand|OnCommand|Send|Post)\s*\(")
PACKING_CAST = re.compile(CASTS + r"\s*(?:UINT_PTR|WPARAM|LPARAM)\s*>|\(\s*(?:UINT_PTR|WPARAM|LPARAM)\s*\)")
COMMENT = re.compile(r"//.*")


def code_of(text):
    """A file's code with its comments left out, its lines where they were."""
    return "\n".join(COMMENT.sub("", line) for line in text.splitlines())


def statements(code):
    """(offset, line number, statement) of the code; a statement ends at ; { or }."""
    start = 0
    for match in re.finditer(r"[;{}]", code):
        statement = code[start:match.start()]
        first = start + len(statement) - len(statement.lstrip())
        yield start, code.count("\n", 0, first) + 1, statement
        start = match.end()


def closing(code, at, opening, closer):
    """The offset of the bracket that closes the one at `at`, or the end of the code."""
    depth = 0
    for index in range(at, len(code)):
        if code[index] == opening:
            depth += 1
        elif code[index] == closer:
            depth -= 1
            if depth == 0:
                return index
    return len(code)


def is_system_list(number, kind, rest):
    """A window message's (UINT, WPARAM, LPARAM) or a menu item's (UINT flags, UINT_PTR id)."""
    return (kind == "WPARAM" and re.match(r",\s*LPARAM\b", rest)) or (number == "flags" and kind == "UINT_PTR")


def argument_scopes(code):
    """(name, first, last) of each command argument parameter and the body of the function that takes it."""
    for match in NUMBER_AND_ARGUMENT.finditer(code):
        number, kind, name, rest = match.groups()
        if is_system_list(number, kind, rest):
            continue
        end = closing(code, code.rfind("(", 0, match.start() + 1), "(", ")")
        body = re.match(r"[^;{]*\{", code[end:])
        if body:
            first = end + body.end() - 1
            yield name, first, closing(code, first, "{", "}")


def casts_an_argument(statement, offset, scopes):
    for match in CAST.finditer(statement):
        taken = match.group(1) or match.group(2)
        if re.split(r"\.|->", taken)[-1] == "argument":
            return True
        if any(taken == name and first <= offset <= last for name, first, last in scopes):
            return True
    return False


def file_faults(source, path):
    relative = path.relative_to(source).as_posix()
    if relative == HELPER:
        return []
    found = []
    code = code_of(path.read_text(encoding="utf-8", errors="replace"))
    scopes = list(argument_scopes(code))
    for offset, number, statement in statements(code):
        if casts_an_argument(statement, offset, scopes):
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
