#!/usr/bin/env python3
"""The maker's phone-number server for the proxy-server assignment tests (see servicepeer.py for the common
rules): every GET gets the next scripted answer ("ssid1" as a name/value pair or as a header line) and prints
"PHONE n target".
"""

import standinpath  # noqa: F401 (the shared modules below)
import servicepeer
from makerforms import split_request_line
from peerlib import emit


def handle(args, number, answer, stream, request_line, body):
    method, target = split_request_line(request_line)
    if method != "GET":
        servicepeer.send_answer(stream, 405)
        return
    emit("PHONE %d %s" % (number, target))
    servicepeer.send_scripted(stream, answer)


if __name__ == "__main__":
    servicepeer.run(handle)
