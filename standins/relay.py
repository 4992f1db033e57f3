"""A carrier's WAP gateway: a forward proxy that also answers CONNECT and relays (the stand-in gateway, and the
test servers' gateway.py).

- "CONNECT host:port": answers the server's connect head ("HTTP/1.1 200 Connection established") and relays
  bytes both ways to that port (or, with the server's connect answer set, sends that instead and closes).
- An absolute-form request ("GET http://host:port/path HTTP/1.1"): sent on to that port in origin form, the
  answer relayed back until the origin closes. A request of another form is no proxy request: 400.
Host names are reached through the server's names ("name" or "name:port" to an address or "address:port"); any
other name as it stands. While the loopback guard is on (TOVIX_OUTSIDE_CONNECTS names its record, as in the
tests' runs), a destination outside 127.0.0.0/8 is refused (403) and recorded there as "relay ADDRESS:PORT".
"""

import ipaddress
import os
import re
import socket
import socketserver
import threading

MAX_HEAD = 1 << 20
CONNECTED = "HTTP/1.1 200 Connection established\r\n\r\n"
GUARD_RECORD = "TOVIX_OUTSIDE_CONNECTS"
ABSOLUTE_FORM = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*://")


class Refused(Exception):
    """A destination that the loopback guard keeps the relay from."""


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


def check_destination(host, port):
    """Raises Refused for a destination outside the loopback while the guard is on, after recording it; a name
    is looked up (through the guard, which refuses and records a name that does not map to the loopback)."""
    record = os.environ.get(GUARD_RECORD)
    if not record:
        return
    for address in {info[4][0] for info in socket.getaddrinfo(host.strip("[]"), port, type=socket.SOCK_STREAM)}:
        if not ipaddress.ip_address(address.split("%", 1)[0]).is_loopback:
            with open(record, "a") as log:
                log.write("relay %s:%d\n" % (address, port))
            raise Refused()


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
        elif ABSOLUTE_FORM.match(target):
            self.forward(client, head, method, target, version, rest)
        else:
            client.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")

    def connect(self, host, port):
        mapped = self.server.names.get("%s:%d" % (host, port))
        if mapped:
            host, _, port = mapped.rpartition(":")
            port = int(port)
        else:
            host = self.server.names.get(host, host)
        check_destination(host, port)
        return socket.create_connection((host.strip("[]"), port), timeout=30)

    def reach(self, client, host, port, failure):
        """A connection to the destination, or None with the client answered."""
        try:
            return self.connect(host, port)
        except Refused:
            client.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
        except OSError:
            client.sendall(failure)
        return None

    def tunnel(self, client, target, rest):
        if self.server.connect_answer is not None:
            client.sendall(self.server.connect_answer.encode("latin-1"))
            return
        host, port = split_host_port(target, 443)
        origin = self.reach(client, host, port, b"HTTP/1.1 502 Bad Gateway\r\n\r\n")
        if origin is None:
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
        origin = self.reach(client, host, port, b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
        if origin is None:
            return
        origin.settimeout(None)
        origin.sendall(b"\r\n".join(lines) + rest)
        up = threading.Thread(target=pump, args=(client, origin), daemon=True)
        up.start()
        pump(origin, client)
        origin.close()
