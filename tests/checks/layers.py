"""The layer order of the program's subsystems, which both the library graph and the includes follow.

A library or file may use its own subsystem and earlier ones and, of a later subsystem, only its header-only
interfaces (`<folder>/interfaces/`, `tovix_<folder>_interfaces`). Inside render/ the folders keep an order of
their own: the skins paint with the drawing layer, the zones and page controls paint with the skins, and so
up to the view engines.
"""

SUBSYSTEMS = [("platform",), ("base", "device"), ("render",), ("net",), ("pageload", "markup"), ("ui",),
              ("shell",), ("localpages", "userdata"), ("download",), ("app",)]
RENDER = ("gfx", "skin", "zone", "page", "typeset", "view")
LEVELS = {folder: level for level, folders in enumerate(SUBSYSTEMS) for folder in folders}


def rank(parts):
    """(subsystem, place inside it) of a path split into its folders, or None outside the order."""
    level = LEVELS.get(parts[0])
    if level is None:
        return None
    if parts[0] != "render":
        return (level, 0)
    if len(parts) < 2 or parts[1] not in RENDER:
        return None
    return (level, RENDER.index(parts[1]))


def may_use(user, used, used_is_interfaces):
    """Whether something of rank user may use something of rank used."""
    return used <= user or (used_is_interfaces and used[0] > user[0])
