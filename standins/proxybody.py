#!/usr/bin/env python3
"""The body of a proxy page request, read field by field as the maker's proxy server reads it.

The body is a tagged record, big-endian: the bytes 04 00 0F 01, then tag bytes each followed by its value, in a
fixed order, and last the tag 0x14 with the byte 0. Texts are a 16-bit byte count and UTF-8 bytes. read_body()
checks the order, the kinds and the end and answers the fields as (tag, value) pairs; anything else raises
BodyError with the reason. As a script it prints the fields of the body file named on its command line, one a
line (the dump that the request writer's golden files hold).
"""

import json
import struct
import sys


class BodyError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise BodyError("cut at byte %d" % self.at)
        piece = self.data[self.at:self.at + count]
        self.at += count
        return piece

    def byte(self):
        return self.take(1)[0]

    def short(self):
        return struct.unpack(">h", self.take(2))[0]

    def int(self):
        return struct.unpack(">i", self.take(4))[0]

    def text(self):
        length = struct.unpack(">H", self.take(2))[0]
        raw = self.take(length)
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError:
            raise BodyError("a text that is not UTF-8 at byte %d" % (self.at - length))

    def pair(self):
        return (self.text(), self.text())

    def peek(self):
        return self.data[self.at] if self.at < len(self.data) else None


# The entries in their order: tag, how its value reads, and how often it comes ("1" once, "?" at most once,
# "*" any number of times). The content-item and identity entries follow them (read_tail).
HEAD_ENTRIES = [
    (0x11, "text", "1"), (0x12, "byte", "1"), (0x13, "text", "1"), (0x15, "text", "?"), (0x21, "text", "?"),
    (0x22, "short", "1"), (0x23, "short", "1"), (0x24, "text", "1"), (0x25, "byte", "1"), (0x31, "byte", "1"),
    (0x32, "byte", "1"), (0x33, "byte", "1"), (0x72, "int", "1"), (0x34, "short", "?"), (0x35, "byte", "1"),
    (0x36, "text", "1"), (0x41, "text", "?"), (0x42, "byte", "?"), (0x43, "byte", "?"), (0x44, "text", "?"),
    (0x46, "text", "*"), (0x47, "numbered", "*"), (0x48, "pair", "*"), (0x49, "text", "1"), (0x4B, "text", "1"),
    (0x4C, "text", "1"),
]
IDENTITY_NAMES = [("bid", "1"), ("pfid", "1"), ("bseq", "1"), ("imei", "?"), ("ch", "?")]
FINAL_ENTRIES = [(0xD1, "text", "?"), (0x70, "int", "?"), (0xD0, "text", "?"), (0x71, "int", "1"),
                 (0x14, "byte", "1")]


def read_value(reader, kind):
    if kind == "numbered":
        return (reader.short(), reader.text())
    return getattr(reader, kind)()


def read_entries(reader, entries, fields):
    for tag, kind, times in entries:
        count = 0
        while reader.peek() == tag and (times == "*" or count == 0):
            reader.byte()
            fields.append((tag, read_value(reader, kind)))
            count += 1
        if times == "1" and count == 0:
            raise BodyError("no tag 0x%02X at byte %d" % (tag, reader.at))


def read_content_items(reader, fields):
    """The acknowledgement (0x4A "cd_update" and its 0x52 pair) or the query (0x4A "cd_query"), then the 0x52
    "pop_msg" pair; or none of them."""
    if reader.peek() == 0x4A:
        reader.byte()
        word = reader.text()
        fields.append((0x4A, word))
        if word == "cd_update":
            if reader.byte() != 0x52:
                raise BodyError("cd_update without its 0x52 pair")
            pair = reader.pair()
            if pair[0] != "cd_req":
                raise BodyError("cd_update with the pair " + pair[0])
            fields.append((0x52, pair))
        elif word != "cd_query":
            raise BodyError("0x4A with " + word)
        if reader.peek() != 0x52:
            raise BodyError("content items without pop_msg")
    if reader.peek() == 0x52:
        reader.byte()
        pair = reader.pair()
        if pair[0] != "pop_msg" or pair[1] not in ("0", "1"):
            raise BodyError("0x52 pair %s=%s" % pair)
        fields.append((0x52, pair))


def read_identity(reader, fields):
    for name, times in IDENTITY_NAMES:
        at = reader.at
        if reader.peek() == 0x53:
            reader.byte()
            if reader.text() == name:
                fields.append((0x53, (name, reader.text())))
                continue
            reader.at = at
        if times == "1":
            raise BodyError("no identity %s at byte %d" % (name, at))


def read_body(data):
    """The fields of a body, in order; BodyError when it is not a proxy request body."""
    reader = Reader(data)
    if reader.take(4) != b"\x04\x00\x0f\x01":
        raise BodyError("it does not start with 04 00 0F 01")
    fields = []
    read_entries(reader, HEAD_ENTRIES, fields)
    read_content_items(reader, fields)
    read_identity(reader, fields)
    read_entries(reader, FINAL_ENTRIES, fields)
    if fields[-1][1] != 0:
        raise BodyError("it ends with 0x14 %d" % fields[-1][1])
    if reader.at != len(data):
        raise BodyError("%d bytes after the end" % (len(data) - reader.at))
    return fields


def field_text(tag, value):
    """One line of the dump: the tag and its value, texts as JSON strings."""
    def show(item):
        return json.dumps(item, ensure_ascii=False) if isinstance(item, str) else str(item)
    if isinstance(value, tuple):
        return "0x%02X %s" % (tag, " ".join(show(item) for item in value))
    return "0x%02X %s" % (tag, show(value))


def dump(data):
    return "".join(field_text(tag, value) + "\n" for tag, value in read_body(data))


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as source:
        body = source.read()
    try:
        sys.stdout.write(dump(body))
    except BodyError as error:
        sys.stderr.write("proxybody: %s\n" % error)
        sys.exit(1)
