"""The stand-ins' answers (standins/servers.py) to requests of the program's own forms: the request writer's
golden bodies (the content-item exchange among them), statistics and update queries as the program writes
them, and the gateway's relay; and the device profile's old carrier gateways, which give way to the
stand-in's. Run under the loopback guard (LD_PRELOAD, as ctest runs it), the relay is also tried with
destinations outside, which the guard's record must show it refused."""

import fcntl
import http.client
import http.server
import os
import socket
import stat
import struct
import sys
import tempfile
import threading
import unittest

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
sys.path.insert(0, os.path.join(TREE, "standins"))

import deviceprofile  # noqa: E402
import makerforms  # noqa: E402
import servers  # noqa: E402
from serverpage import utf  # noqa: E402

GOLDEN = os.path.join(TREE, "tests", "pageload", "road", "golden")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def profile_text(ports):
    return ("[servers]\nproxy=127.0.0.1:%(proxy)d\ndispatch=127.0.0.1:%(dispatch)d\nupdate=127.0.0.1:%(update)d\n"
            "stats=127.0.0.1:%(stats)d\nsearch=127.0.0.1:%(search)d\n[statistics]\nkey=3a915ce207b46df8\n"
            "check=5a,c3\n[gateway]\naddress=127.0.0.1\ncdma_address=127.0.0.1\nport=%(gateway)d\n" % ports)


def scrambled(text, key, constants):
    """A statistics body as the program writes it."""
    folded = 0
    for byte in text:
        folded ^= byte
    return bytes(byte ^ key[i % 8] for i, byte in enumerate(text)) + bytes((folded ^ constants[0],
                                                                            folded ^ constants[1]))


class Reader:
    """The big-endian fields of a server page, read as the program reads them."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, count):
        assert self.at + count <= len(self.data), "cut at %d" % self.at
        self.at += count
        return self.data[self.at - count:self.at]

    def number(self, form):
        return struct.unpack(form, self.take(struct.calcsize(form)))[0]

    def text(self):
        return self.take(self.number(">H")).decode("utf-8")

    def sizes(self):
        """A container's count and its sizes; the sizes."""
        return [self.number(">i") for _ in range(self.number(">h"))]

    def typed(self, read):
        self.number(">h")
        return read()

    def name_version(self):
        assert self.number(">h") == 10000
        self.sizes()
        return self.typed(self.text), self.typed(self.text)


def read_answer(answer):
    """(header pairs, content records) of a server page answer without string records whose blocks are
    content-item blocks and the end: ("versions", [(name, version)]) or ("item", name, version, data) each."""
    reader = Reader(answer)
    pairs = [(reader.text(), reader.text()) for _ in range(reader.number(">i"))]
    assert reader.number(">B") == 0x80
    records = []
    while (code := reader.number(">i")) != -1:
        assert code == 30002, code
        reader.number(">i")
        reader.text()
        kind = reader.number(">h")
        if kind == 20000:
            records.append(("versions", [reader.name_version() for _ in reader.sizes()]))
        else:
            assert kind == 0x2712, kind
            length = reader.sizes()[-1]
            records.append(("item",) + reader.name_version() + (reader.take(length),))
    assert reader.at == len(answer)
    return pairs, records


def header_pairs(answer):
    """The header pairs of a server page answer that has no string records and only the end block."""
    pairs, records = read_answer(answer)
    assert records == [], records
    return pairs


def link_entries(data):
    """(first text, second text, image) of each entry of a link list."""
    reader = Reader(data)
    assert reader.number(">h") == 20001
    entries = []
    for _ in reader.sizes():
        reader.number(">h")
        reader.sizes()
        second, first = reader.typed(reader.text), reader.typed(reader.text)
        entries.append((first, second, reader.typed(lambda: reader.take(reader.number(">i")))))
    assert reader.at == len(data)
    return entries


def golden_body(name, asked=None):
    """A golden request body; the update's, its "cd_req" text replaced when asked."""
    with open(os.path.join(GOLDEN, name), "rb") as source:
        body = source.read()
    return body.replace(utf("sl_side_bar:;"), utf(asked)) if asked is not None else body


def read_text(path):
    """The file's text; empty when there is none."""
    if not os.path.exists(path):
        return ""
    with open(path) as source:
        return source.read()


def guard_preloaded():
    return "loopback_guard" in os.environ.get("LD_PRELOAD", "")


