#!/usr/bin/env python3
"""The carrier's WAP gateway for the HTTP client tests: the stand-ins' relay (standins/relay.py), a forward
proxy that also answers CONNECT.

It listens on 127.0.0.1 (port 0: the system picks one), prints "PORT n" and one "REQUEST n target" line per
request on standard output, and ends when standard input closes or on SIGTERM. Every request head it receives is
written to LOG/NNNN.req before it acts on it. Host names are reached through --map name=address, or one port of
a name through --map name:port=address:port; --connect-answer TEXT is sent instead of a tunnel and
--connect-head TEXT begins one.
"""

import argparse
import os
import threading

import standinpath  # noqa: F401 (the shared modules below)
import relay
from peerlib import emit, serve


class Handler(relay.Relay):
    def note(self, head, target):
        server = self.server
        with server.lock:
            server.count += 1
            number = server.count
        with open(os.path.join(server.log, "%04d.req" % number), "wb") as log:
            log.write(head)
        emit("REQUEST %d %s" % (number, target))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--map", action="append", default=[])
    parser.add_argument("--connect-answer")
    parser.add_argument("--connect-head", default=relay.CONNECTED)
    args = parser.parse_args()

    def setup(server):
        relay.setup(server, dict(item.split("=", 1) for item in args.map), args.connect_answer, args.connect_head)
        server.log = args.log
        server.lock = threading.Lock()
        server.count = 0

    serve(Handler, args.port, setup)


if __name__ == "__main__":
    main()
