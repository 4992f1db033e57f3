#!/usr/bin/env python3
"""The maker's upload server, for the chunked upload's tests: it takes the numbered chunks of an upload in any
order, puts the stream together when the final chunk comes and compares each file in it with the original.

It listens on 127.0.0.1 (port 0: the system picks one), prints "PORT n" and then one line per event on
standard output, and ends when standard input closes or on SIGTERM. It closes the connection after each answer.

A chunk is "POST PATH?sn=S&session=ID&boundary=B&seq=N&end=0|1" with the chunk's bytes as its body. Its
answer is 200 with "upload_rst: 0" when it is taken, "upload_rst: 1" when it is refused. Lines printed:
  CHUNK seq end size              a chunk that was taken
  REFUSED seq                     a chunk that was refused
  STALLED seq                     a chunk whose answer is held back until the client closes (--stall)
  FILE name size MATCH|MISMATCH   a file of a finished upload, compared with --originals/name
  DONE session files              the final chunk came last and the stream was whole
  BROKEN session reason           it was not (a chunk missing or after the final one, a stream that does not
                                  parse, a header that is wrong)
The stream is: "\r\n" B "\r\n", then per file a header (u16 15 + name length, a byte 1, u16 8 "filename",
u16 name length, the name in UTF-8, all big-endian), the file's bytes and "\r\n" B "\r\n".

--refuse N   chunk N is always refused; --reject K   every chunk is refused K times before it is taken;
--stall N    the answer to chunk N is never sent.
"""

import argparse
import os
import struct
import threading
import urllib.parse

import standinpath  # noqa: F401 (the shared modules below)
from peerlib import RequestHandler, emit, serve, wait_for_close


def split_files(stream, boundary):
    """[(name, bytes)] of a whole upload stream; raises ValueError when it does not parse."""
    line = b"\r\n" + boundary + b"\r\n"
    if not stream.startswith(line):
        raise ValueError("no opening boundary")
    files = []
    position = len(line)
    while position < len(stream):
        total, kind, label_length = struct.unpack_from(">HBH", stream, position)
        label = stream[position + 5:position + 5 + label_length]
        (name_length,) = struct.unpack_from(">H", stream, position + 5 + label_length)
        name_start = position + 7 + label_length
        name = stream[name_start:name_start + name_length]
        if kind != 1 or label != b"filename" or total != 15 + len(name) or len(name) != name_length:
            raise ValueError("bad part header")
        start = name_start + name_length
        end = stream.find(line, start)
        if end < 0:
            raise ValueError("no closing boundary")
        files.append((name.decode("utf-8"), stream[start:end]))
        position = end + len(line)
    return files


class Uploads:
    def __init__(self, originals, refuse, reject, stall):
        self.originals = originals
        self.refuse = refuse
        self.reject = reject
        self.stall = stall
        self.lock = threading.Lock()
        self.chunks = {}    # session -> {seq: bytes}
        self.finished = set()
        self.attempts = {}  # (session, seq) -> count

    def take(self, query, body):
        """True when the chunk is taken."""
        session = query.get("session", "")
        seq = int(query.get("seq", "-1"))
        end = query.get("end") == "1"
        with self.lock:
            key = (session, seq)
            self.attempts[key] = self.attempts.get(key, 0) + 1
            if seq == self.refuse or self.attempts[key] <= self.reject:
                emit("REFUSED %d" % seq)
                return False
            if session in self.finished:
                emit("BROKEN %s chunk %d after the final one" % (session, seq))
                return True
            self.chunks.setdefault(session, {})[seq] = body
            emit("CHUNK %d %d %d" % (seq, 1 if end else 0, len(body)))
            if end:
                self.finished.add(session)
                self.finish(session, seq, query.get("boundary", "").encode("latin-1"))
        return True

    def finish(self, session, last, boundary):
        chunks = self.chunks.pop(session)
        missing = [seq for seq in range(last + 1) if seq not in chunks]
        if missing or len(chunks) != last + 1:
            emit("BROKEN %s missing %s" % (session, missing))
            return
        stream = b"".join(chunks[seq] for seq in range(last + 1))
        try:
            files = split_files(stream, boundary)
        except (ValueError, struct.error) as error:
            emit("BROKEN %s %s" % (session, error))
            return
        for name, data in files:
            original = os.path.join(self.originals, name)
            same = os.path.isfile(original) and open(original, "rb").read() == data
            emit("FILE %s %d %s" % (name, len(data), "MATCH" if same else "MISMATCH"))
        emit("DONE %s %d" % (session, len(files)))


class Handler(RequestHandler):
    def serve_request(self, stream, target, _, body):
        query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(target).query))
        uploads = self.server.uploads
        if int(query.get("seq", "-1")) == uploads.stall:
            emit("STALLED %s" % query.get("seq"))
            wait_for_close(stream)
            return
        taken = uploads.take(query, body)
        answer = "HTTP/1.1 200 OK\r\nupload_rst: %d\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
        stream.sendall((answer % (0 if taken else 1)).encode("latin-1"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--originals", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--refuse", type=int, default=-1)
    parser.add_argument("--reject", type=int, default=0)
    parser.add_argument("--stall", type=int, default=-1)
    args = parser.parse_args()

    def setup(server):
        server.uploads = Uploads(args.originals, args.refuse, args.reject, args.stall)

    serve(Handler, args.port, setup)


if __name__ == "__main__":
    main()
