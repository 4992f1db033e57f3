#!/usr/bin/env python3
"""The maker's update server for the update-check tests (see servicepeer.py for the common rules).

It takes a POST to "/" whose body is one element "<req_update NAME="VALUE" .../>" with the query's attributes
in their order (UPD_TYPE, SN, IMEI, BID, TARGET_PROD, PFID, FR, VER, BSEQ, UA, MISC, name), every value
percent-encoded: only A-Z a-z 0-9 . - _ * stand as they are, every other byte of the value's UTF-8 form is
"%xx" with lower-case hex digits. It writes the decoded attributes to LOG/NNNN.txt, one "NAME=value" a line,
prints "UPDATE n" and sends the next scripted answer (the outcome as name/value pairs: UPD_RST, URL1, URL2,
URL_TYPE, UPD_MSG). A body of another form gets 400 and "REFUSED n reason".
"""

import os

import standinpath  # noqa: F401 (the shared modules below)
import servicepeer
from makerforms import read_update_query
from peerlib import emit


def handle(args, number, answer, stream, request_line, body):
    try:
        pairs = read_update_query(request_line, body)
    except ValueError as error:
        emit("REFUSED %d %s" % (number, error))
        servicepeer.send_answer(stream, 400)
        return
    with open(os.path.join(args.log, "%04d.txt" % number), "w", encoding="utf-8") as out:
        out.write("".join("%s=%s\n" % pair for pair in pairs))
    emit("UPDATE %d" % number)
    servicepeer.send_scripted(stream, answer)


if __name__ == "__main__":
    servicepeer.run(handle)
