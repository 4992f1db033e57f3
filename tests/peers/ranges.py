#!/usr/bin/env python3
"""A file server that answers byte ranges, for the tests of the file downloader and the download manager.

It listens on 127.0.0.1 (port 0: the system picks one), serves the files of --root, prints "PORT n" and then
one line per request on standard output, "REQUEST n PATH RANGE" (RANGE is the Range header's value, or "-"),
and ends when standard input closes or on SIGTERM. It closes the connection after each answer.

The path says how a file is served, "/MODE/NAME" or "/MODE/N/NAME":
  /ranges/NAME       "Range: bytes=a-b" gets 206 with that part and "Content-Range: bytes a-b/total" (b cut
                     to the file's last byte; 416 when a lies past it); without a Range header, 200 and the file
  /whole/NAME        200 and the whole file, whatever the Range
  /short/N/NAME      as /ranges, but each answer holds at most N bytes (its Content-Range says so)
  /cut/N/NAME        as /ranges, but the connection closes after N bytes of the body that was promised
  /stall/N/NAME      as /cut, but the connection then stays open, silent, until the client closes it (after
                     printing "STALLED n")
  /empty/N/NAME      as /ranges for ranges that begin before byte N; from N on, 206 with no body
  /shifted/N/NAME    as /ranges, but each part begins N bytes after the byte asked for
  /wholecut/N/NAME   as /whole, but the connection closes after N bytes of the file
                     (with "?answers=K", only the path's first K answers; the later ones as /whole)
  /wholestall/N/NAME as /whole, but after N bytes of the file the connection stays open, silent, as /stall
  /wholepart/N/NAME  as /wholecut, but with status 206 (and no Content-Range)
  /nocr/NAME         as /ranges without the Content-Range line
  /unknown/NAME      as /ranges, but the Content-Range total is "*"
  /halfclaim/NAME    as /unknown, but the Content-Range names only the first half of the part that the
                     Content-Length and the body hold
  /liar/NAME         as /ranges, but the Content-Range total claims half the file's size
  /retotal/NAME      as /ranges, but the Content-Range total is the size plus the number of this path's
                     requests before: right in the path's first answer, then changing with each
  /changes/NAME      as /ranges, but each answer serves the next version of the file (version n, n counting
                     this path's requests from 1, has every byte XOR n) with "ETag: "vn""; an If-Range other
                     than the current ETag gets 200 and the whole current version
  /changesdated/NAME as /changes, with a Last-Modified of version n (n seconds after 2026-01-01) for the ETag
  /changesblind/NAME as /changes, but If-Range is not looked at
                     The changing modes take "?total=unknown" (the Content-Range total is "*") and "?cut=N"
                     (the connection closes after N bytes of each body).
  /nolength/NAME     200 and the whole file with neither Content-Length nor Content-Range, ended by closing
  /chunked/NAME      200 and the whole file in chunks of 4096 bytes (Transfer-Encoding: chunked)
  /reset/N/NAME      as /nolength, but the connection is reset (not closed in order) after N bytes
  /chunkcut/N/NAME   as /chunked, but the connection closes after N bytes of the file, before the last chunk
  /slow/N/NAME       as /ranges, but each connection sends at most N bytes a second
  /drip/N/NAME       the path's first answer as /stall, but after its N bytes one more byte every 0.3 s until
                     the client closes; its later answers as /ranges
  /named/NAME?cd=V   as /ranges, with "Content-Disposition: V" (V URL-decoded)
  /typed/NAME?ct=V   as /ranges, with "Content-Type: V" (V URL-decoded); the parts of the other modes take
                     "?ct=V" too
  /huge/NAME         as /ranges, but the Content-Range total claims 2^31 bytes
A path with "?then=MODE" is answered as its own mode only for its first request with a Range header, and as
MODE (with the path's N) otherwise. A request with If-Range prints "IFRANGE n VALUE" after its REQUEST line, one
with a body "BODY n HEX" (the body's bytes in hex). A file that is not there gets 404.
"""

import argparse
import email.utils
import os
import socket
import struct
import threading
import time
import urllib.parse

import standinpath  # noqa: F401 (the shared modules below)
from peerlib import RequestHandler, emit, serve, wait_for_close

MODES_WITH_COUNT = ("short", "cut", "stall", "empty", "shifted", "wholecut", "wholestall", "wholepart", "reset",
                    "chunkcut", "slow", "drip")
MODES_PLAIN = ("ranges", "whole", "nocr", "unknown", "halfclaim", "liar", "retotal", "changes", "changesdated",
               "changesblind", "nolength", "chunked", "named", "typed", "huge")
