"""The stand-ins' answers (standins/servers.py) to requests of the program's own forms: the request writer's
golden bodies, and statistics and update queries as the program writes them."""

import http.client
import os
import socket
import struct
import sys
import unittest

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
sys.path.insert(0, os.path.join(TREE, "standins"))

import deviceprofile  # noqa: E402
import makerforms  # noqa: E402
import servers  # noqa: E402
from serverpage import utf  # noqa: E402

GOLDEN = os.path.join(TREE, "tests", "pageload", "golden")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def profile_text(ports):
    return ("[servers]\nproxy=127.0.0.1:%(proxy)d\ndispatch=127.0.0.1:%(dispatch)d\nupdate=127.0.0.1:%(update)d\n"
            "stats=127.0.0.1:%(stats)d\n[statistics]\nkey=3a915ce207b46df8\ncheck=5a,c3\n" % ports)


def scrambled(text, key, constants):
    """A statistics body as the program writes it."""
    folded = 0
    for byte in text:
        folded ^= byte
    return bytes(byte ^ key[i % 8] for i, byte in enumerate(text)) + bytes((folded ^ constants[0],
                                                                            folded ^ constants[1]))


def header_pairs(answer):
    """The header pairs of a server page answer; the rest must be no string records and the end block."""
    count = struct.unpack(">i", answer[:4])[0]
    at, pairs = 4, []
    for _ in range(count):
        texts = []
        for _ in range(2):
            length = struct.unpack(">H", answer[at:at + 2])[0]
            texts.append(answer[at + 2:at + 2 + length].decode("utf-8"))
            at += 2 + length
        pairs.append(tuple(texts))
    assert answer[at:] == b"\x80" + struct.pack(">i", -1), answer[at:]
    return pairs


class StandIns(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ports = {name: free_port() for name in ("proxy", "dispatch", "update", "stats")}
        cls.profile = deviceprofile.Profile(profile_text(cls.ports))
        servers.start(cls.profile)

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

    def test_only_loopback_addresses_get_stand_ins(self):
        profile = deviceprofile.Profile("[servers]\nproxy=maker.example:80\nportal=10.0.0.1:80\n"
                                        "update=127.0.0.2:8003\n[gateway]\naddress=10.0.0.172\nport=80\n")
        self.assertEqual([address for _, address in servers.wanted(profile)], [("127.0.0.2", 8003)])


if __name__ == "__main__":
    unittest.main()
