#!/usr/bin/env python3
"""The maker's WAP portal page for the first-run check tests (see servicepeer.py for the common rules).

It takes a GET of "/", prints "PORTAL n" and sends the next scripted answer (a status, or a dropped
connection); an answer {"hold": true} sends nothing and prints "CLOSED n" once the client has closed the
connection. A request of another form gets 400 and the line "REFUSED n reason".
"""

import standinpath  # noqa: F401 (the shared modules below)
import servicepeer
from makerforms import split_request_line
from peerlib import emit


def handle(args, number, answer, stream, request_line, body):
    method, target = split_request_line(request_line)
    if method != "GET" or target != "/":
        emit("REFUSED %d request line %s" % (number, request_line))
        servicepeer.send_answer(stream, 400)
        return
    emit("PORTAL %d" % number)
    if answer.get("hold"):
        while stream.recv(4096):
            pass
        emit("CLOSED %d" % number)
        return
    servicepeer.send_scripted(stream, answer)


if __name__ == "__main__":
    servicepeer.run(handle)
