"""The forms of the maker's service requests and answers, as its servers read and write them (the stand-ins and
the test servers share them).

- Answers of name/value pairs: each text a 16-bit big-endian byte count and its UTF-8 bytes.
- The proxy-server assignment: a POST to "/" whose body is one "<assign .../>" element of attributes
  name="value" (values escaped for HTML: no raw '"', '<', '>' or lone '&').
- The update query: a POST to "/" whose body is one element "<req_update NAME="VALUE" .../>" with the query's
  attributes in their order, every value percent-encoded (only A-Z a-z 0-9 . - _ * stand as they are, every other
  byte of the value's UTF-8 form is "%xx" with lower-case hex digits).
- The statistics: a POST to "/?dataver=m8" whose body is the scrambled sync text followed by its two check bytes
  (byte i of the text XOR key[i mod 8]; each check byte the XOR of all the text's bytes, XOR one constant); the
  text is "sn|YYYYMMDDhhmmss|" and one well-formed <sync> element holding <f> and <as>, each a list of
  <nv><n>name</n><v>count</v></nv>.
"""

import re
import struct
import urllib.parse
import xml.etree.ElementTree as ElementTree


def name_value_bytes(pairs):
    """The maker's name/value form: each text a 16-bit big-endian byte count and its UTF-8 bytes."""
    out = b""
    for name, value in pairs:
        for text in (name, value):
            encoded = text.encode("utf-8")
            out += struct.pack(">H", len(encoded)) + encoded
    return out


def send_answer(stream, status, headers=(), body=b""):
    """One answer, after which the connection closes (as the program's own client asks)."""
    head = "HTTP/1.1 %d Status\r\n" % status
    head += "".join("%s: %s\r\n" % (name, value) for name, value in headers)
    head += "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
    stream.sendall(head.encode("utf-8") + body)


def split_request_line(request_line):
    """(method, target) of a request line."""
    return tuple((request_line.split(" ") + ["", ""])[:2])


ASSIGN_ATTRIBUTE = r' [A-Za-z_][A-Za-z0-9_]*="(?:[^"<>&]|&(?:[a-z]+|#[0-9]+);)*"'
ASSIGN = re.compile(r"<assign(?:%s)*/>" % ASSIGN_ATTRIBUTE)


def assign_refusal(request_line, body):
    """Why an assignment request is refused, or None when it is well formed."""
    if split_request_line(request_line) != ("POST", "/"):
        return "request line " + request_line
    if not ASSIGN.fullmatch(body.decode("utf-8", "replace")):
        return "body"
    return None


UPDATE_NAMES = ["UPD_TYPE", "SN", "IMEI", "BID", "TARGET_PROD", "PFID", "FR", "VER", "BSEQ", "UA", "MISC", "name"]
UPDATE_ENCODED = r'(?:[A-Za-z0-9.\-_*]|%[0-9a-f]{2})*'
UPDATE_ATTRIBUTE = re.compile(r' ([A-Za-z_]+)="(%s)"' % UPDATE_ENCODED)


def read_update_query(request_line, body):
    """The decoded attributes of an update query in order, or raises ValueError with the reason."""
    if split_request_line(request_line) != ("POST", "/"):
        raise ValueError("request line " + request_line)
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError as error:
        raise ValueError(str(error))
    if not text.startswith("<req_update") or not text.endswith("/>"):
        raise ValueError("element")
    inner = text[len("<req_update"):-2]
    pairs = []
    at = 0
    while at < len(inner):
        match = UPDATE_ATTRIBUTE.match(inner, at)
        if not match:
            raise ValueError("attribute at %d" % at)
        try:
            pairs.append((match.group(1), urllib.parse.unquote(match.group(2), errors="strict")))
        except UnicodeDecodeError as error:
            raise ValueError(str(error))
        at = match.end()
    if [name for name, _ in pairs] != UPDATE_NAMES:
        raise ValueError("names " + ",".join(name for name, _ in pairs))
    return pairs


SYNC_PREFIX = re.compile(rb"([^|]*)\|([0-9]{14})\|")


def unscramble_sync(body, key, constants):
    """The sync text of a statistics body, or raises ValueError with the reason."""
    if len(body) < 2:
        raise ValueError("short")
    text = bytes(byte ^ key[i % 8] for i, byte in enumerate(body[:-2]))
    folded = 0
    for byte in text:
        folded ^= byte
    if body[-2] != folded ^ constants[0] or body[-1] != folded ^ constants[1]:
        raise ValueError("check bytes")
    return text


def check_sync_form(text):
    """Raises ValueError with the reason when the sync text is not of its form."""
    prefix = SYNC_PREFIX.match(text)
    if not prefix:
        raise ValueError("prefix")
    try:
        sync = ElementTree.fromstring(text[prefix.end():].decode("utf-8"))
    except (ElementTree.ParseError, UnicodeDecodeError) as error:
        raise ValueError("sync element: %s" % error)
    if sync.tag != "sync" or [child.tag for child in sync] != ["f", "as"]:
        raise ValueError("sync children")
    for group in sync:
        for entry in group:
            if entry.tag != "nv" or [part.tag for part in entry] != ["n", "v"]:
                raise ValueError("entry")
            if not re.fullmatch("[0-9]+", entry[1].text or ""):
                raise ValueError("count")


def read_sync(request_line, body, key, constants):
    """The checked sync text of a statistics request, or raises ValueError with the reason."""
    if split_request_line(request_line) != ("POST", "/?dataver=m8"):
        raise ValueError("request line " + request_line)
    text = unscramble_sync(body, key, constants)
    check_sync_form(text)
    return text