class Origin(http.server.BaseHTTPRequestHandler):
    """An origin server's page; the paths it was asked for are kept."""
    paths = []

    def do_GET(self):
        Origin.paths.append(self.path)
        body = b"origin page"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class StandIns(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ports = {name: free_port() for name in ("proxy", "dispatch", "update", "stats", "search", "gateway")}
        cls.profile = deviceprofile.Profile(profile_text(cls.ports))
        servers.start(cls.profile)
        cls.origin = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Origin)
        threading.Thread(target=cls.origin.serve_forever, daemon=True).start()
        cls.page = "http://127.0.0.1:%d/page" % cls.origin.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.origin.shutdown()
        cls.origin.server_close()

    def post(self, server, target, body):
        connection = http.client.HTTPConnection("127.0.0.1", self.ports[server], timeout=10)
        connection.request("POST", target, body)
        answer = connection.getresponse()
        return answer.status, answer.read()

    def test_a_page_request_is_handed_back_to_the_direct_road_and_a_server_command_shows_nothing(self):
        with open(os.path.join(GOLDEN, "request-get.bin"), "rb") as source:
            page = source.read()
        command = page.replace(b"\x41" + utf("http://127.0.0.1/page"), b"")
        for server in ("proxy", "dispatch"):
            status, answer = self.post(server, "/", page)
            self.assertEqual((status, header_pairs(answer)), (200, [("directwap", "true"), ("hidden", "1")]))
            status, answer = self.post(server, "/", command)
            self.assertEqual((status, header_pairs(answer)), (200, [("hidden", "1")]))
        self.assertEqual(self.post("proxy", "/", page[:-3])[0], 400)

    def test_an_assignment_names_the_proxy_and_the_update_server(self):
        status, answer = self.post("dispatch", "/", b'<assign last_server="" reassign="false" newserver="0"/>')
        self.assertEqual(status, 200)
        self.assertEqual(answer, makerforms.name_value_bytes(
            [("assign", "127.0.0.1,%d" % self.ports["proxy"]),
             ("UPD_SVR_URL", "http://127.0.0.1:%d/" % self.ports["update"])]))
        self.assertEqual(self.post("dispatch", "/", b'<assign sn="<"/>')[0], 400)

    def test_an_update_query_learns_there_is_no_update(self):
        names = makerforms.UPDATE_NAMES
        query = "<req_update" + "".join(' %s="%s"' % (name, "Mozilla%2f4.0") for name in names) + "/>"
        status, answer = self.post("update", "/", query.encode())
        self.assertEqual((status, answer), (200, makerforms.name_value_bytes([("UPD_RST", "0")])))
        self.assertEqual(self.post("update", "/", query.replace(' SN=', ' sn=').encode())[0], 400)

    def test_statistics_take_only_a_body_their_values_unscramble_to_a_sync_text(self):
        key, constants = bytes.fromhex("3a915ce207b46df8"), (0x5A, 0xC3)
        text = b"|20261224193000|<sync m_ver=\"6\"><f><nv><n>127.0.0.1</n><v>3</v></nv></f><as></as></sync>"
        self.assertEqual(self.post("stats", "/?dataver=m8", scrambled(text, key, constants))[0], 200)
        self.assertEqual(self.post("stats", "/?dataver=m8", scrambled(text, key, (0x5A, 0xC4)))[0], 400)
        self.assertEqual(self.post("stats", "/?dataver=m8", scrambled(text[:-1], key, constants))[0], 400)

    def test_the_content_item_exchange_names_the_versions_and_then_gives_the_items_asked_for(self):
        status, answer = self.post("proxy", "/", golden_body("request-query.bin"))
        pairs, records = read_answer(answer)
        self.assertEqual((status, pairs), (200, [("directwap", "true"), ("hidden", "1")]))
        self.assertEqual([(kind, [name for name, _ in versions]) for kind, versions in records],
                         [("versions", ["sl_start_search"])])
        version = records[0][1][0][1]
        cases = [
            ("an item the device lacks", "sl_start_search:;", ["sl_start_search"]),
            ("an item of another version", "sl_side_bar:;sl_start_search:0;", ["sl_start_search"]),
            ("the item the device has", "sl_start_search:%s;" % version, []),
            ("an item the server lacks", "sl_side_bar:;", []),
        ]
        for name, asked, given in cases:
            with self.subTest(name):
                status, answer = self.post("dispatch", "/", golden_body("request-update.bin", asked))
                records = read_answer(answer)[1]
                self.assertEqual((status, [record[1] for record in records]), (200, given))
        item = read_answer(self.post("proxy", "/", golden_body("request-update.bin", "sl_start_search:;"))[1])[1][0]
        self.assertEqual(item[2], version)
        [(pattern, engine, icon)] = link_entries(item[3])
        self.assertEqual(pattern, "http://127.0.0.1:%d/s?e=g&ua=tovix&q=%%s" % self.ports["search"])
        self.assertEqual(engine, "Поиск в интернете")
        self.assertTrue(icon.startswith(b"\x89PNG"))

    def test_only_loopback_addresses_get_stand_ins(self):
        profile = deviceprofile.Profile("[servers]\nproxy=maker.example:80\nportal=10.0.0.1:80\n"
                                        "update=127.0.0.2:8003\n[gateway]\naddress=10.0.0.172\nport=80\n")
        self.assertEqual([address for _, address in servers.wanted(profile)], [("127.0.0.2", 8003)])


    def relayed(self, request_line):
        """The status line the gateway answers the request with; a relayed answer's body after a bar."""
        with socket.create_connection(("127.0.0.1", self.ports["gateway"]), timeout=10) as stream:
            stream.sendall(request_line.encode() + b"\r\nHost: x\r\nConnection: close\r\n\r\n")
            answer = b""
            while chunk := stream.recv(65536):
                answer += chunk
        head, _, body = answer.partition(b"\r\n\r\n")
        return head.split(b"\r\n")[0].decode() + ("|" + body.decode() if body else "")

    def test_the_gateway_relays_requests_in_absolute_form_only(self):
        Origin.paths.clear()
        self.assertEqual(self.relayed("GET %s HTTP/1.1" % self.page), "HTTP/1.0 200 OK|origin page")
        self.assertEqual(self.relayed("GET /%s HTTP/1.1" % self.page), "HTTP/1.1 400 Bad Request")
        self.assertEqual(Origin.paths, ["/page"])

    @unittest.skipUnless(guard_preloaded(), "the destinations outside are tried under the loopback guard only")
    def test_under_the_guard_the_gateway_refuses_destinations_outside_and_records_them(self):
        cases = [
            ("an address", "GET http://10.1.2.3/x HTTP/1.1", "HTTP/1.1 403 Forbidden", "relay 10.1.2.3:80"),
            ("a tunnel", "CONNECT 203.0.113.7:443 HTTP/1.1", "HTTP/1.1 403 Forbidden", "relay 203.0.113.7:443"),
            ("an IPv6 address", "GET http://[2001:db8::1]:8080/ HTTP/1.1", "HTTP/1.1 403 Forbidden",
             "relay 2001:db8::1:8080"),
            ("a name, never looked up", "GET http://outside.invalid/ HTTP/1.1", "HTTP/1.1 502 Bad Gateway",
             "getaddrinfo outside.invalid"),
            ("the loopback", "GET %s HTTP/1.1" % self.page, "HTTP/1.0 200 OK|origin page", None),
        ]
        for name, request_line, status, recorded in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                record = os.path.join(folder, "outside.log")
                os.environ["TOVIX_OUTSIDE_CONNECTS"] = record
                try:
                    self.assertEqual(self.relayed(request_line), status)
                finally:
                    del os.environ["TOVIX_OUTSIDE_CONNECTS"]
                self.assertEqual(read_text(record), recorded + "\n" if recorded else "")


