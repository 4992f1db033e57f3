#!/usr/bin/env python3
"""The maker's statistics server for the usage-statistics tests (see servicepeer.py for the common rules).

It takes a POST to "/?dataver=m8" whose body is the scrambled sync text followed by its two check bytes:
byte i of the text XOR key[i mod 8]; each check byte the XOR of all the text's bytes, XOR one constant. It
unscrambles the body, checks both check bytes and the text's form ("sn|YYYYMMDDhhmmss|" and one well-formed
<sync> element holding <f> and <as>, each a list of <nv><n>name</n><v>count</v></nv>), writes the text to
LOG/NNNN.txt and prints "SYNC n"; a body that fails a check gets 400 and "REFUSED n reason". The scripted
answers (--script) say what a good body gets (200 by default).
"""

import os
import re
import xml.etree.ElementTree as ElementTree

import servicepeer
from peerlib import emit

PREFIX = re.compile(rb"([^|]*)\|([0-9]{14})\|")


def unscramble(body, key, constants):
    """The text, or raises ValueError with the reason."""
    if len(body) < 2:
        raise ValueError("short")
    text = bytes(byte ^ key[i % 8] for i, byte in enumerate(body[:-2]))
    folded = 0
    for byte in text:
        folded ^= byte
    if body[-2] != folded ^ constants[0] or body[-1] != folded ^ constants[1]:
        raise ValueError("check bytes")
    return text


def check_form(text):
    prefix = PREFIX.match(text)
    if not prefix:
        raise ValueError("prefix")
    try:
        sync = ElementTree.fromstring(text[prefix.end():].decode("utf-8"))
    except (ElementTree.ParseError, UnicodeDecodeError) as error:
        raise ValueError("sync element: %s" % error)
    if sync.tag != "sync" or [child.tag for child in sync] != ["f", "as"]:
        raise ValueError("sync children")
    for group in sync:
        for entry in group:
            if entry.tag != "nv" or [part.tag for part in entry] != ["n", "v"]:
                raise ValueError("entry")
            if not re.fullmatch("[0-9]+", entry[1].text or ""):
                raise ValueError("count")


def handle(args, number, answer, stream, request_line, body):
    method, target = (request_line.split(" ") + ["", ""])[:2]
    try:
        if method != "POST" or target != "/?dataver=m8":
            raise ValueError("request line " + request_line)
        text = unscramble(body, bytes.fromhex(args.key), [int(part, 16) for part in args.check.split(",")])
        check_form(text)
    except ValueError as error:
        emit("REFUSED %d %s" % (number, error))
        servicepeer.send_answer(stream, 400)
        return
    with open(os.path.join(args.log, "%04d.txt" % number), "wb") as out:
        out.write(text)
    emit("SYNC %d" % number)
    servicepeer.send_scripted(stream, answer)


def add_arguments(parser):
    parser.add_argument("--key", required=True, help="16 hex digits")
    parser.add_argument("--check", required=True, help="two hex bytes, comma-separated")


if __name__ == "__main__":
    servicepeer.run(handle, add_arguments)
