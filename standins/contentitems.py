"""The content items that the maker's proxy servers push, and the exchange in which they answer for them.

The program asks for them on proxy requests of its own: a query ("cd_query") learns the version of every item
the server has (an update list); the items it lacks or keeps in another version become its pending names, and
its next request ("cd_update", its "cd_req" the text "name:local version;" for each of them) gets those items.
The stand-ins have one item: the start-search engines ("sl_start_search", a link list), the stand-in search
server's search as the one engine, when the profile names that server.
"""

import hashlib

from serverpage import link_list, png

QUERY_TAG = 0x4A
PAIR_TAG = 0x52
START_SEARCH = "sl_start_search"
ENGINE_NAME = "Поиск в интернете"
ICON_BLUE = 0x3366CC


def offered(profile):
    """{name: data} of the items the profile's servers have."""
    search = profile.host_port("servers", "search")
    if not search:
        return {}
    # The address of the search favourite, with "%s" where the words go.
    pattern = "http://%s:%d/s?e=g&ua=tovix&q=%%s" % search
    return {START_SEARCH: link_list([(pattern, ENGINE_NAME, png(16, 16, ICON_BLUE))])}


def version(data):
    """An item's version: it changes with the item's data."""
    return hashlib.sha1(data).hexdigest()[:8]


def asked_names(request):
    """{name: local version} of an update's "cd_req" text."""
    names = {}
    for entry in request.split(";"):
        name, colon, local = entry.partition(":")
        if name and colon:
            names[name] = local
    return names


def answer(fields, profile, page):
    """Adds to the server page the answer to the exchange the request's fields carry, if any."""
    words = [value for tag, value in fields if tag == QUERY_TAG]
    items = offered(profile)
    if words == ["cd_query"]:
        page.item_versions([(name, version(data)) for name, data in items.items()])
    elif words == ["cd_update"]:
        request = next(value[1] for tag, value in fields if tag == PAIR_TAG and value[0] == "cd_req")
        for name, local in asked_names(request).items():
            if name in items and local != version(items[name]):
                page.content_item(name, version(items[name]), items[name])
