#!/usr/bin/env python3
"""An origin server with scripted answers, for the HTTP client tests; with --cert and --key it is its HTTPS twin.

It listens on 127.0.0.1 (port 0: the system picks one), prints "PORT n" and then one line per event
("REQUEST n target", "STALLED target"; as the HTTPS twin "TLS" when a connection arrives, before its
handshake) on standard output, and after a request's line the form fields it
carried, checked as a server reads them: "QUERY n name=value" for the query, "FIELD n name=value" for a
URL-encoded or multipart body, "FILE n name filename content-type bytes" for a multipart file part (a body
that does not parse prints "BADFORM n"); it ends when standard input closes (its test ended) or on SIGTERM.
Every request it receives is written whole, head and body as they arrived, to LOG/NNNN.req before the answer
goes out; it closes the connection after each answer.

The script (JSON) maps request targets to lists of answers, used in turn (the last one repeats); a target is
looked up with its query first, then without it, then "*". An answer is an object:
  status, reason      the status line (200, and the usual reason)
  headers             [[name, value], ...] in order; "{hit}" in a value is the count of requests to this target
  body                text (UTF-8); body_size n instead: n bytes of a fixed pattern; file instead: the bytes of
                      that file
  gzip                the body is sent gzip-coded, with "Content-Encoding: gzip"
  chunked             the body is sent in chunks of chunk_size bytes (default 7), with "Transfer-Encoding:
                      chunked"; otherwise "Content-Length" unless length is false (then the close ends it)
  ranges              a "Range: bytes=a-b" request gets 206 and that part, with "Content-Range"
  continue            a "100 Continue" head comes first
  raw                 text sent as it stands instead of an answer
  stall               "head" (nothing is sent), "body" (the head and half the body are sent), "after" (the raw
                      text is sent): the server then waits for the client to close, after printing
                      "STALLED target"
  drop                the connection is closed without an answer
  gate                a file path: the answer waits (after printing "HELD target") until that file exists
  trickle             seconds: the answer goes out one byte at a time, this long apart
A script with "handshake": false makes the HTTPS twin accept connections and send nothing, not even its part
of the handshake, until the client closes.
"""

import argparse
import email.parser
import email.policy
import gzip
import json
import os
import socketserver
import ssl
import threading
import time
import urllib.parse

import standinpath  # noqa: F401 (the shared modules below)
from peerlib import emit, serve, wait_for_close

REASONS = {100: "Continue", 200: "OK", 206: "Partial Content", 301: "Moved Permanently", 302: "Found",
           303: "See Other", 304: "Not Modified", 307: "Temporary Redirect", 400: "Bad Request", 403: "Forbidden",
           404: "Not Found", 500: "Internal Server Error", 502: "Bad Gateway", 503: "Service Unavailable",
           504: "Gateway Timeout", 705: "Retry With Range"}
MAX_HEAD = 1 << 20
PATTERN = bytes(range(256)) * 4096


class State:
    def __init__(self, script, log):
        self.script = script
        self.log = log
        self.lock = threading.Lock()
        self.count = 0
        self.hits = {}

    def take(self, target):
        """The answer for a target and its hit count; records the request number."""
        routes = self.script.get("routes", {})
        path = target.split("?", 1)[0]
        key = target if target in routes else path if path in routes else "*"
        with self.lock:
            self.count += 1
            number = self.count
            hit = self.hits.get(key, 0)
            self.hits[key] = hit + 1
        answers = routes.get(key) or [{"status": 404, "body": "no route"}]
        return number, hit + 1, dict(answers[min(hit, len(answers) - 1)])


PATTERN_BODIES = {}
PATTERN_LOCK = threading.Lock()


def read_request(stream):
    """The head bytes, its parsed lines and the body, or None when the client sent nothing whole."""
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = stream.recv(65536)
        if not chunk:
            return None
        head += chunk
        if len(head) > MAX_HEAD:
            return None
    head, rest = head.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    headers = []
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers.append((name.strip().lower(), value.strip()))
    length = 0
    for name, value in headers:
        if name == "content-length" and value.isdigit():
            length = int(value)
    while len(rest) < length:
        chunk = stream.recv(65536)
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n", lines, dict(headers), rest


def origin_target(target):
    """The origin form of an absolute-form target."""
    if not target.startswith("/") and "://" in target:
        after = target.split("://", 1)[1]
        slash = after.find("/")
        return after[slash:] if slash >= 0 else "/"
    return target


def body_of(answer):
    if "file" in answer:
        with open(answer["file"], "rb") as source:
            return source.read()
    if "body_size" in answer:
        size = int(answer["body_size"])
        with PATTERN_LOCK:
            if size not in PATTERN_BODIES:
                whole, part = divmod(size, len(PATTERN))
                PATTERN_BODIES[size] = memoryview(PATTERN * whole + PATTERN[:part])
            return PATTERN_BODIES[size]
    return answer.get("body", "").encode("utf-8")


