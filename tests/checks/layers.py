"""The layer order of the program's subsystems, which both the library graph and the includes follow.

A library or file may use its own subsystem and earlier ones, never a later one: every include and every link
points down or sideways. What an upper subsystem gives the lower ones is declared in contracts/, which stands
right above the foundation, and implemented above. Inside render/, base/, pageload/, markup/, ui/ and localpages/
the folders (rooms) keep an order of their own, and a room uses only itself and the rooms before it: the skins
paint with the drawing layer, the zones and page controls paint with the skins, and so up to the view engines; the
streams read texts, the address texts take them apart, and the stores keep them under the threads' locks; the
server page reader gives its pages the script actions, and the two roads fetch pages with their requests and read
them with the server page reader; the tokenizer and the style sheets read the character readers' characters, the
decks are built of tags with their sheets, and the tag handler typesets the decks; a browser window docks the
toolkit's bars, runs menu items and lays the edit box and scroll bars over its page, and the shared bars read the
windows; the pages are built of the framework's controls, the dialogs and the first-run check.
"""

SUBSYSTEMS = [("platform",), ("base", "device"), ("contracts",), ("render",), ("net",), ("pageload", "markup"),
              ("ui",), ("shell",), ("localpages", "userdata"), ("download",), ("app",)]
RENDER = ("gfx", "skin", "zone", "page", "typeset", "view")
BASE = ("text", "stream", "url", "thread", "store")
PAGELOAD = ("request", "script", "serverpage", "road")
MARKUP = ("reader", "tag", "css", "deck", "handler")
UI = ("bar", "menu", "edit", "window", "chrome")
LOCALPAGES = ("kit", "dialog", "firstrun", "page")
ROOMS = {"render": RENDER, "base": BASE, "pageload": PAGELOAD, "markup": MARKUP, "ui": UI,
         "localpages": LOCALPAGES}
LEVELS = {folder: level for level, folders in enumerate(SUBSYSTEMS) for folder in folders}


def rank(parts):
    """(subsystem, folder, room inside the folder) of a path split into its folders, or None outside the order;
    a folder without rooms takes room 0."""
    level = LEVELS.get(parts[0])
    if level is None:
        return None
    rooms = ROOMS.get(parts[0])
    if rooms is None:
        return (level, parts[0], 0)
    if len(parts) < 2 or parts[1] not in rooms:
        return None
    return (level, parts[0], 1 + rooms.index(parts[1]))


def may_use(user, used):
    """Whether something of rank user may use something of rank used: an earlier subsystem, another folder of
    its own subsystem, or an earlier room of its own folder or its own."""
    if used[0] != user[0]:
        return used[0] < user[0]
    return used[1] != user[1] or used[2] <= user[2]
