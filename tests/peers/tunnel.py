#!/usr/bin/env python3
"""The carrier's WAP gateway with a relay to the proxy server's port 443, for the port-443 tunnel's tests.

It listens on 127.0.0.1 (port 0: the system picks one), prints "PORT n" and then one line per event on
standard output, and ends when standard input closes or on SIGTERM. A connection that asks
"CONNECT host:443 HTTP/1.1" gets "HTTP/1.1 200 Connection established" and is then served as the proxy
server's port 443 would serve it: each request that comes through (a head, and a body of its Content-Length)
is answered with "HTTP/1.1 200 OK" and an empty body, and the connection stays open. Lines printed:
  CONNECT n TARGET        tunnel n asked for TARGET (n counts from 1)
  REFUSED n               its CONNECT was answered 502 (--refuse)
  NOOP n HOST             a keep-alive ("POST cmd=noop") came through tunnel n with that Host line
  RELAYED n LINE SIZE     another request: its request line and its body's size
  SILENT n                tunnel n got a request and answers nothing more (--silent)
  CLOSED n                the client closed tunnel n
--refuse K   the first K CONNECTs are refused; --silent K   the first K tunnels answer no request.
"""

import argparse
import socketserver
import threading

import standinpath  # noqa: F401 (the shared modules below)
from peerlib import emit, serve

MAX_HEAD = 1 << 16


class Reader:
    """Requests read one after the other from one connection."""

    def __init__(self, stream):
        self.stream = stream
        self.data = b""

    def head(self):
        while b"\r\n\r\n" not in self.data:
            chunk = self.stream.recv(65536)
            if not chunk or len(self.data) > MAX_HEAD:
                return None
            self.data += chunk
        head, self.data = self.data.split(b"\r\n\r\n", 1)
        return head.decode("latin-1").split("\r\n")

    def body(self, length):
        while len(self.data) < length:
            chunk = self.stream.recv(65536)
            if not chunk:
                break
            self.data += chunk
        body, self.data = self.data[:length], self.data[length:]
        return body


def header(lines, name):
    for line in lines[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() == name:
            return value.strip()
    return ""


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            self.serve()
        except OSError:
            pass

    def serve(self):
        stream = self.request
        reader = Reader(stream)
        lines = reader.head()
        if lines is None:
            return
        parts = lines[0].split(" ")
        if parts[0] != "CONNECT" or len(parts) < 2:
            stream.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            return
        server = self.server
        with server.lock:
            server.count += 1
            number = server.count
        emit("CONNECT %d %s" % (number, parts[1]))
        if number <= server.refuse:
            emit("REFUSED %d" % number)
            stream.sendall(b"HTTP/1.1 502 Bad Gateway\r\n\r\n")
            return
        stream.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        silent = number <= server.silent
        while True:
            lines = reader.head()
            if lines is None:
                break
            length = header(lines, "content-length")
            body = reader.body(int(length) if length.isdigit() else 0)
            if lines[0] == "POST cmd=noop HTTP/1.1":
                emit("NOOP %d %s" % (number, header(lines, "host")))
            else:
                emit("RELAYED %d %s %d" % (number, lines[0], len(body)))
            if silent:
                emit("SILENT %d" % number)
                continue
            stream.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
        emit("CLOSED %d" % number)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--refuse", type=int, default=0)
    parser.add_argument("--silent", type=int, default=0)
    args = parser.parse_args()

    def setup(server):
        server.lock = threading.Lock()
        server.count = 0
        server.refuse = args.refuse
        server.silent = args.silent

    serve(Handler, args.port, setup)


if __name__ == "__main__":
    main()
