"""What the test servers of the maker's services share (dispatch.py, phonenumber.py, statistics.py).

Each starts and ends as peerlib says, and prints one line per event on standard output. Every request it receives
is written whole, head and body as they arrived, to LOG/NNNN.req before the answer goes out; it closes the
connection after each answer, as the program's own client asks.

Scripted answers (JSON): {"answers": [answer, ...]}, used in turn (the last one repeats). An answer is an
object:
  status            the status code (200)
  pairs             [[name, value], ...]: the body as the maker's name/value pairs, each a 16-bit big-endian
                    byte count and UTF-8 bytes
  headers           [[name, value], ...] in order
  drop              the connection is closed without an answer
"""

import argparse
import json
import os
import socketserver
import threading

import standinpath  # noqa: F401 (the shared modules below)
from makerforms import name_value_bytes, send_answer
from peerlib import read_message, serve as serve_on


def send_scripted(stream, answer):
    """Sends one scripted answer (see the module's notes)."""
    if answer.get("drop"):
        return
    send_answer(stream, answer.get("status", 200), answer.get("headers", []),
                name_value_bytes(answer.get("pairs", [])))


class Journal:
    """Numbers the requests, logs each and hands out the scripted answers in turn."""

    def __init__(self, log, script_file=None):
        self.log = log
        self.lock = threading.Lock()
        self.count = 0
        self.answers = [{"status": 200}]
        if script_file:
            with open(script_file, encoding="utf-8") as source:
                self.answers = json.load(source).get("answers") or self.answers

    def record(self, raw):
        """Logs a request; its number and its scripted answer."""
        with self.lock:
            self.count += 1
            number = self.count
        with open(os.path.join(self.log, "%04d.req" % number), "wb") as out:
            out.write(raw)
        return number, dict(self.answers[min(number - 1, len(self.answers) - 1)])


def run(handle, add_arguments=None):
    """Reads --script and --log (and what add_arguments(parser) adds), then logs every request until the test
    ends and hands it on as handle(args, number, scripted answer, stream, request line, body)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--script")
    parser.add_argument("--log", required=True)
    if add_arguments:
        add_arguments(parser)
    args = parser.parse_args()
    journal = Journal(args.log, args.script)

    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            try:
                request = read_message(self.request)
                if request is not None:
                    head, lines, _, body = request
                    number, answer = journal.record(head + body)
                    handle(args, number, answer, self.request, lines[0], body)
            except OSError:
                pass

    serve_on(Handler, 0, lambda server: None)
