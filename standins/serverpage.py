"""An encoder of the binary server page format that the proxy servers answer with, for the test servers and the
tests. Every number is big-endian; every text is a 16-bit byte count and that many bytes of modified UTF-8.

An answer is the header pairs, the string records and the blocks; a local page (a content item, a page file)
is the magic 0x0FA6, an i32 version, the header and the blocks. Builders below make element records (text
blocks), control records (control blocks) and the blocks themselves:

    elements = Elements().title("T").text("Hi").paragraph().link("http://x", "A").end()
    page = ServerPage(header=[("pageinfo", "t1")], records=[(0, "http://t/")])
    page.text_block(elements)
    body = page.answer()
"""

import gzip
import struct

# Block codes.
END = -1
TEXT = 1
IMAGE = 2
GZIP_TEXT = 20001
TEXT_NEW_MODE = 20003
GZIP_TEXT_NEW_MODE = 20004
GZIP_CONTROLS = 20008
CONTROLS = 20011
DROPPED_ELEMENTS = 30001
CONTENT_ITEM = 30002
DOWNLOAD = 30004
GZIP_SEQUENCE = 40001

# Content-item records and item data forms.
ITEM_RECORD = 0x2712
UPDATE_LIST = 20000
LINK_LIST = 20001

LOCAL_PAGE_MAGIC = 0x0FA6


def i8(value):
    return struct.pack(">b", value)


def u8(value):
    return struct.pack(">B", value)


def i16(value):
    return struct.pack(">h", value)


def u16(value):
    return struct.pack(">H", value)


def i32(value):
    return struct.pack(">i", value)


def s32(value):
    """An unsigned 32-bit pattern as the signed value that i32 writes."""
    return struct.unpack(">i", struct.pack(">I", value & 0xFFFFFFFF))[0]


