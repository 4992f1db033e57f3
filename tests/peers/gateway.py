#!/usr/bin/env python3
"""The carrier's WAP gateway for the HTTP client tests: a forward proxy that also answers CONNECT and relays.

It listens on 127.0.0.1 (port 0: the system picks one), prints "PORT n" and one "REQUEST n target" line per
request on standard output, and ends when standard input closes or on SIGTERM. Every request head it receives is
written to LOG/NNNN.req before it acts on it.

- "CONNECT host:port": answers "HTTP/1.1 200 Connection established" (or the head --connect-head TEXT gives)
  and relays bytes both ways to that port (or, with --connect-answer TEXT, sends TEXT instead and closes).
- An absolute-form request ("GET http://host:port/path HTTP/1.1"): sent on to that port in origin form, the
  answer relayed back until the origin closes.
Host names are reached through --map name=address, or one port of a name through --map name:port=address:port
(any other name as it stands).
"""

import argparse
import os
import socket
import socketserver
import threading

from peerlib import emit, serve

MAX_HEAD = 1 << 20



def split_host_port(text, default_port):
    host, _, port = text.rpartition(":")
    if not host or not port.isdigit():
        return text, default_port
    return host, int(port)


def pump(source, target):
    try:
        while True:
            chunk = source.recv(65536)
            if not chunk:
                break
            target.sendall(chunk)
    except OSError:
        pass
    for stream in (source, target):
        try:
            stream.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def read_head(stream):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = stream.recv(65536)
        if not chunk:
            return None, b""
        data += chunk
        if len(data) > MAX_HEAD:
            return None, b""
    head, rest = data.split(b"\r\n\r\n", 1)
    return head + b"\r\n\r\n", rest


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        client = self.request
        head, rest = read_head(client)
        if head is None:
            return
        server = self.server
        with server.lock:
            server.count += 1
            number = server.count
        with open(os.path.join(server.log, "%04d.req" % number), "wb") as log:
            log.write(head)
        request_line = head.split(b"\r\n", 1)[0].decode("latin-1")
        method, target, version = (request_line.split(" ") + ["", "", ""])[:3]
        emit("REQUEST %d %s" % (number, target))
        if method == "CONNECT":
            self.tunnel(client, target, rest)
        elif "://" in target:
            self.forward(client, head, method, target, version, rest)

    def connect(self, host, port):
        mapped = self.server.names.get("%s:%d" % (host, port))
        if mapped:
            address, _, port = mapped.rpartition(":")
            return socket.create_connection((address, int(port)), timeout=30)
        return socket.create_connection((self.server.names.get(host, host), port), timeout=30)

    def tunnel(self, client, target, rest):
        if self.server.connect_answer is not None:
            client.sendall(self.server.connect_answer.encode("latin-1"))
            return
        host, port = split_host_port(target, 443)
        try:
            origin = self.connect(host, port)
        except OSError:
            client.sendall(b"HTTP/1.1 502 Bad Gateway\r\n\r\n")
            return
        origin.settimeout(None)
        client.sendall(self.server.connect_head.encode("latin-1"))
        if rest:
            origin.sendall(rest)
        back = threading.Thread(target=pump, args=(origin, client), daemon=True)
        back.start()
        pump(client, origin)
        back.join()
        origin.close()

    def forward(self, client, head, method, target, version, rest):
        after = target.split("://", 1)[1]
        slash = after.find("/")
        authority, path = (after[:slash], after[slash:]) if slash >= 0 else (after, "/")
        host, port = split_host_port(authority, 80)
        lines = head.split(b"\r\n")
        lines[0] = ("%s %s %s" % (method, path, version)).encode("latin-1")
        try:
            origin = self.connect(host, port)
        except OSError:
            client.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        origin.settimeout(None)
        origin.sendall(b"\r\n".join(lines) + rest)
        up = threading.Thread(target=pump, args=(client, origin), daemon=True)
        up.start()
        pump(origin, client)
        origin.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--map", action="append", default=[])
    parser.add_argument("--connect-answer")
    parser.add_argument("--connect-head", default="HTTP/1.1 200 Connection established\r\n\r\n")
    args = parser.parse_args()
    def setup(server):
        server.log = args.log
        server.lock = threading.Lock()
        server.count = 0
        server.names = dict(item.split("=", 1) for item in args.map)
        server.connect_answer = args.connect_answer
        server.connect_head = args.connect_head

    serve(Handler, args.port, setup)


if __name__ == "__main__":
    main()
