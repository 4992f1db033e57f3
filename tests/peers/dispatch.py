#!/usr/bin/env python3
"""The maker's dispatch server for the proxy-server assignment tests (see servicepeer.py for the common rules).

It takes a POST to "/" whose body is one "<assign .../>" element of attributes name="value" (values escaped for
HTML: no raw '"', '<', '>' or lone '&'), prints "ASSIGN n" and sends the next scripted answer: the assignment
as name/value pairs ("assign", "phone-number-server", ...) or as header lines, a failing status, or a dropped
connection. A request of another form gets 400 and the line "REFUSED n reason".
"""

import re

import servicepeer
from peerlib import emit

ATTRIBUTE = r' [A-Za-z_][A-Za-z0-9_]*="(?:[^"<>&]|&(?:[a-z]+|#[0-9]+);)*"'
ASSIGN = re.compile(r"<assign(?:%s)*/>" % ATTRIBUTE)


def handle(args, number, answer, stream, request_line, body):
    method, target = (request_line.split(" ") + ["", ""])[:2]
    reason = None
    if method != "POST" or target != "/":
        reason = "request line " + request_line
    elif not ASSIGN.fullmatch(body.decode("utf-8", "replace")):
        reason = "body"
    if reason:
        emit("REFUSED %d %s" % (number, reason))
        servicepeer.send_answer(stream, 400)
        return
    emit("ASSIGN %d" % number)
    servicepeer.send_scripted(stream, answer)


if __name__ == "__main__":
    servicepeer.run(handle)