WHOLE_MODES = ("whole", "wholecut", "wholestall", "wholepart")
MODES_UNFRAMED = ("nolength", "chunked", "reset", "chunkcut")
CHUNK = 4096
MODES_CHANGING = ("changes", "changesdated", "changesblind")


def parse_path(path):
    """(mode, count, name) of a request path, or None."""
    pieces = path.split("?", 1)[0].strip("/").split("/")
    if not pieces or not pieces[0]:
        return None
    mode = pieces[0]
    if mode in MODES_WITH_COUNT:
        if len(pieces) != 3 or not pieces[1].isdigit():
            return None
        return mode, int(pieces[1]), pieces[2]
    if mode in MODES_PLAIN and len(pieces) == 2:
        return mode, 0, pieces[1]
    return None


def parse_range(value, size):
    """(first, last) asked for, last cut to the file; None without a usable range."""
    if not value.startswith("bytes="):
        return None
    first, _, last = value[6:].partition("-")
    if not first.isdigit():
        return None
    start = int(first)
    end = int(last) if last.isdigit() else size - 1
    return start, min(end, size - 1)


def send_head(stream, status, reason, headers):
    head = "HTTP/1.1 %d %s\r\n" % (status, reason)
    head += "".join("%s: %s\r\n" % pair for pair in headers)
    head += "Connection: close\r\n\r\n"
    stream.sendall(head.encode("latin-1"))


def send_file_part(stream, source, start, count):
    """count bytes of the file from start, through the kernel where it can."""
    if count > 0:
        stream.sendfile(source, start, count)


