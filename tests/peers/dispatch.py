#!/usr/bin/env python3
"""The maker's dispatch server for the proxy-server assignment tests (see servicepeer.py for the common rules).

It takes a POST to "/" whose body is one "<assign .../>" element of attributes name="value" (values escaped for
HTML: no raw '"', '<', '>' or lone '&'), prints "ASSIGN n" and sends the next scripted answer: the assignment
as name/value pairs ("assign", "phone-number-server", ...) or as header lines, a failing status, or a dropped
connection. A request of another form gets 400 and the line "REFUSED n reason".
"""

import standinpath  # noqa: F401 (the shared modules below)
import servicepeer
from makerforms import assign_refusal
from peerlib import emit


def handle(args, number, answer, stream, request_line, body):
    reason = assign_refusal(request_line, body)
    if reason:
        emit("REFUSED %d %s" % (number, reason))
        servicepeer.send_answer(stream, 400)
        return
    emit("ASSIGN %d" % number)
    servicepeer.send_scripted(stream, answer)


if __name__ == "__main__":
    servicepeer.run(handle)