def modified_utf8(text):
    """Java's modified UTF-8: NUL as two bytes, characters beyond the BMP as two three-byte surrogates."""
    out = bytearray()
    units = text.encode("utf-16-le")
    for unit in struct.unpack("<%dH" % (len(units) // 2), units):
        if 0 < unit < 0x80:
            out.append(unit)
        elif unit < 0x800:
            out += bytes((0xC0 | unit >> 6, 0x80 | unit & 0x3F))
        else:
            out += bytes((0xE0 | unit >> 12, 0x80 | unit >> 6 & 0x3F, 0x80 | unit & 0x3F))
    return bytes(out)


def utf(text):
    data = modified_utf8(text)
    if len(data) > 0xFFFF:
        raise ValueError("a text holds at most 65535 bytes")
    return u16(len(data)) + data


def packed(upper, lower):
    """x (or width) in the upper 12 bits, y (or height) in the lower 20."""
    return s32(((upper & 0xFFF) << 20) | (lower & 0xFFFFF))


def gzip_member(data):
    """One gzip member (RFC 1952) of the data, without a file name or time, so that its bytes are stable."""
    return gzip.compress(data, compresslevel=9, mtime=0)


class Elements:
    """The element records of a text block. A code opens an element, its negation closes it; a code with
    attributes is sent as code + 60, and the attributes end with the tag -1."""

    def __init__(self):
        self.data = bytearray()

    def bytes(self):
        return bytes(self.data)

    @staticmethod
    def attribute(tag, value):
        if tag < 20:
            values = list(value)
            return i8(tag) + i32(len(values)) + b"".join(i32(v) for v in values)
        if tag <= 39:
            return i8(tag) + i8(value)
        if tag <= 59:
            return i8(tag)
        if tag <= 79:
            return i8(tag) + i32(value)
        if tag <= 84:
            return i8(tag) + utf(value)
        return i8(tag)

    def element(self, code, attributes=None, text=None):
        """One record; attributes is a list of (tag, value) pairs: 20-21 bytes b0-b1, 40-43 flags f0-f3 (value
        ignored), 60-69 integers i0-i9, 80-84 texts s0-s4, 0-19 integer lists."""
        if attributes is None:
            self.data += i8(code)
        else:
            self.data += i8(code + 60)
            for tag, value in attributes:
                self.data += self.attribute(tag, value)
            self.data += i8(-1)
        if text is not None:
            self.data += utf(text)
        return self

    def close(self, code):
        return self.element(-code)

    def raw(self, data):
        self.data += data
        return self

    def text(self, text):
        return self.element(0, text=text)

    def paragraph(self):
        return self.element(1)

    def title(self, text):
        return self.element(2).text(text).close(2)

    def link(self, url, text, anchor=None, target=False):
        attributes = [(80, url)]
        if anchor is not None:
            attributes.append((81, anchor))
        if target:
            attributes.append((40, 1))
        return self.element(4, attributes).text(text).close(4)

    def image(self, url, width, height, key=0, max_age=0, centred=False):
        """An image declared with its 64-bit cache key and max-age; its key is url#width,height."""
        attributes = [(80, url), (60, width), (61, height), (63, max_age), (64, s32(key)), (65, s32(key >> 32))]
        if centred:
            attributes.append((40, 1))
        return self.element(6, attributes)

    def form(self, action, post=True, enctype="", charset=""):
        return self.element(3, [(80, action), (20, 1 if post else 0), (81, enctype), (82, charset)])

    def end_form(self):
        return self.close(3)

    def field(self, kind, name, value="", id="", max_length=0, flags=(), extra=()):
        """A form field of code 12: kind (b1) 0 text, 1 password, 2 check box, 3 radio, 4 submit, 5 reset,
        6 file, 7 hidden, 8 image button; flags are flag tags 40-43."""
        attributes = [(21, kind), (82, name), (83, value), (84, id), (63, max_length)]
        attributes += [(tag, 1) for tag in flags]
        attributes += list(extra)
        return self.element(12, attributes)

    def meta(self, name, value):
        return self.element(19, [(80, name), (81, value)])

    def end(self):
        """The closing code that ends a plain text block's records."""
        return self.close(26)


class Controls:
    """The records of a control block: a type byte, an i16 length and the attribute area (tag, value)."""

    TAGS = {"b": (20, u8), "c": (40, u8), "i": (60, i32), "s": (80, utf), "h": (100, i16)}

    def __init__(self):
        self.data = bytearray()

    def bytes(self):
        return bytes(self.data)

    def record(self, type, area=None, **slots):
        """slots by name: b0-b3 (signed bytes), c0-c2, i0-i3, s0-s2, h0-h3; pos=(x, y) and size=(w, h) pack i0
        and i1. area replaces the attribute area with raw bytes."""
        if "pos" in slots:
            slots["i0"] = packed(*slots.pop("pos"))
        if "size" in slots:
            slots["i1"] = packed(*slots.pop("size"))
        if area is None:
            area = bytearray()
            for name, value in slots.items():
                base, write = self.TAGS[name[0]]
                if name[0] in "bc":
                    value &= 0xFF
                area += u8(base + int(name[1:])) + write(value)
        self.data += u8(type) + i16(len(area)) + bytes(area)
        return self

    def end(self):
        return self.record(112)


class ServerPage:
    """A server page: header pairs, string records (an answer only) and blocks."""

    def __init__(self, header=(), records=()):
        self.header = list(header)
        self.records = list(records)
        self.blocks = bytearray()

    def header_bytes(self, count=None):
        count = len(self.header) if count is None else count
        return i32(count) + b"".join(utf(name) + utf(value) for name, value in self.header)

    def record_bytes(self):
        return b"".join(u8(kind) + utf(text) for kind, text in self.records) + u8(0x80)

    def block(self, code, payload=b""):
        self.blocks += i32(code) + payload
        return self

    def text_block(self, elements, code=TEXT, images=0, name="", size=None):
        """A text block; a gzip code (20001, 20004) compresses the records and sends the member's length."""
        records = elements.bytes() if isinstance(elements, Elements) else elements
        if code in (GZIP_TEXT, GZIP_TEXT_NEW_MODE):
            records = gzip_member(records)
            size = len(records) if size is None else size
        elif size is None:
            size = len(records)
        return self.block(code, i32(0) + utf(name) + i32(size) + i32(images) + records)

    def image_block(self, key, data, code=IMAGE):
        return self.block(code, i32(len(data)) + utf(key) + data)

    def control_block(self, controls, compressed=False, name=""):
        records = controls.bytes() if isinstance(controls, Controls) else controls
        code = CONTROLS
        if compressed:
            records = gzip_member(records)
            code = GZIP_CONTROLS
        return self.block(code, i32(len(records)) + utf(name) + i32(0) + records)

    def nested_sequence(self, inner, name=""):
        """A compressed nested block sequence; inflation stays on after it, so what follows it (the outer end
        code at least) belongs inside: inner holds the nested blocks, their end and what follows."""
        member = gzip_member(inner.blocks if isinstance(inner, ServerPage) else inner)
        return self.block(GZIP_SEQUENCE, i32(len(member)) + utf(name) + member)

    def dropped_elements(self, elements):
        """Block 30001 of a local page: a header and element records read without a typesetter."""
        records = elements.bytes() if isinstance(elements, Elements) else elements
        return self.block(DROPPED_ELEMENTS, i32(0) + utf("") + i32(len(records)) + i32(0) + records)

    def content_item(self, name, version, data, code=CONTENT_ITEM):
        """A content item pushed with the page (block 30002 or 30003): the block's i32 and name, then the
        wrapped item record of 16-bit typed elements: type 0x2712, its sizes (the last the data length), the
        name/version element (type 10000) and the data."""
        record = i16(ITEM_RECORD) + i16(1) + i32(len(data)) + name_version(name, version) + data
        return self.block(code, i32(0) + utf("") + record)

    def item_versions(self, versions):
        """The versions of the items the server has ((name, version) each), in a content-item block: an item
        the device lacks or keeps in another version is then asked for."""
        record = i16(UPDATE_LIST) + i16(len(versions)) + i32(0) * len(versions)
        record += b"".join(name_version(name, version) for name, version in versions)
        return self.block(CONTENT_ITEM, i32(0) + utf("") + record)

    def download(self, name, data):
        return self.block(DOWNLOAD, i32(len(data)) + utf(name) + data)

    def end(self):
        return self.block(END)

    def answer(self):
        """The body of a proxy answer, as a saved page file also holds it."""
        return self.header_bytes() + self.record_bytes() + bytes(self.blocks)

    def local_page(self, version=0):
        return u16(LOCAL_PAGE_MAGIC) + i32(version) + self.header_bytes() + bytes(self.blocks)

    def item_file(self, version="1"):
        """A content-item file: the byte '@', the version as UTF-16LE text zero-padded to 128 bytes, then the local
        page."""
        field = version[:63].encode("utf-16-le").ljust(128, b"\0")
        return b"@" + field + self.local_page()


def name_version(name, version):
    """The name/version element (type 10000) of a content item."""
    return i16(10000) + i16(0) + i16(3000) + utf(name) + i16(3000) + utf(version)


def link_list(entries):
    """Item data of the link form: each entry (first text, second text, image bytes) as a typed record."""
    data = i16(LINK_LIST) + i16(len(entries)) + i32(0) * len(entries)
    for first, second, image in entries:
        data += i16(10003) + i16(3) + i32(0) * 3
        data += i16(3000) + utf(second) + i16(3000) + utf(first) + i16(4000) + i32(len(image)) + image
    return data


def png(width, height, rgb):
    """A one-colour PNG (RFC 2083) of the size: real image bytes for image blocks."""
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    row = b"\0" + bytes(((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)) * width
    head = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(row * height, 9)) +
            chunk(b"IEND", b""))
