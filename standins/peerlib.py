"""What the stand-ins and the test servers share: their servers on 127.0.0.1, the requests they read, their output
lines, and a test server's end with its test."""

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


MAX_HEAD = 1 << 16
MAX_BODY = 1 << 24


def read_message(stream):
    """(head bytes with the blank line after them, head lines, headers by lower-case name, the body of its
    Content-Length) of one request; None when the client sent nothing whole or too much."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = stream.recv(65536)
        if not chunk or len(data) > MAX_HEAD:
            return None
        data += chunk
    head, body = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = headers.get("content-length", "0")
    length = int(length) if length.isdigit() else 0
    if length > MAX_BODY:
        return None
    while len(body) < length:
        chunk = stream.recv(65536)
        if not chunk:
            return None
        body += chunk
    return head + b"\r\n\r\n", lines, headers, body


def read_request(stream):
    """(target, headers, body) of one request, as read_message reads it."""
    message = read_message(stream)
    if message is None:
        return None
    _, lines, headers, body = message
    parts = lines[0].split(" ")
    return (parts[1] if len(parts) > 1 else "/"), headers, body


def wait_for_close(stream):
    """Reads and drops what the client sends until it closes the connection."""
    try:
        while stream.recv(65536):
            pass
    except OSError:
        pass


class RequestHandler(socketserver.BaseRequestHandler):
    """A connection that carries one request: serve_request(stream, target, headers, body) once it is read
    whole; a client that sends nothing whole, or goes away meanwhile, is left."""

    def handle(self):
        try:
            request = read_request(self.request)
            if request is not None:
                self.serve_request(self.request, *request)
        except OSError:
            pass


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
