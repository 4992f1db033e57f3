"""The server pages the proxy server (proxy.py) answers in the proxy page loader's tests, by name in PAGES, made
with the encoder of serverpage.py: what the loader itself takes from an answer (header pairs, string records,
pragmas, download and content-item blocks), pages to post forms from, a start page that shows the content items
it brings, and the hostile pages of serverpages.py as answers ("hostile-NAME").
"""

import standinpath  # noqa: F401 (the shared modules below)
from serverpage import Elements, ServerPage, link_list, png
from serverpages import HOSTILE


def session():
    """Every header pair, string record and pragma that the loader acts on, and a download block."""
    header = [("pageinfo", "t2"), ("sn", "SN-2"), ("dn", "DN-2"), ("sd", "SD-2"), ("context", "X1"),
              ("cookie", "hk=1"), ("unknown", "ignored")]
    records = [(0, "http://127.0.0.1/own"), (1, "SN-LONG"), (1, "short"), (2, "FALSE"), (77, "ignored")]
    e = Elements().title("Session").text("Signed in.").paragraph()
    e.meta("favorec", "Home|Folder|http://127.0.0.1/fav").meta("favorec", "no bars")
    e.meta("cookies", "visit=1").meta("set_para", "upload_href|x|127.0.0.1,80,/up")
    e.meta("PT", "FavoInfo").meta("dwurl", "http://127.0.0.1/f.bin").meta("dwreferer", "http://127.0.0.1/own")
    e.meta("dwcookie", "k=v").meta("not a pragma", "x")
    page = ServerPage(header=header, records=records)
    page.text_block(e.end())
    page.download("../../evil.bin", b"data")
    return page.text_block(Elements().text("after the download").end()).end()


def favourite():
    """A page that sends the user a favourite, and a pragma of the same name that is none."""
    e = Elements().meta("favorec", "Home|Folder|http://127.0.0.1/fav").meta("favorec", "no bars")
    return ServerPage().text_block(e.text("Added").end()).end()


def download_named():
    """A download the pragmas describe, its file name with folders before it."""
    e = Elements().meta("dwurl", "http://127.0.0.1/f.bin").meta("dwfilename", "../..\\dir/evil.bin")
    return ServerPage().text_block(e.text("Named").end()).end()


def download_of(length):
    """A download block of that many bytes, every one sent, then a text block."""
    page = ServerPage().download("big.bin", b"d" * length)
    return page.text_block(Elements().text("after the download").end()).end()


# The largest download block the loader takes (8 MB).
DOWNLOAD_CAP = 8 * 1024 * 1024


def no_reuse():
    """A page that asks not to be reused, and a flag record that allows it (the pragma wins)."""
    e = Elements().meta("pragma", "no-cache").text("Fresh").end()
    return ServerPage(records=[(2, "True")]).text_block(e).end()


def hidden():
    return ServerPage(header=[("hidden", "1")]).text_block(Elements().text("Not shown").end()).end()


def direct():
    page = ServerPage(header=[("directwap", "true")], records=[(0, "http://127.0.0.1/direct.wml")])
    return page.text_block(Elements().text("Read on the direct road").end()).end()


def content_items():
    """An update list in a content-item block: the items it names become pending."""
    page = ServerPage().item_versions([("sl_side_bar", "v2")])
    return page.text_block(Elements().text("After the items").end()).end()


def start_page():
    """A start page that pushes the side bar's links and a local page as content items, then shows both."""
    page = ServerPage(header=[("pageinfo", "st")])
    page.content_item("sl_side_bar", "v1", link_list([("Новости", "http://127.0.0.1/news", b"")]))
    news = ServerPage().text_block(Elements().text("Local news").end()).end()
    page.content_item("lp_news", "n1", news.local_page())
    e = Elements().title("Старт").meta("show_site_bar", "home").text("Start").paragraph()
    e.meta("show_lp", "lp_news").paragraph().meta("show_model", "ver_info")
    return page.text_block(e.end()).end()


def form():
    """A form of every field kind the text blocks carry, posted back to the proxy server."""
    e = Elements().title("Form").text("Sign in").paragraph()
    e.form("http://127.0.0.1/login", post=True, charset="utf-8")
    e.field(0, "user", "bob", id="u").paragraph().field(1, "password", "", id="p").paragraph()
    e.field(2, "remember", "yes", flags=(40,)).text("Remember").paragraph()
    e.field(3, "lang", "ru", flags=(40,)).field(3, "lang", "en").paragraph()
    e.field(7, "token", "abc").field(4, "go", "Войти").end_form()
    return ServerPage(header=[("pageinfo", "f1")], records=[(0, "http://127.0.0.1/form")]).text_block(e.end()).end()


def jump():
    """A timed jump: two seconds after the page was shown, the next one."""
    e = Elements().meta("sleep_and_jump", "2|http://127.0.0.1/next").text("Wait for it").end()
    return ServerPage().text_block(e).end()


def showcase():
    """Text, links, pictures and form controls on one screen: the page the render probe is looked at with."""
    e = Elements().title("Витрина").element(8).text("Новости дня").close(8).paragraph()
    e.text("A plain line of text, then ").link("http://127.0.0.1/next", "a link").text(".").paragraph()
    e.image("http://127.0.0.1/blue.png", 48, 32).text(" ").image("http://127.0.0.1/red.png", 32, 32)
    e.paragraph().form("http://127.0.0.1/login", post=True)
    e.text("Name ").field(0, "user", "bob", max_length=20).paragraph()
    e.text("Password ").field(1, "password", "secret").paragraph()
    e.field(2, "remember", "yes", flags=(40,)).text(" Remember me").paragraph()
    e.field(3, "lang", "ru", flags=(40,)).text(" ru ").field(3, "lang", "en").text(" en").paragraph()
    e.field(4, "go", "Войти").end_form().paragraph()
    e.link("http://127.0.0.1/more", "More news")
    page = ServerPage(header=[("pageinfo", "s1")], records=[(0, "http://127.0.0.1/showcase")])
    page.text_block(e.end(), images=2)
    page.image_block("http://127.0.0.1/blue.png#48,32", png(48, 32, 0x3366CC))
    page.image_block("http://127.0.0.1/red.png#32,32", png(32, 32, 0xCC3333))
    return page.end()


PAGES = {
    "session": lambda: session().answer(),
    "favourite": lambda: favourite().answer(),
    "no-reuse": lambda: no_reuse().answer(),
    "hidden": lambda: hidden().answer(),
    "direct": lambda: direct().answer(),
    "content-items": lambda: content_items().answer(),
    "form": lambda: form().answer(),
    "showcase": lambda: showcase().answer(),
    "jump": lambda: jump().answer(),
    "start-page": lambda: start_page().answer(),
    "download-named": lambda: download_named().answer(),
    "download-at-the-cap": lambda: download_of(DOWNLOAD_CAP).answer(),
    "download-over-the-cap": lambda: download_of(DOWNLOAD_CAP + 1).answer(),
}
PAGES.update({"hostile-" + name: page.answer for name, page in HOSTILE.items()})
