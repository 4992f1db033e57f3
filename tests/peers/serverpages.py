"""The server pages that the tests read and the proxy server answers with, by name, made by the encoder of
serverpage.py. `python3 serverpages.py DIR` writes each as DIR/NAME.qz6 (an answer body; the local pages and
item files as they are stored)."""

import os
import sys

import standinpath  # noqa: F401 (the shared modules below)
from serverpage import (GZIP_CONTROLS, GZIP_TEXT, GZIP_TEXT_NEW_MODE, TEXT_NEW_MODE, Controls, Elements, ServerPage,
                        gzip_member, i8, i16, i32, packed, png, u8, u16, utf)


def text_and_links():
    e = Elements().title("Новости").text("Plain text, then ")
    e.element(8).text("bold").close(8).text(" and ").element(10).text("italic").close(10)
    e.element(11).text(" big").close(11).paragraph()
    e.link("http://127.0.0.1/news", "A link")
    e.element(5).text("In a block").close(5)
    e.element(34, [(80, "here")]).element(32).text("indented")
    e.element(38, [(60, 0xCC0000)]).text(" red").close(38)
    e.element(27).element(30).text("struck").close(30)
    e.element(40, [(60, 0xEEEEFF)]).text("on a colour").close(40)
    e.element(43).text("a block").close(43)
    e.link("http://127.0.0.1/far", "focused", anchor="qzfocus|xcenter")
    e.end()
    page = ServerPage(header=[("pageinfo", "t1")], records=[(0, "http://127.0.0.1/page")])
    return page.text_block(e).end()


def images():
    e = Elements().text("Pictures:").paragraph()
    e.image("http://127.0.0.1/a.png", 30, 20, key=0x100000002, max_age=60)
    e.image("http://127.0.0.1/b.png", 16, 16)
    e.paragraph().text("after").end()
    page = ServerPage()
    page.text_block(e, images=2)
    page.image_block("http://127.0.0.1/a.png#30,20", png(30, 20, 0x3366CC))
    page.image_block("http://127.0.0.1/b.png#16,16", png(16, 16, 0xCC6633), code=10011)
    page.image_block("http://127.0.0.1/none.png#1,1", b"")
    return page.end()


def compressed():
    """Compressed blocks each followed by a plain one, and a nested sequence that ends the page."""
    page = ServerPage()
    page.text_block(Elements().text("first, compressed").paragraph(), code=GZIP_TEXT)
    page.text_block(Elements().text("second, plain").paragraph().end())
    # Records ended by their closing code inside the member: the rest of the member is read before the next
    # block.
    page.text_block(Elements().text("third, compressed and closed").paragraph().end(), code=GZIP_TEXT_NEW_MODE)
    page.block(5000)
    inner = ServerPage().text_block(Elements().text("nested").end()).end().end()
    return page.text_block(Elements().text("fourth").end(), code=TEXT_NEW_MODE).nested_sequence(inner)


def new_mode(code):
    """A page of one text block of the new mode (20003, or 20004 compressed): its links take the direct road."""
    elements = Elements().text("new mode").paragraph().link("http://127.0.0.1/next", "next").end()
    return ServerPage().text_block(elements, code=code).end()


