#!/usr/bin/env python3
"""The maker's proxy server for the proxy page loader's tests (see servicepeer.py for the common rules): it is its
own dispatch server too, so the profile names it for both.

Requests are told apart by their bodies. An "<assign .../>" element gets the assignment of this server itself
("assign" = "127.0.0.1,PORT", then the script's "assign" pairs) and the line "ASSIGN n". A proxy page request
(a body starting 04 00 0F 01) is read field by field (proxybody.py); its fields go to LOG/NNNN.txt, one a line
as proxybody.py prints them, the line "PAGE n URL" is printed (URL: the request's tag 0x41) and the next answer
for that URL is sent. Any other body, or a page request body that is not well formed, gets 400 and
"REFUSED n reason".

The script (JSON): {"assign": [[name, value], ...], "pages": {URL: [answer, ...], "*": [...]}}; a URL's answers
are used in turn (the last one repeats), "*" serves URLs without answers of their own. An answer is an object:
  page        "module:name": a page of the PAGES catalogue of a module of this folder (serverpages,
              proxypages) as the body
  hex         the body as hexadecimal text instead
  status      the status code (200)
  headers     [[name, value], ...] in order
  gzip        the body is sent gzip-coded, with "Content-Encoding: gzip"
  chunked     the body is sent in chunks of 100 bytes with "Transfer-Encoding: chunked"
  cut         only the first cut bytes of the body are sent, then the connection is closed (Content-Length
              still says the whole length)
  stall       with cut: after those bytes the server prints "STALLED n" and waits until the client closes
"""

import gzip
import importlib
import json
import os
import threading

import standinpath  # noqa: F401 (the shared modules below)
import proxybody
import servicepeer
from peerlib import emit, wait_for_close

BODY_START = b"\x04\x00\x0f\x01"


class Pages:
    """The scripted answers by URL, handed out in turn."""

    def __init__(self, script_file):
        self.script = {}
        if script_file:
            with open(script_file, encoding="utf-8") as source:
                self.script = json.load(source)
        self.lock = threading.Lock()
        self.hits = {}

    def assign_pairs(self, port):
        return [("assign", "127.0.0.1,%d" % port)] + [tuple(pair) for pair in self.script.get("assign", [])]

    def take(self, url):
        pages = self.script.get("pages", {})
        key = url if url in pages else "*"
        answers = pages.get(key) or [{"status": 404, "hex": ""}]
        with self.lock:
            hit = self.hits.get(key, 0)
            self.hits[key] = hit + 1
        return dict(answers[min(hit, len(answers) - 1)])


PAGES = None


def page_body(answer):
    if "page" in answer:
        module_name, name = answer["page"].split(":", 1)
        return importlib.import_module(module_name).PAGES[name]()
    return bytes.fromhex(answer.get("hex", ""))


def send_page(stream, number, answer):
    body = page_body(answer)
    headers = list(answer.get("headers", []))
    if answer.get("gzip"):
        body = gzip.compress(body, mtime=0)
        headers.append(("Content-Encoding", "gzip"))
    head = "HTTP/1.1 %d Status\r\n" % answer.get("status", 200)
    head += "".join("%s: %s\r\n" % (name, value) for name, value in headers)
    if answer.get("chunked"):
        head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
        pieces = [body[at:at + 100] for at in range(0, len(body), 100)]
        data = b"".join(b"%x\r\n" % len(piece) + piece + b"\r\n" for piece in pieces) + b"0\r\n\r\n"
        stream.sendall(head.encode("utf-8") + data)
        return
    head += "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
    stream.sendall(head.encode("utf-8") + body[:answer.get("cut", len(body))])
    if answer.get("stall"):
        emit("STALLED %d" % number)
        wait_for_close(stream)


def refuse(stream, number, reason):
    emit("REFUSED %d %s" % (number, reason))
    servicepeer.send_answer(stream, 400)


def handle(args, number, _, stream, request_line, body):
    if not request_line.startswith("POST / "):
        return refuse(stream, number, "request line " + request_line)
    if body.startswith(b"<assign"):
        emit("ASSIGN %d" % number)
        pairs = PAGES.assign_pairs(stream.getsockname()[1])
        return servicepeer.send_answer(stream, 200, body=servicepeer.name_value_bytes(pairs))
    if not body.startswith(BODY_START):
        return refuse(stream, number, "body")
    try:
        fields = proxybody.read_body(body)
    except proxybody.BodyError as error:
        return refuse(stream, number, str(error))
    with open(os.path.join(args.log, "%04d.txt" % number), "w", encoding="utf-8") as out:
        out.write("".join(proxybody.field_text(tag, value) + "\n" for tag, value in fields))
    url = next((value for tag, value in fields if tag == 0x41), "")
    emit("PAGE %d %s" % (number, url))
    send_page(stream, number, PAGES.take(url))


PAGES_LOCK = threading.Lock()


def handle_with_pages(args, number, answer, stream, request_line, body):
    """handle, with the script read on the first request (servicepeer reads the arguments)."""
    global PAGES
    with PAGES_LOCK:
        if PAGES is None:
            PAGES = Pages(args.script)
    handle(args, number, answer, stream, request_line, body)


if __name__ == "__main__":
    servicepeer.run(handle_with_pages)
