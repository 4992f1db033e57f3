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

import standinpath  # noqa: F401 (the shared modules below)
import servicepeer
from makerforms import read_sync
from peerlib import emit


def handle(args, number, answer, stream, request_line, body):
    try:
        constants = [int(part, 16) for part in args.check.split(",")]
        text = read_sync(request_line, body, bytes.fromhex(args.key), constants)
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