def controls(compressed_block=False):
    c = Controls()
    c.record(32, pos=(480, 300), i1=0x202020, i2=0xFFFFEE, i3=0)
    c.record(39, s0="Control page")
    c.record(33, s0="http://127.0.0.1/go", h0=7)
    c.record(1, pos=(10, 20), s0="Plain run", b0=-1)
    c.record(12, pos=(10, 40), s0="Linked run", b0=16, b1=1, i2=0x0000CC, h0=7)
    c.record(2, pos=(200, 10), size=(40, 30), s0="7", s2="photo", h0=7, i2=-1)
    c.record(2, pos=(250, 10), size=(12, 12), s0="8", h0=8)
    c.record(3, pos=(0, 60), size=(300, 40), i2=0xDDEEFF, b0=1)
    c.record(11, pos=(0, 100), size=(300, 40), i2=-1)
    c.record(10, pos=(0, 140), size=(300, 1))
    c.record(13, pos=(0, 150), size=(100, 20), i2=0xEEEEEE)
    c.record(34, s0="favorec", s1="Title|Folder|http://127.0.0.1/fav")
    c.record(35, s0="http://127.0.0.1/post", b0=1, h0=5)
    c.record(35, s0="http://127.0.0.1/search", h0=6)
    c.record(36, s0="token", s1="abc", h0=5)
    c.record(5, pos=(10, 160), size=(120, 20), s0="user", s1="me", h0=11, h1=5, h2=20, b1=1, b2=2)
    c.record(5, pos=(10, 185), size=(120, 40), s0="pass", h0=12, h1=5, b0=2)
    c.record(6, pos=(10, 230), size=(120, 18), s0="upload", s1="/etc/passwd", h0=13, h1=5)
    c.record(4, pos=(140, 160), size=(30, 20), s0="remember", s1="yes", h0=14, h1=5, b0=5, b1=1)
    c.record(4, pos=(140, 185), size=(16, 16), s0="which", s1="a", h0=15, h1=0, b0=4)
    c.record(4, pos=(140, 205), size=(60, 18), s0="go", s1="Send", h0=16, h1=5, b0=9, b1=2, b2=1)
    c.record(4, pos=(140, 230), size=(60, 18), s0="reset", h0=17, h1=5, b0=2)
    c.record(4, pos=(200, 230), size=(60, 18), s0="sub", h0=18, h1=6, b0=3)
    c.record(4, pos=(200, 250), size=(60, 18), s0="none", h0=19, h1=6, b0=10)
    c.record(7, pos=(260, 160), size=(80, 18), s0="city", h0=20, h2=6, b1=1)
    c.record(37, s0="Москва", s1="msk", h0=20)
    c.record(37, s0="Kazan", s1="kzn", h0=20, b0=1)
    c.record(7, pos=(260, 185), size=(80, 40), s0="tags", h0=21, h2=6, b0=1)
    c.record(37, s0="red", s1="r", h0=21, b0=1)
    # Tag 24 ends the attributes; the rest of the area is skipped.
    c.record(1, area=b"\x3c" + i32(packed(10, 280)) + b"\x14\xff\x50" + utf("cut short") + b"\x18\x50\x00\x01X")
    return c.end()


def text_forms():
    """A form of the text blocks with a field of every kind, a select with options, a text area and a button."""
    e = Elements().form("http://127.0.0.1/login", post=True, enctype="multipart/form-data", charset="utf-8")
    e.field(0, "user", "me", "u1", max_length=16, flags=(40,))
    e.field(1, "pass", "", "p1")
    e.field(2, "keep", "1", "k1", flags=(40, 41))
    e.field(3, "mode", "a", "m1", flags=(40,)).field(3, "mode", "b", "m2")
    e.field(4, "go", "Enter", "s1").field(5, "clear", "Clear", "r1")
    e.field(6, "upload", "/etc/passwd", "f1").field(7, "token", "xyz", "h1")
    e.field(9, "other", "Other", "o1")
    e.element(14, [(80, "city"), (84, "c1")])
    e.element(16, [(80, "msk")]).text("Москва").close(16)
    e.element(16, [(80, "kzn"), (40, 1)]).text("Kazan").close(16).close(14)
    e.element(18, [(80, "note"), (81, "hello"), (84, "n1"), (60, 3), (63, 200), (42, 1), (43, 1)]).close(18)
    e.element(28, [(80, "b"), (81, "bv"), (20, 4), (84, "b1")]).text("Push").close(28)
    e.end_form().element(41).link("http://127.0.0.1/fl", "form link").close(41).end()
    return ServerPage().text_block(e).end()


