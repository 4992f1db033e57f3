"""What the test servers share: their start on 127.0.0.1, their output lines, and their end with their test."""

import os
import signal
import socketserver
import sys
import threading

OUTPUT_LOCK = threading.Lock()


def emit(line):
    """One line on standard output, whole, at once."""
    with OUTPUT_LOCK:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128


def end_with_parent():
    """Ends the process when the test's end of the pipe closes, so that nothing is left running."""
    sys.stdin.buffer.read()
    os._exit(0)


def serve(handler, port, setup):
    """Listens on 127.0.0.1 (port 0: the system picks one), lets setup(server) fill in the server's state, prints
    "PORT n" and serves until SIGTERM or the end of standard input."""
    server = Server(("127.0.0.1", port), handler)
    setup(server)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    threading.Thread(target=end_with_parent, daemon=True).start()
    emit("PORT %d" % server.server_address[1])
    server.serve_forever()
