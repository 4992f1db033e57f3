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
import re
import urllib.parse

import servicepeer
from peerlib import emit

NAMES = ["UPD_TYPE", "SN", "IMEI", "BID", "TARGET_PROD", "PFID", "FR", "VER", "BSEQ", "UA", "MISC", "name"]
ENCODED = r'(?:[A-Za-z0-9.\-_*]|%[0-9a-f]{2})*'
ATTRIBUTE = re.compile(r' ([A-Za-z_]+)="(%s)"' % ENCODED)


def read_query(body):
    """The decoded attributes in order, or raises ValueError with the reason."""
    text = body.decode("utf-8")
    if not text.startswith("<req_update") or not text.endswith("/>"):
        raise ValueError("element")
    inner = text[len("<req_update"):-2]
    pairs = []
    at = 0
    while at < len(inner):
        match = ATTRIBUTE.match(inner, at)
        if not match:
            raise ValueError("attribute at %d" % at)
        pairs.append((match.group(1), urllib.parse.unquote(match.group(2), errors="strict")))
        at = match.end()
    if [name for name, _ in pairs] != NAMES:
        raise ValueError("names " + ",".join(name for name, _ in pairs))
    return pairs


def handle(args, number, answer, stream, request_line, body):
    method, target = (request_line.split(" ") + ["", ""])[:2]
    try:
        if method != "POST" or target != "/":
            raise ValueError("request line " + request_line)
        pairs = read_query(body)
    except (ValueError, UnicodeDecodeError) as error:
        emit("REFUSED %d %s" % (number, error))
        servicepeer.send_answer(stream, 400)
        return
    with open(os.path.join(args.log, "%04d.txt" % number), "w", encoding="utf-8") as out:
        out.write("".join("%s=%s\n" % pair for pair in pairs))
    emit("UPDATE %d" % number)
    servicepeer.send_scripted(stream, answer)


if __name__ == "__main__":
    servicepeer.run(handle)