def apply_range(answer, headers, body):
    wanted = headers.get("range", "")
    if not answer.get("ranges") or not wanted.startswith("bytes="):
        return 200, body, []
    first, _, last = wanted[6:].partition("-")
    start = int(first or 0)
    end = min(int(last), len(body) - 1) if last else len(body) - 1
    return 206, body[start:end + 1], [("Content-Range", "bytes %d-%d/%d" % (start, end, len(body)))]


def form_lines(number, target, headers, body):
    """The lines that report the form fields of a request, as a server reads them."""
    lines = []
    query = target.split("?", 1)[1] if "?" in target else ""
    for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True):
        lines.append("QUERY %d %s=%s" % (number, name, value))
    kind = headers.get("content-type", "")
    if not body:
        return lines
    if kind.startswith("application/x-www-form-urlencoded"):
        try:
            pairs = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True, strict_parsing=True)
        except (UnicodeDecodeError, ValueError):
            return lines + ["BADFORM %d" % number]
        return lines + ["FIELD %d %s=%s" % (number, name, value) for name, value in pairs]
    if kind.startswith("multipart/form-data"):
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + kind.encode("latin-1") + b"\r\n\r\n" + body)
        if not message.is_multipart() or message.defects:
            return lines + ["BADFORM %d" % number]
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            filename = part.get_param("filename", header="content-disposition")
            data = part.get_payload(decode=True) or b""
            if filename is None:
                lines.append("FIELD %d %s=%s" % (number, name, data.decode("utf-8", "replace")))
            else:
                lines.append("FILE %d %s %s %s %d" % (number, name, filename, part.get_content_type(), len(data)))
    return lines


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        stream = self.request
        try:
            if self.server.tls:
                emit("TLS")
                if not self.server.state.script.get("handshake", True):
                    wait_for_close(stream)
                    return
                stream = self.server.tls.wrap_socket(stream, server_side=True)
            request = read_request(stream)
        except (OSError, ssl.SSLError):
            return
        if request is None:
            return
        raw_head, lines, headers, body = request
        parts = lines[0].split(" ")
        target = origin_target(parts[1] if len(parts) > 1 else "/")
        state = self.server.state
        number, hit, answer = state.take(target)
        with open(os.path.join(state.log, "%04d.req" % number), "wb") as log:
            log.write(raw_head + body)
        emit("REQUEST %d %s" % (number, target))
        for line in form_lines(number, target, headers, body):
            emit(line)
        try:
            self.answer(stream, target, hit, answer, headers)
        except (OSError, ssl.SSLError):
            pass

    def answer(self, stream, target, hit, answer, request_headers):
        if answer.get("gate"):
            emit("HELD " + target)
            while not os.path.exists(answer["gate"]):
                time.sleep(0.01)
        if answer.get("drop"):
            return
        if answer.get("stall") == "head":
            emit("STALLED " + target)
            wait_for_close(stream)
            return
        if "raw" in answer:
            stream.sendall(answer["raw"].encode("latin-1"))
            if answer.get("stall") == "after":
                emit("STALLED " + target)
                wait_for_close(stream)
            return
        if answer.get("continue"):
            stream.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
        body = body_of(answer)
        status, body, extra = apply_range(answer, request_headers, body)
        status = answer.get("status", status)
        headers = [(name, value.replace("{hit}", str(hit))) for name, value in answer.get("headers", [])]
        headers += extra
        if answer.get("gzip"):
            body = gzip.compress(bytes(body))
            headers.append(("Content-Encoding", "gzip"))
        if answer.get("chunked"):
            size = int(answer.get("chunk_size", 7))
            pieces = [b"%x\r\n%s\r\n" % (len(body[i:i + size]), bytes(body[i:i + size]))
                      for i in range(0, len(body), size)]
            body = b"".join(pieces) + b"0\r\n\r\n"
            headers.append(("Transfer-Encoding", "chunked"))
        elif answer.get("length", True):
            headers.append(("Content-Length", str(len(body))))
        reason = answer.get("reason", REASONS.get(status, "Status"))
        head = "HTTP/1.1 %d %s\r\n" % (status, reason)
        head += "".join("%s: %s\r\n" % pair for pair in headers) + "\r\n"
        if answer.get("stall") == "body":
            stream.sendall(head.encode("latin-1") + bytes(body[:len(body) // 2]))
            emit("STALLED " + target)
            wait_for_close(stream)
            return
        if answer.get("trickle"):
            for byte in head.encode("latin-1") + bytes(body):
                stream.sendall(bytes([byte]))
                time.sleep(float(answer["trickle"]))
            return
        stream.sendall(head.encode("latin-1"))
        stream.sendall(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    with open(args.script, encoding="utf-8") as source:
        script = json.load(source)
    tls = None
    if args.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.cert, args.key)

    def setup(server):
        server.state = State(script, args.log)
        server.tls = tls

    serve(Handler, args.port, setup)


if __name__ == "__main__":
    main()
