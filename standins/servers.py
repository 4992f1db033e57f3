"""The stand-ins of the maker's servers: small servers at the loopback addresses of the device profile that answer
the program as the maker's servers do, through the program's own paths.

- The proxy and the dispatch servers ([servers] proxy= and dispatch=): a proxy-server assignment ("<assign .../>")
  gets the proxy server ("assign" = "host,port") and the update server's address ("UPD_SVR_URL", when the
  profile names one). A proxy page request gets a server page whose header asks the program to fetch the page
  itself ("directwap" = "true"; the request comes back on the direct road) and to show nothing meanwhile
  ("hidden" = "1"); a request without an address (a server command) gets an empty page that is not shown.
  A request that carries the content-item exchange gets its answer with the page (contentitems.py).
  Each answers both, as the first dispatch server is also the proxy server of last resort.
- The portal ([servers] portal=): the maker's WAP portal page.
- The update server ([servers] update=): a well-formed update query learns that there is no update.
- The statistics server ([servers] stats=): a body that the profile's scrambling values ([statistics] key= and
  check=) unscramble to a well-formed sync text is taken; it is not started without valid values.
- The search server ([servers] search=): "/s" without words is a page with a search form; with words ("q") it
  sends them on to the web search address of [search] web=, the words after it.
- The carrier's WAP gateways ([gateway] address= and cdma_address=, on port=): the relay of relay.py.
A request of another form gets 400. Only addresses in 127.0.0.0/8 get a stand-in, so a profile that names other
hosts gets none for them.
"""

import ipaddress
import socketserver
import sys
import threading
import urllib.parse
from html import escape

import contentitems
import makerforms
import proxybody
import relay
from deviceprofile import parse_host_port
from peerlib import Server, read_message
from serverpage import ServerPage

PAGE_BODY_START = b"\x04\x00\x0f\x01"
URL_TAG = 0x41
MOBILE_TYPE = "application/vnd.wap.xhtml+xml; charset=utf-8"


def mobile_page(title, body):
    """An XHTML Mobile page, as UTF-8 bytes."""
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<!DOCTYPE html PUBLIC "-//WAPFORUM//DTD XHTML Mobile 1.0//EN" '
            '"http://www.wapforum.org/DTD/xhtml-mobile10.dtd">\n'
            '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>%s</title></head><body>%s</body></html>\n'
            % (escape(title), body)).encode("utf-8")


class Service(socketserver.BaseRequestHandler):
    """One connection, one request: answer(request line, headers, body) once it is read whole."""

    def handle(self):
        try:
            message = read_message(self.request)
            if message is not None:
                _, lines, headers, body = message
                self.answer(lines[0], headers, body)
        except OSError:
            pass

    def send(self, status, headers=(), body=b""):
        makerforms.send_answer(self.request, status, headers, body)


class MakerServer(Service):
    """The proxy server and the dispatch servers."""

    def answer(self, request_line, headers, body):
        if body.startswith(b"<assign"):
            return self.assign(request_line, body)
        if request_line.startswith("POST / ") and body.startswith(PAGE_BODY_START):
            return self.page(body)
        self.send(400)

    def assign(self, request_line, body):
        if makerforms.assign_refusal(request_line, body):
            return self.send(400)
        profile = self.server.profile
        pairs = []
        proxy = profile.host_port("servers", "proxy")
        if proxy:
            pairs.append(("assign", "%s,%d" % proxy))
        update = profile.host_port("servers", "update")
        if update:
            pairs.append(("UPD_SVR_URL", "http://%s:%d/" % update))
        self.send(200, body=makerforms.name_value_bytes(pairs))

    def page(self, body):
        try:
            fields = proxybody.read_body(body)
        except proxybody.BodyError:
            return self.send(400)
        url = next((value for tag, value in fields if tag == URL_TAG), "")
        page = ServerPage(header=[("directwap", "true"), ("hidden", "1")] if url else [("hidden", "1")])
        contentitems.answer(fields, self.server.profile, page)
        self.send(200, body=page.end().answer())


