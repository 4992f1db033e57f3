"""A carrier's WAP gateway: a forward proxy that also answers CONNECT and relays (the stand-in gateway, and the
test servers' gateway.py).

- "CONNECT host:port": answers the server's connect head ("HTTP/1.1 200 Connection established") and relays
  bytes both ways to that port (or, with the server's connect answer set, sends that instead and closes).
- An absolute-form request ("GET http://host:port/path HTTP/1.1"): sent on to that port in origin form, the
  answer relayed back until the origin closes.
Host names are reached through the server's names ("name" or "name:port" to an address or "address:port"); any
other name as it stands.
"""

import socket
import socketserver
import threading

MAX_HEAD = 1 << 20
CONNECTED = "HTTP/1.1 200 Connection established\r\n\r\n"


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


def setup(server, names=None, connect_answer=None, connect_head=CONNECTED):
    """Gives a server of Relay connections its names and CONNECT answers."""
    server.names = dict(names or {})
    server.connect_answer = connect_answer
    server.connect_head = connect_head


class Relay(socketserver.BaseRequestHandler):
    """One client connection: its request head is read, noted (note(head, target), nothing by default) and
    relayed."""

    def note(self, head, target):
        pass

    def handle(self):
        try:
            self.relay()
        except OSError:
            pass

    def relay(self):
        client = self.request
        head, rest = read_head(client)
        if head is None:
            return
        request_line = head.split(b"\r\n", 1)[0].decode("latin-1")
        method, target, version = (request_line.split(" ") + ["", "", ""])[:3]
        self.note(head, target)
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