def cached_image(max_age, with_bytes):
    """A page declaring one image by its cache key; with its bytes it stores them, with max-age 0 the client
    is to take it from its cache."""
    page = ServerPage(records=[(0, "http://127.0.0.1/cached")])
    page.text_block(Elements().image("http://127.0.0.1/c.png", 10, 10, key=0x0123456789AB, max_age=max_age).end())
    if with_bytes:
        page.image_block("http://127.0.0.1/c.png#10,10", png(10, 10, 0x00AA00))
    return page.end()


def control_page():
    """The control block, then the picture of image id 7: a scalable page takes images by their number."""
    return ServerPage().control_block(controls()).image_block("7", png(40, 30, 0x884422)).end()


def compressed_controls():
    page = ServerPage().control_block(controls(), compressed=True)
    return page.control_block(Controls().record(1, pos=(5, 250), s0="after the member", b0=-1).end()).end()


def local_page():
    page = ServerPage(header=[("ignored", "x")])
    page.dropped_elements(Elements().text("never shown").end())
    return page.text_block(Elements().text("Local page").end()).end()


def self_including_page():
    """A local page that includes itself (the content item "lp_self")."""
    e = Elements().text("Again").meta("include_page", "ext:lp:lp_self").end()
    return ServerPage().text_block(e).end()


def directives():
    """A start page of the proxy road: modules and a timed jump named by meta elements, and metas that are no
    directive, which the reader hands on."""
    e = Elements().title("Старт").text("Before").paragraph()
    e.meta("show_model", "logo_pic").meta("show_model", "ver_info").paragraph()
    e.meta("sleep_and_jump", "2|http://127.0.0.1/next")
    e.meta("show_model", "no_such_module").meta("refresh", "30")
    e.text("After").end()
    return ServerPage(header=[("pageinfo", "d1")]).text_block(e).end()


def focused_link(anchor):
    """A link far down a long page whose anchor may ask for it to be focused."""
    e = Elements()
    for line in range(40):
        e.text("line %d" % line).paragraph()
    e.link("http://127.0.0.1/far", "far", anchor=anchor)
    for line in range(40):
        e.paragraph().text("after %d" % line)
    return ServerPage().text_block(e.end()).end()


def long_page():
    """A long page for reading while it is painted: text blocks of paragraphs, links and images with their
    blocks, then a control block of runs, cells and fields."""
    page = ServerPage()
    for block in range(10):
        e = Elements()
        for line in range(30):
            n = block * 30 + line
            e.text("Paragraph %d runs on with words enough to wrap at the narrow width, " % n)
            e.link("http://127.0.0.1/p%d" % n, "link %d" % n).paragraph()
        e.image("http://127.0.0.1/i%d.png" % block, 24, 16)
        page.text_block(e.end(), code=GZIP_TEXT if block % 2 else 1, images=1)
        page.image_block("http://127.0.0.1/i%d.png#24,16" % block, png(24, 16, 0x113355 * (block + 1) & 0xFFFFFF))
    c = Controls().record(35, s0="http://127.0.0.1/f", h0=3)
    for n in range(100):
        c.record(3, pos=(0, 20 * n), size=(240, 20), i2=0xF0F0F0 if n % 2 else 0xE0E0FF)
        c.record(1, pos=(4, 20 * n + 3), s0="row %d" % n, b0=-1)
        c.record(5, pos=(120, 20 * n + 1), size=(100, 18), s0="f%d" % n, h0=n + 1, h1=3)
    page.control_block(c.end(), compressed=True)
    return page.end()


def plain(elements):
    return ServerPage().text_block(elements)


def nested_chain(levels):
    """Nested sequence headers, each in a member of its own that follows the last in the stream, as deep as
    asked: a reader that followed them all would nest that deep."""
    members = [gzip_member(ServerPage().text_block(Elements().text("deep").end()).end().blocks)]
    for _ in range(levels):
        members.insert(0, gzip_member(i32(40001) + i32(len(members[0])) + utf("")))
    page = ServerPage()
    return page.header_bytes() + page.record_bytes() + i32(40001) + i32(len(members[0])) + utf("") + b"".join(members)