class Portal(Service):
    def answer(self, request_line, headers, body):
        method, target = makerforms.split_request_line(request_line)
        if method != "GET" or target != "/":
            return self.send(404 if method == "GET" else 400)
        search = self.server.profile.host_port("servers", "search")
        link = '<p><a href="http://%s:%d/s">Поиск</a></p>' % search if search else ""
        self.send(200, [("Content-Type", MOBILE_TYPE)], mobile_page("TOVIX", "<p>Портал TOVIX</p>" + link))


class Update(Service):
    def answer(self, request_line, headers, body):
        try:
            makerforms.read_update_query(request_line, body)
        except ValueError:
            return self.send(400)
        self.send(200, body=makerforms.name_value_bytes([("UPD_RST", "0")]))


class Statistics(Service):
    def answer(self, request_line, headers, body):
        key, constants = self.server.scramble
        try:
            makerforms.read_sync(request_line, body, key, constants)
        except ValueError:
            return self.send(400)
        self.send(200)


SEARCH_FORM = ('<form action="/s" method="get"><p><input type="text" name="q" value="" /> '
               '<input type="submit" value="Найти" /></p></form>')


class Search(Service):
    def answer(self, request_line, headers, body):
        method, target = makerforms.split_request_line(request_line)
        address = urllib.parse.urlsplit(target)
        if method != "GET" or address.path != "/s":
            return self.send(404 if method == "GET" else 400)
        words = urllib.parse.parse_qs(address.query).get("q", [""])[0].strip()
        if not words:
            return self.send(200, [("Content-Type", MOBILE_TYPE)], mobile_page("Поиск", SEARCH_FORM))
        web = self.server.profile.get("search", "web")
        if not web:
            return self.send(404)
        self.send(302, [("Location", web + urllib.parse.quote_plus(words))])


def is_loopback(host):
    try:
        return ipaddress.IPv4Address(host) in ipaddress.IPv4Network("127.0.0.0/8")
    except ValueError:
        return False


def scramble_values(profile):
    """(key, check constants) of the profile's [statistics], or None when either is missing or malformed."""
    try:
        key = bytes.fromhex(profile.get("statistics", "key"))
        constants = [int(part, 16) for part in profile.get_list("statistics", "check")]
    except ValueError:
        return None
    if len(key) != 8 or len(constants) != 2 or any(not 0 <= value < 256 for value in constants):
        return None
    return key, constants


def wanted(profile):
    """(handler, (host, port)) of each stand-in the profile asks for: its loopback addresses, each once."""
    servers = [(MakerServer, profile.host_port("servers", "proxy"))]
    servers += [(MakerServer, parse_host_port(item)) for item in profile.get_list("servers", "dispatch")]
    servers += [(Portal, profile.host_port("servers", "portal")), (Update, profile.host_port("servers", "update")),
                (Search, profile.host_port("servers", "search"))]
    if scramble_values(profile):
        servers.append((Statistics, profile.host_port("servers", "stats")))
    port = profile.get("gateway", "port", "80")
    for key in ("address", "cdma_address"):
        servers.append((relay.Relay, parse_host_port("%s:%s" % (profile.get("gateway", key), port))))
    taken = set()
    chosen = []
    for handler, address in servers:
        if address and is_loopback(address[0]) and address not in taken:
            taken.add(address)
            chosen.append((handler, address))
    return chosen


def bind(profile):
    """The stand-ins the profile asks for, listening but not serving yet (their connections wait). An address
    that is taken already (another run's stand-ins, say) is said on standard error and left."""
    if profile.host_port("servers", "stats") and not scramble_values(profile):
        complain("no statistics server: the profile's [statistics] key= and check= are not valid")
    bound = []
    for handler, address in wanted(profile):
        try:
            server = Server(address, handler)
        except OSError as error:
            complain("%s:%d cannot be served (%s)" % (address + (error.strerror,)))
            continue
        server.profile = profile
        server.scramble = scramble_values(profile)
        if handler is relay.Relay:
            relay.setup(server)
        bound.append(server)
    return bound


def serve(bound):
    """Serves the stand-ins that bind() made, each on threads of its own until the process ends."""
    for server in bound:
        threading.Thread(target=server.serve_forever, daemon=True).start()


def start(profile):
    serve(bind(profile))


def complain(text):
    sys.stderr.write("standins: %s\n" % text)
    sys.stderr.flush()