def send_paced(stream, data, rate):
    """The bytes at no more than rate bytes a second."""
    step = max(1, rate // 10)
    for start in range(0, len(data), step):
        begun = time.monotonic()
        stream.sendall(data[start:start + step])
        time.sleep(max(0.0, 0.1 - (time.monotonic() - begun)))


def send_drip(stream, data):
    """The bytes one at a time, 0.3 s apart, until they run out or the client goes."""
    for value in data:
        stream.sendall(bytes([value]))
        time.sleep(0.3)


def send_unframed(stream, mode, count, data):
    """The whole file without a length: closed, chunked, reset or cut before the last chunk."""
    head = "HTTP/1.1 200 OK\r\n"
    if mode in ("chunked", "chunkcut"):
        head += "Transfer-Encoding: chunked\r\n"
    stream.sendall((head + "Connection: close\r\n\r\n").encode("latin-1"))
    if mode in ("nolength", "reset"):
        stream.sendall(data[:count] if mode == "reset" else data)
        if mode == "reset":
            # SO_LINGER with no time: closing sends RST, not the orderly FIN (closed here, before the server's
            # own shutdown could send one).
            stream.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            stream.close()
        return
    end = count if mode == "chunkcut" else len(data)
    for start in range(0, end, CHUNK):
        piece = data[start:min(start + CHUNK, end)]
        stream.sendall(b"%x\r\n" % len(piece) + piece + b"\r\n")
    if mode == "chunked":
        stream.sendall(b"0\r\n\r\n")


def version_of(source, number):
    """The file's version number: every byte XOR number."""
    table = bytes((value ^ number) & 0xFF for value in range(256))
    return source.read().translate(table)


def validator_of(mode, number):
    """The header that names version number."""
    if mode == "changesdated":
        return ("Last-Modified", email.utils.formatdate(1767225600 + number, usegmt=True))
    return ("ETag", '"v%d"' % number)


def total_of(mode, size, before):
    """The Content-Range total that the mode claims, before requests of the path having come."""
    if mode in ("unknown", "halfclaim"):
        return "*"
    if mode == "liar":
        return str(size // 2)
    if mode == "retotal":
        return str(size + before)
    if mode == "huge":
        return str(1 << 31)
    return str(size)


class Handler(RequestHandler):
    def serve_request(self, stream, path, headers, body):
        with self.server.lock:
            self.server.count += 1
            number = self.server.count
        wanted = headers.get("range", "")
        emit("REQUEST %d %s %s" % (number, path, wanted or "-"))
        if "if-range" in headers:
            emit("IFRANGE %d %s" % (number, headers["if-range"]))
        if body:
            emit("BODY %d %s" % (number, body.hex()))
        if self.answer(stream, path, wanted, headers.get("if-range"), number):
            emit("STALLED %d" % number)
            wait_for_close(stream)

    def answer(self, stream, path, wanted, if_range, number):
        """True when the answer is to stall."""
        parsed = parse_path(path)
        file_path = os.path.join(self.server.root, parsed[2]) if parsed else None
        if not file_path or os.sep in parsed[2] or not os.path.isfile(file_path):
            send_head(stream, 404, "Not Found", [("Content-Length", "0")])
            return
        mode, count, _ = parsed
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
        if "then" in query and not (wanted.startswith("bytes=") and self.first_of(path)):
            mode = query["then"][0]
        if mode in MODES_UNFRAMED:
            with open(file_path, "rb") as source:
                send_unframed(stream, mode, count, source.read())
            return
        if mode in MODES_CHANGING:
            self.answer_version(stream, path, mode, file_path, wanted, if_range)
            return
        size = os.path.getsize(file_path)
        asked = None if mode in WHOLE_MODES else parse_range(wanted, size)
        with open(file_path, "rb") as source:
            if asked is None:
                cut = mode in ("wholestall", "wholepart") or (mode == "wholecut" and self.cuts(path))
                if mode == "wholepart":
                    send_head(stream, 206, "Partial Content", [("Content-Length", str(size))])
                else:
                    send_head(stream, 200, "OK", [("Content-Length", str(size))])
                send_file_part(stream, source, 0, min(size, count) if cut else size)
                return mode == "wholestall"
            start, end = asked
            if mode == "shifted":
                start = min(start + count, end)
            if start >= size:
                send_head(stream, 416, "Range Not Satisfiable",
                          [("Content-Range", "bytes */%d" % size), ("Content-Length", "0")])
                return
            if mode == "short":
                end = min(end, start + count - 1)
            length = end - start + 1
            if mode == "empty" and start >= count:
                length = 0
            headers = [("Content-Length", str(length))]
            if mode == "named":
                headers.append(("Content-Disposition", query.get("cd", [""])[0]))
            if mode == "typed" or "ct" in query:
                headers.append(("Content-Type", query.get("ct", [""])[0]))
            if mode != "nocr":
                total = total_of(mode, size, self.hits_before(path))
                claimed = start + (length - 1) // 2 if mode == "halfclaim" else end
                headers.append(("Content-Range", "bytes %d-%d/%s" % (start, claimed, total)))
            send_head(stream, 206, "Partial Content", headers)
            if mode == "slow":
                source.seek(start)
                send_paced(stream, source.read(length), count)
                return False
            if mode == "drip" and self.first_of(path):
                source.seek(start)
                part = source.read(length)
                stream.sendall(part[:count])
                send_drip(stream, part[count:])
                return False
            cut = mode in ("cut", "stall")
            send_file_part(stream, source, start, min(length, count) if cut else length)
            return mode == "stall"

    def cuts(self, path):
        """Whether this answer of a /wholecut path is cut ("?answers=K": the path's first K only)."""
        answers = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query).get("answers")
        return answers is None or self.hits_before(path) < int(answers[0])

    def hits_before(self, path):
        """How many requests of the path came before this one."""
        with self.server.lock:
            before = self.server.hits.get(path, 0)
            self.server.hits[path] = before + 1
        return before

    def first_of(self, path):
        """True for the first request of the path."""
        with self.server.lock:
            seen = path in self.server.seen
            self.server.seen.add(path)
        return not seen

    def answer_version(self, stream, path, mode, file_path, wanted, if_range):
        """The next version of the file, as /ranges serves the file."""
        with self.server.lock:
            version = self.server.versions.get(path, 0) + 1
            self.server.versions[path] = version
        with open(file_path, "rb") as source:
            data = version_of(source, version)
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
        total = "*" if query.get("total") == ["unknown"] else str(len(data))
        cut = int(query["cut"][0]) if "cut" in query else None
        validator = validator_of(mode, version)
        asked = parse_range(wanted, len(data))
        if if_range is not None and mode != "changesblind" and if_range != validator[1]:
            asked = None
        if asked is None:
            send_head(stream, 200, "OK", [("Content-Length", str(len(data))), validator])
            stream.sendall(data[:cut])
            return
        start, end = asked
        if start >= len(data):
            send_head(stream, 416, "Range Not Satisfiable",
                      [("Content-Range", "bytes */%d" % len(data)), ("Content-Length", "0")])
            return
        send_head(stream, 206, "Partial Content",
                  [("Content-Length", str(end - start + 1)),
                   ("Content-Range", "bytes %d-%d/%s" % (start, end, total)), validator])
        stream.sendall(data[start:end + 1][:cut])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    def setup(server):
        server.root = args.root
        server.lock = threading.Lock()
        server.count = 0
        server.versions = {}
        server.seen = set()
        server.hits = {}

    serve(Handler, args.port, setup)


if __name__ == "__main__":
    main()