def tall_images(count):
    """Images of the largest height a control record could give, each on a line of its own: their heights
    add up beyond what an int holds."""
    elements = Elements()
    for n in range(count):
        elements.image("t%d.gif" % n, 10, 0xFFFFF).paragraph()
    return plain(elements.text("below the images").end()).end().answer()


# Slack after a member, more than the inflater takes from the stream at once (32 KB): the member ends with most
# of it still unread, as when the bytes arrive from the network in pieces.
SLACK = b"\0" * (96 * 1024)


def gzip_text_with_slack(records, slack):
    """A compressed text block whose announced length runs past its member by the slack bytes."""
    member = gzip_member(records.bytes())
    return i32(0) + utf("") + i32(len(member) + len(slack)) + i32(0) + member + slack


def gzip_controls_with_slack(controls, slack):
    member = gzip_member(controls.bytes())
    return i32(len(member) + len(slack)) + utf("") + i32(0) + member + slack


def cut_in_member(records):
    """A compressed text block whose records end inside one, then a plain block that must not be read."""
    page = ServerPage().text_block(Elements().text("before the cut").raw(records), code=GZIP_TEXT)
    return page.text_block(Elements().text("after the cut").end()).end()


# One attribute of each rule at the edges of its range of tags, its value written as that rule reads it. Each
# value, read by another rule, takes bytes that are not its own: 80 as a tag is a text whose length runs past
# the page.
ATTRIBUTES = {tag: i8(tag) + i32(2) + i32(0x50505050) * 2 for tag in (0, 19, -2, -128)}
ATTRIBUTES.update({tag: i8(tag) + i8(80) for tag in (20, 21, 22, 39)})
ATTRIBUTES.update({tag: i8(tag) for tag in (40, 43, 44, 59, 127)})
ATTRIBUTES.update({tag: i8(tag) + i32(0x50505050) for tag in (60, 69, 70, 79)})
ATTRIBUTES.update({tag: i8(tag) + utf("v") for tag in (80, 84)})


def attribute_page(tag):
    records = Elements().raw(i8(61) + ATTRIBUTES[tag] + i8(-1)).text("after tag %d" % tag).end()
    return plain(records).end()


# The largest image block the reader takes (8 MB).
IMAGE_CAP = 8 * 1024 * 1024