GATEWAY = "[gateway]\naddress=%s\ncdma_address=%s\nport=%s\n"


class DeviceProfile(unittest.TestCase):
    def test_the_old_carrier_gateways_give_way_to_the_stand_ins_and_a_changed_one_stays(self):
        cases = [
            ("both old, on their port", ("10.0.0.172", "10.0.0.200", "80"), ("127.0.0.1", "127.0.0.1", "18008")),
            ("both old, on another port", ("10.0.0.172", "10.0.0.200", "8080"),
             ("127.0.0.1", "127.0.0.1", "8080")),
            ("one changed", ("10.9.9.9", "10.0.0.200", "80"), ("10.9.9.9", "127.0.0.1", "80")),
            ("both changed", ("10.9.9.9", "10.9.9.8", "80"), None),
            ("the stand-in's already", ("127.0.0.1", "127.0.0.1", "18008"), None),
        ]
        for name, before, after in cases:
            with self.subTest(name):
                text = "[device]\naddress=10.0.0.172\n" + GATEWAY % before + "[cdma]\nwap_user=u\n"
                expected = "[device]\naddress=10.0.0.172\n" + GATEWAY % after + "[cdma]\nwap_user=u\n" if after \
                    else None
                self.assertEqual(deviceprofile.with_stand_in_gateways(text), expected)

    def test_the_device_profile_is_rewritten_whole_and_keeps_its_mode(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "profile.ini")
            with open(path, "w") as profile:
                profile.write("; kept\n" + GATEWAY % ("10.0.0.172", "10.0.0.200", "80"))
            os.chmod(path, 0o600)
            deviceprofile.take_stand_in_gateways(folder)
            self.assertEqual(read_text(path), "; kept\n" + GATEWAY % ("127.0.0.1", "127.0.0.1", "18008"))
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
            self.assertFalse(os.path.exists(path + ".tmp"))

    def test_a_running_program_is_told_by_its_instance_lock(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertFalse(deviceprofile.instance_running(folder))
            os.mkdir(os.path.join(folder, "locks"))
            with open(os.path.join(folder, "locks", "TOVIX"), "w") as lock:
                self.assertFalse(deviceprofile.instance_running(folder))
                fcntl.flock(lock, fcntl.LOCK_EX)
                self.assertTrue(deviceprofile.instance_running(folder))


if __name__ == "__main__":
    unittest.main()