# Hostile and odd pages: what the reader must refuse or read past, each a whole answer body.
HOSTILE = {
    "image-too-long": ServerPage().block(2, i32(0x7FFFFFFF) + utf("k") + b"\0" * 16).end(),
    "image-at-the-cap": ServerPage().image_block("k", b"\0" * IMAGE_CAP).text_block(
        Elements().text("after the largest image").end()).end(),
    "image-over-the-cap": ServerPage().image_block("k", b"\0" * (IMAGE_CAP + 1)).text_block(
        Elements().text("after the image").end()).end(),
    "image-cut": ServerPage().block(2, i32(1000) + utf("k") + b"\0" * 10),
    "image-negative": ServerPage().block(2, i32(-5)).end(),
    "image-empty": ServerPage().image_block("k", b"").end(),
    "text-cut-in-header": ServerPage().block(1, i32(0) + utf("n")),
    "text-utf-past-end": plain(Elements().raw(i8(0) + b"\xff\xff" + b"ab")),
    "list-count-huge": plain(Elements().raw(i8(60) + i8(5) + i32(0x7FFFFFFF) + i32(1) * 3)),
    "list-of-twenty": plain(Elements().raw(i8(61) + i8(5) + i32(20) + i32(0) * 18 + b"\x55\x55\x55\x55" +
                                            b"\x55\x55\x55\x55" + i8(-1)).text("after the list").end()).end(),
    "tag-85-no-value": plain(Elements().raw(i8(61) + i8(85) + i8(-1)).text("after tag 85").end()).end(),
    "gzip-negative-size": ServerPage().block(20001, i32(0) + utf("") + i32(-1) + i32(0)),
    "gzip-too-long": ServerPage().block(20001, i32(0) + utf("") + i32(0x7FFFFFF0) + i32(0) + b"\x1f\x8b"),
    # A record cut where the member ends fails the page: the next block is not read as if nothing was lost.
    "text-cut-in-member": cut_in_member(i8(0) + u16(200) + b"short"),
    "attribute-cut-in-member": cut_in_member(i8(61) + i8(80) + u16(50) + b"x"),
    "list-cut-in-member": cut_in_member(i8(61) + i8(5) + i32(3) + i32(1)),
    # The bytes a compressed block announces beyond its member are skipped: the next block reads right.
    "gzip-slack": ServerPage().block(GZIP_TEXT, gzip_text_with_slack(Elements().text("in the member").end(),
                                                                      SLACK)).text_block(
        Elements().text("after the slack").end()).end(),
    "gzip-controls-slack": ServerPage().block(GZIP_CONTROLS, gzip_controls_with_slack(
        Controls().record(1, pos=(5, 5), s0="in the member", b0=-1).end(), SLACK)).text_block(
        Elements().text("after the slack").end()).end(),
    "gzip-garbage": ServerPage().block(20001, i32(0) + utf("") + i32(6) + i32(0) + b"junk!!").text_block(
        Elements().text("read after the garbage").end()).end(),
    "controls-negative-length": ServerPage().block(20011, i32(0) + utf("") + i32(0) + u8(1) + i16(-1)),
    "controls-cut-area": ServerPage().block(20011, i32(0) + utf("") + i32(0) + u8(1) + i16(32767) + b"\x50"),
    "controls-no-end": ServerPage().control_block(Controls().record(1, s0="x").bytes()),
    "unknown-code": ServerPage().text_block(Elements().text("before").end()).block(12345).text_block(
        Elements().text("never read").end()),
    "skipped-codes": ServerPage().block(3).block(10001).block(20000).text_block(Elements().text("kept").end()).end(),
    "end-255": ServerPage().block(255).text_block(Elements().text("after 255").end()),
    "download-without-listener": ServerPage().download("file.bin", b"data").text_block(
        Elements().text("not reached").end()),
    "image-huge": plain(Elements().image("a.gif", 0x7FFFFFFF, 0x7FFFFFFF).text("after the image").end()).end(),
    "form-image-huge": plain(Elements().form("/f").field(8, "n", extra=[(80, "i.gif"), (60, 0x7FFFFFFF),
                                                                        (61, 0x7FFFFFFF)]).end_form().end()).end(),
}


PAGES = {
    "text-links": lambda: text_and_links().answer(),
    "images": lambda: images().answer(),
    "compressed": lambda: compressed().answer(),
    "controls": lambda: control_page().answer(),
    "compressed-controls": lambda: compressed_controls().answer(),
    "text-forms": lambda: text_forms().answer(),
    "new-mode": lambda: new_mode(TEXT_NEW_MODE).answer(),
    "new-mode-compressed": lambda: new_mode(GZIP_TEXT_NEW_MODE).answer(),
    "long": lambda: long_page().answer(),
    "cached-image-store": lambda: cached_image(60, True).answer(),
    "cached-image-reuse": lambda: cached_image(0, False).answer(),
    "local-page": lambda: local_page().local_page(),
    "local-page-item": lambda: local_page().item_file(),
    "local-page-self": lambda: self_including_page().local_page(),
    "directives": lambda: directives().answer(),
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    pages = {name: make() for name, make in PAGES.items()}
    pages.update({"hostile-" + name: page.answer() for name, page in HOSTILE.items()})
    pages["hostile-nested-too-deep"] = nested_chain(200)
    pages["hostile-images-tall"] = tall_images(2100)
    for tag in ATTRIBUTES:
        pages["hostile-tag-%d" % tag] = attribute_page(tag).answer()
    for word in ("xcenter", "center", "xtop", "xbottom", "xleft"):
        pages["focus-" + word] = focused_link("qzfocus|" + word).answer()
    for name, data in pages.items():
        with open(os.path.join(folder, name + ".qz6"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
