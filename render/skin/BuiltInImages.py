#!/usr/bin/env python3
"""Draws the built-in images of the skin image table and writes them as PNG bytes into a C++ source.

Every picture is drawn here from shapes on a design grid, then rasterised at the size of its set: the small
set (QVGA and smaller screens, icons of about 16 to 18 pixels) and the VGA set (twice that). Pixels nothing
covers keep the transparent key colour 0xD6D6F7, which the image object draws as transparent. Edges are hard
(a pixel belongs to a shape when at least half of it is covered), because a blended edge would carry the key
colour's lavender into the picture.

Pictures that sit on a bar (the command bar, the tab bar, the window list, the address dialog) are drawn once
per skin with that skin's ink; the ink colours agree with the bar colours of the skin tables
(render/skin/MSkinTables.cpp), so that each icon reads on its bar.

usage: BuiltInImages.py --source OUT.cpp      the C++ source of the pictures (run by the build)
       BuiltInImages.py --png DIR             every picture as DIR/<set>-skin<N>-slot<NN>.png, to look at
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

KEY = 0xD6D6F7
SLOTS = 72
SKINS = 4
SUPERSAMPLE = 4


# ---- shapes: predicates over design units, with a bounding box --------------------------------------------


class Shape:
    def __init__(self, test, box):
        self.test = test  # (x, y) -> bool, in design units
        self.box = box  # (x0, y0, x1, y1) outside which test is false

    def __or__(self, other):
        a, b = self, other
        box = (min(a.box[0], b.box[0]), min(a.box[1], b.box[1]), max(a.box[2], b.box[2]), max(a.box[3], b.box[3]))
        return Shape(lambda x, y: a.test(x, y) or b.test(x, y), box)

    def __sub__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.test(x, y) and not b.test(x, y), a.box)

    def __and__(self, other):
        a, b = self, other
        box = (max(a.box[0], b.box[0]), max(a.box[1], b.box[1]), min(a.box[2], b.box[2]), min(a.box[3], b.box[3]))
        return Shape(lambda x, y: a.test(x, y) and b.test(x, y), box)


def union(*shapes):
    result = shapes[0]
    for shape in shapes[1:]:
        result = result | shape
    return result


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1))


def round_rect(x0, y0, x1, y1, r):
    def test(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r

    return Shape(test, (x0, y0, x1, y1))


def ellipse(cx, cy, rx, ry):
    def test(x, y):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

    return Shape(test, (cx - rx, cy - ry, cx + rx, cy + ry))


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r, width):
    return circle(cx, cy, r) - circle(cx, cy, r - width)


def polygon(points):
    def test(x, y):
        inside = False
        for i in range(len(points)):
            (xa, ya), (xb, yb) = points[i - 1], points[i]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                inside = not inside
        return inside

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(test, (min(xs), min(ys), max(xs), max(ys)))


def line(xa, ya, xb, yb, width):
    """A stroke with round ends."""
    half = width / 2.0
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy or 1e-9

    def test(x, y):
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
        px, py = xa + t * dx - x, ya + t * dy - y
        return px * px + py * py <= half * half

    return Shape(test, (min(xa, xb) - half, min(ya, yb) - half, max(xa, xb) + half, max(ya, yb) + half))


def polyline(points, width):
    return union(*[line(*points[i - 1], *points[i], width) for i in range(1, len(points))])


def arc(cx, cy, r, width, start, end):
    """A ring sector from start to end degrees, counter-clockwise from 3 o'clock (y grows downwards)."""

    def test(x, y):
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360

    return ring(cx, cy, r, width) & Shape(test, (cx - r, cy - r, cx + r, cy + r))


def star(cx, cy, r_out, r_in, points=5):
    corners = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        angle = math.pi / 2 + i * math.pi / points
        corners.append((cx + r * math.cos(angle), cy - r * math.sin(angle)))
    return polygon(corners)


def arrow(direction, x0, y0, x1, y1, shaft):
    """A block arrow in the box pointing "left", "right", "up" or "down"; shaft is the shaft's thickness."""
    if direction in ("left", "right"):
        cy, head = (y0 + y1) / 2, (y1 - y0) / 2
        tip, base, tail = (x0, x0 + head, x1) if direction == "left" else (x1, x1 - head, x0)
        return polygon([(tip, cy), (base, y0), (base, cy - shaft / 2), (tail, cy - shaft / 2),
                        (tail, cy + shaft / 2), (base, cy + shaft / 2), (base, y1)])
    cx, head = (x0 + x1) / 2, (x1 - x0) / 2
    tip, base, tail = (y0, y0 + head, y1) if direction == "up" else (y1, y1 - head, y0)
    return polygon([(cx, tip), (x0, base), (cx - shaft / 2, base), (cx - shaft / 2, tail),
                    (cx + shaft / 2, tail), (cx + shaft / 2, base), (x1, base)])


def check_mark(x0, y0, x1, y1, width):
    w, h = x1 - x0, y1 - y0
    return polyline([(x0, y0 + h * 0.55), (x0 + w * 0.38, y1), (x1, y0)], width)


def cross(x0, y0, x1, y1, width):
    return line(x0, y0, x1, y1, width) | line(x1, y0, x0, y1, width)


# ---- rasterising -------------------------------------------------------------------------------------------


class Picture:
    """A picture of width x height pixels drawn from a design grid of units_w x units_h."""

    def __init__(self, width, height, units_w, units_h):
        self.width, self.height = width, height
        self.scale = width / units_w
        assert abs(height / units_h - self.scale) < 1e-6, "a picture keeps its design's proportions"
        self.pixels = [KEY] * (width * height)
        # Outlines are whole pixels: one in the small set, two in the VGA set.
        self.outline = 2 if self.scale > 1.5 else 1

    def mask(self, shape):
        covered = set()
        s = self.scale
        x0 = max(0, int(shape.box[0] * s) - 1)
        y0 = max(0, int(shape.box[1] * s) - 1)
        x1 = min(self.width, int(math.ceil(shape.box[2] * s)) + 1)
        y1 = min(self.height, int(math.ceil(shape.box[3] * s)) + 1)
        samples = [(i + 0.5) / SUPERSAMPLE for i in range(SUPERSAMPLE)]
        need = SUPERSAMPLE * SUPERSAMPLE / 2
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in samples:
                    for sx in samples:
                        if shape.test((px + sx) / s, (py + sy) / s):
                            hits += 1
                if hits >= need:
                    covered.add((px, py))
        return covered

    def grow(self, pixels, by):
        reach = by * by + 1
        offsets = [(dx, dy) for dx in range(-by, by + 1) for dy in range(-by, by + 1) if dx * dx + dy * dy <= reach]
        grown = set()
        for x, y in pixels:
            for dx, dy in offsets:
                nx, ny = x + dx, y + dy
                if 0 <= nx < self.width and 0 <= ny < self.height:
                    grown.add((nx, ny))
        return grown

    def paint(self, pixels, colour):
        assert colour != KEY, "the key colour is for uncovered pixels only"
        for x, y in pixels:
            self.pixels[y * self.width + x] = colour

    def fill(self, shape, colour, edge=None):
        """Fills the shape; with an edge colour, first a ring of outline width around it."""
        covered = self.mask(shape)
        if edge is not None:
            self.paint(self.grow(covered, self.outline) - covered, edge)
        self.paint(covered, colour)

    def png(self):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)  # filter: none
            for colour in self.pixels[y * self.width:(y + 1) * self.width]:
                rows += bytes(((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)  # 8-bit RGB
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


# ---- colours -----------------------------------------------------------------------------------------------

# Fixed colours of the pictures that look the same in every skin; each has a dark edge so that it reads on
# the light pages and on the night skin's dark one.
PAPER, PAPER_EDGE, PAPER_LINE = 0xFFFFFF, 0x5A6270, 0x8FA3BF
FOLDER, FOLDER_EDGE, FOLDER_TAB = 0xF4C542, 0x8A6414, 0xE0A82E
BLUE, BLUE_EDGE, BLUE_LIGHT = 0x2F7FD8, 0x143C6E, 0xA9D3FF
GREEN, GREEN_EDGE = 0x3AA757, 0x1B5E2C
RED, RED_EDGE = 0xD93A2F, 0x7A1A12
GREY, GREY_EDGE = 0x9AA3AE, 0x4A525D
GOLD, GOLD_EDGE = 0xE8B02A, 0x7A5A0E
INK, INK_EDGE = 0x33404F, 0xFFFFFF
WHITE, BLACK = 0xFFFFFF, 0x000000


class SkinInk:
    def __init__(self, glyph, edge, accent, accent_edge):
        self.glyph = glyph  # the icon's body, readable on the skin's bars
        self.edge = edge  # its outline, against the bar
        self.accent = accent  # a second colour: the go button, the current-window marker
        self.accent_edge = accent_edge


# Index order of the skins: 0 black, 1 pink, 2 default (light blue), 3 night.
INKS = [
    SkinInk(0xF2F2F2, 0x141414, 0xF59A23, 0x5C3300),
    SkinInk(0x8C1D57, 0xFFF0F6, 0xD81B60, 0xFFF0F6),
    SkinInk(0x24538F, 0xFFFFFF, 0x2F6FCC, 0xFFFFFF),
    SkinInk(0xB4BECB, 0x121417, 0x6FA8DC, 0x121417),
]


# ---- the pictures ------------------------------------------------------------------------------------------
# Each drawer paints onto a Picture whose design grid is given with it in PICTURES below.


def draw_logo(p, ink):
    # A globe and the product name in strokes, on a 96 x 32 grid.
    p.fill(circle(15, 16, 12), BLUE, BLUE_EDGE)
    p.fill(ring(15, 16, 12, 0.01) | (ellipse(15, 16, 5, 12) - ellipse(15, 16, 3.2, 10.5)), BLUE_LIGHT)
    p.fill(rect(3.5, 15, 26.5, 17) | rect(6, 9, 24, 10.5) | rect(6, 21.5, 24, 23), BLUE_LIGHT)
    letters = union(
        line(33, 7, 45, 7, 4), line(39, 7, 39, 25, 4),  # T
        ellipse(54, 16, 7, 11) - ellipse(54, 16, 3, 7),  # O
        polyline([(63, 7), (68.5, 25), (74, 7)], 4),  # V
        line(79, 7, 79, 25, 4),  # I
        cross(84, 7, 93, 25, 4))  # X
    p.fill(letters, BLUE, BLUE_EDGE)


def draw_globe(p, ink):
    p.fill(circle(8, 8, 6.8), BLUE, BLUE_EDGE)
    p.fill((ellipse(8, 8, 3, 6.8) - ellipse(8, 8, 1.8, 5.8)) | rect(1.5, 7.4, 14.5, 8.6), BLUE_LIGHT)


def draw_search_engine(p, ink):
    p.fill(round_rect(1, 1, 15, 15, 3), GREEN, GREEN_EDGE)
    p.fill(ring(7, 7, 3.8, 1.6) | line(9.6, 9.6, 12.5, 12.5, 2.2), WHITE)


def draw_page(p, ink, band=None):
    body = polygon([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)])
    p.fill(body, PAPER, PAPER_EDGE)
    p.fill(polygon([(10, 1), (10, 4), (13, 4)]), PAPER_LINE)
    for y in (6, 8.5, 11):
        p.fill(rect(5, y, 11, y + 1.2), PAPER_LINE)
    if band is not None:
        band(p)


def draw_saved_page(p, ink):
    def disk(q):
        q.fill(rect(8, 9, 15, 15.5), BLUE, BLUE_EDGE)
        q.fill(rect(9.5, 9, 13.5, 11.5), WHITE)

    draw_page(p, ink, disk)


def draw_folder(p, ink, badge=None):
    p.fill(polygon([(1, 3), (6, 3), (7.5, 5), (15, 5), (15, 14), (1, 14)]), FOLDER_TAB, FOLDER_EDGE)
    p.fill(rect(1, 6.5, 15, 14), FOLDER, FOLDER_EDGE)
    if badge is not None:
        badge(p)


def draw_stop(p, ink):
    r, c = 7.5, 8
    corners = [(c + r * math.cos(math.radians(22.5 + 45 * i)), c + r * math.sin(math.radians(22.5 + 45 * i)))
               for i in range(8)]
    p.fill(polygon(corners), RED, ink.edge)
    p.fill(cross(5.2, 5.2, 10.8, 10.8, 2), WHITE)


def draw_star(p, ink):
    p.fill(star(8, 8.4, 7, 3), ink.accent, ink.accent_edge)


def draw_menu(p, ink):
    p.fill(union(*[round_rect(2.5, y, 13.5, y + 2.2, 1) for y in (3.5, 7, 10.5)]), ink.glyph, ink.edge)


def draw_home(p, ink):
    house = polygon([(8, 1.8), (15, 8.2), (13, 8.2), (13, 14.5), (3, 14.5), (3, 8.2), (1, 8.2)])
    p.fill(house - rect(6.8, 9.5, 9.2, 14.6), ink.glyph, ink.edge)


def draw_back(p, ink):
    p.fill(arrow("left", 1.5, 2.5, 14.5, 13.5, 4.6), ink.glyph, ink.edge)


def draw_forward(p, ink):
    p.fill(arrow("right", 1.5, 2.5, 14.5, 13.5, 4.6), ink.glyph, ink.edge)


def draw_windows(p, ink):
    # Two stacked window frames; the middle stays clear for the window count drawn over it.
    behind = round_rect(4.5, 1, 15, 10.5, 1.5) - round_rect(6, 2.5, 13.5, 9, 0.5)
    front = round_rect(1, 4, 12.5, 15, 1.5) - round_rect(3, 6, 10.5, 13, 0.5)
    p.fill(behind - round_rect(1, 4, 12.5, 15, 1.5), ink.glyph, ink.edge)
    p.fill(front, ink.glyph, ink.edge)


def draw_monitor(p, ink, overview):
    p.fill(round_rect(1, 2, 15, 12, 1.2) | rect(6.5, 12, 9.5, 14) | rect(4, 13.5, 12, 15), ink.glyph, ink.edge)
    p.fill(rect(2.6, 3.6, 13.4, 10.4), ink.edge)
    if overview:
        # The whole page, with the frame of what the normal view shows.
        p.fill(rect(4.2, 4.6, 11.8, 9.4) - rect(5.8, 6.0, 10.2, 8.0), ink.glyph)
    else:
        for y in (4.6, 6.6, 8.6):
            p.fill(rect(3.6, y, 12.4, y + 1), ink.glyph)


def draw_refresh(p, ink):
    p.fill(arc(8, 8.5, 6, 2.4, 110, 20) | polygon([(12.2, 1.2), (15.6, 6.4), (9.4, 6.6)]), ink.glyph, ink.edge)


def draw_pointer(p, ink):
    # The tip is the picture's top-left pixel: the view draws the picture with its corner at the pen's point.
    body = polygon([(1, 1), (1, 14.5), (4.3, 11.4), (6.8, 16.8), (9, 15.8), (6.6, 10.6), (11, 10.6)])
    p.fill(body, WHITE, BLACK)


def draw_padlock(p, ink):
    p.fill(arc(7, 6, 4, 1.8, 0, 180) | rect(3, 6, 4.8, 8) | rect(9.2, 6, 11, 8), GREY, GREY_EDGE)
    p.fill(round_rect(1.5, 7, 12.5, 13.5, 1), GOLD, GOLD_EDGE)
    p.fill(rect(6.2, 9, 7.8, 11.8), GOLD_EDGE)


def draw_clock(p, ink, colour=PAPER, edge=PAPER_EDGE, hands=INK):
    p.fill(circle(8, 8, 6.6), colour, edge)
    p.fill(line(8, 8, 8, 3.6, 1.4) | line(8, 8, 11, 9.6, 1.4), hands)


def draw_downloading(p, ink):
    p.fill(arrow("down", 3, 1, 13, 11.5, 4), GREEN, GREEN_EDGE)
    p.fill(rect(2, 12.8, 14, 14.8), GREY, GREY_EDGE)


def draw_badge(p, colour, edge, glyph):
    p.fill(circle(8, 8, 6.8), colour, edge)
    p.fill(glyph, WHITE)


def draw_finished(p, ink):
    draw_badge(p, GREEN, GREEN_EDGE, check_mark(4.5, 5, 11.5, 11, 2))


def draw_paused(p, ink):
    draw_badge(p, BLUE, BLUE_EDGE, rect(5.2, 4.6, 7.2, 11.4) | rect(8.8, 4.6, 10.8, 11.4))


def draw_failed(p, ink):
    draw_badge(p, RED, RED_EDGE, cross(5.3, 5.3, 10.7, 10.7, 2))


def draw_unfinished_section(p, ink):
    draw_folder(p, ink, lambda q: q.fill(arrow("down", 8, 6.5, 15.5, 15.5, 3), BLUE, BLUE_EDGE))


def draw_finished_section(p, ink):
    draw_folder(p, ink, lambda q: q.fill(check_mark(8, 8, 15, 14, 2.2), GREEN, GREEN_EDGE))


def draw_download_file(p, ink):
    draw_page(p, ink, lambda q: q.fill(arrow("down", 7, 7, 15, 15.5, 3), GREEN, GREEN_EDGE))


def draw_product(p, ink):
    # A phone showing the globe, on a 48 x 48 grid.
    p.fill(round_rect(12, 2, 36, 46, 4), INK, GREY_EDGE)
    p.fill(rect(14.5, 7, 33.5, 38), BLUE_LIGHT)
    p.fill(circle(24, 22.5, 7.5), BLUE, BLUE_EDGE)
    p.fill((ellipse(24, 22.5, 3.2, 7.5) - ellipse(24, 22.5, 1.8, 6.4)) | rect(16.5, 21.8, 31.5, 23.2), BLUE_LIGHT)
    p.fill(round_rect(20, 40, 28, 43.5, 1.5), GREY)
    p.fill(star(38.5, 9, 7, 3), GOLD, GOLD_EDGE)


def draw_dot(p, ink, done):
    if done:
        p.fill(circle(5, 5, 4), BLUE, BLUE_EDGE)
    else:
        p.fill(ring(5, 5, 4, 1.6), GREY)


def draw_cloud(p, colour, edge):
    p.fill(union(circle(13, 22, 7), circle(21, 15, 9), circle(29, 21, 7.5), round_rect(8, 20, 34, 29, 4)),
           colour, edge)


def draw_network_error(p, ink):
    draw_cloud(p, GREY, GREY_EDGE)
    draw_badge_at(p, 30, 29, RED, RED_EDGE, cross(26.5, 25.5, 33.5, 32.5, 2.6))


def draw_network_ok(p, ink):
    draw_cloud(p, BLUE_LIGHT, BLUE_EDGE)
    draw_badge_at(p, 30, 29, GREEN, GREEN_EDGE, check_mark(25.5, 25.5, 34.5, 32.5, 2.6))


def draw_badge_at(p, cx, cy, colour, edge, glyph):
    p.fill(circle(cx, cy, 8), colour, edge)
    p.fill(glyph, WHITE)


def draw_go(p, ink):
    # The address dialog's go button, on a 32 x 24 grid.
    p.fill(round_rect(1.5, 1.5, 30.5, 22.5, 4), ink.accent, ink.accent_edge)
    p.fill(arrow("right", 9, 6, 23, 18, 5), WHITE)


def draw_recent(p, ink):
    draw_clock(p, ink, BLUE_LIGHT, BLUE_EDGE, BLUE_EDGE)


def draw_marked(p, ink):
    p.fill(star(8, 8.4, 7, 3), GOLD, GOLD_EDGE)


def draw_find(p, ink):
    p.fill(ring(6.5, 6.5, 5, 2) | line(10, 10, 14, 14, 2.8), INK, INK_EDGE)


def draw_find_step(p, ink, direction):
    p.fill(arrow(direction, 2.5, 2, 13.5, 14, 4), INK, INK_EDGE)


def draw_panel(p, ink, on):
    # The top-panel button: chevrons pointing where the panel goes when tapped.
    if on:
        shape = polyline([(3, 8), (8, 3.5), (13, 8)], 2.2) | polyline([(3, 13), (8, 8.5), (13, 13)], 2.2)
    else:
        shape = polyline([(3, 3), (8, 7.5), (13, 3)], 2.2) | polyline([(3, 8), (8, 12.5), (13, 8)], 2.2)
    p.fill(shape, ink.glyph, ink.edge)


def draw_marker(p, ink):
    p.fill(polygon([(4, 2.5), (13, 8), (4, 13.5)]), ink.accent, ink.accent_edge)


def draw_close(p, ink, pressed):
    box, mark = (ink.accent, WHITE) if pressed else (ink.glyph, ink.edge)
    p.fill(round_rect(1.5, 1.5, 14.5, 14.5, 2.5), box, ink.edge)
    p.fill(cross(5, 5, 11, 11, 2.2), mark)


# slot: (drawer, design width, design height, small size, VGA size or None, varies by skin)
ICON, BAR = (16, 16), (18, 18)
PICTURES = {
    0: (draw_logo, 96, 32, (96, 32), (192, 64), False),
    1: (draw_globe, 16, 16, ICON, (32, 32), False),
    2: (draw_search_engine, 16, 16, ICON, (32, 32), False),
    3: (draw_page, 16, 16, ICON, (32, 32), False),
    4: (draw_saved_page, 16, 16, ICON, None, False),
    5: (draw_folder, 16, 16, ICON, (32, 32), False),
    7: (draw_stop, 16, 16, BAR, (36, 36), True),
    10: (draw_star, 16, 16, BAR, None, True),
    11: (draw_menu, 16, 16, BAR, (36, 36), True),
    12: (draw_home, 16, 16, BAR, (36, 36), True),
    13: (draw_back, 16, 16, BAR, (36, 36), True),
    14: (draw_forward, 16, 16, BAR, (36, 36), True),
    15: (draw_windows, 16, 16, BAR, (36, 36), True),
    16: (lambda p, ink: draw_monitor(p, ink, False), 16, 16, BAR, (36, 36), True),
    17: (lambda p, ink: draw_monitor(p, ink, True), 16, 16, BAR, (36, 36), True),
    18: (draw_refresh, 16, 16, BAR, (36, 36), True),
    19: (draw_pointer, 12, 18, (12, 18), (24, 36), False),
    20: (draw_padlock, 14, 14, (14, 14), (28, 28), False),
    29: (draw_clock, 16, 16, ICON, (32, 32), False),
    30: (draw_downloading, 16, 16, ICON, (32, 32), False),
    31: (draw_finished, 16, 16, ICON, (32, 32), False),
    32: (draw_paused, 16, 16, ICON, (32, 32), False),
    33: (draw_failed, 16, 16, ICON, (32, 32), False),
    34: (draw_unfinished_section, 16, 16, ICON, (32, 32), False),
    35: (draw_finished_section, 16, 16, ICON, (32, 32), False),
    36: (draw_product, 48, 48, (48, 48), (96, 96), False),
    37: (lambda p, ink: draw_dot(p, ink, True), 10, 10, (10, 10), (20, 20), False),
    38: (lambda p, ink: draw_dot(p, ink, False), 10, 10, (10, 10), (20, 20), False),
    39: (draw_network_error, 40, 40, (40, 40), (80, 80), False),
    40: (draw_network_ok, 40, 40, (40, 40), (80, 80), False),
    41: (draw_go, 32, 24, (32, 24), (64, 48), True),
    42: (draw_recent, 16, 16, ICON, (32, 32), False),
    43: (draw_marked, 16, 16, ICON, (32, 32), False),
    44: (draw_download_file, 16, 16, ICON, (32, 32), False),
    64: (draw_find, 16, 16, ICON, (32, 32), False),
    65: (lambda p, ink: draw_find_step(p, ink, "down"), 16, 16, ICON, (32, 32), False),
    66: (lambda p, ink: draw_find_step(p, ink, "up"), 16, 16, ICON, (32, 32), False),
    67: (lambda p, ink: draw_panel(p, ink, False), 16, 16, ICON, (32, 32), True),
    68: (lambda p, ink: draw_panel(p, ink, True), 16, 16, ICON, (32, 32), True),
    69: (draw_marker, 16, 16, ICON, (32, 32), True),
    70: (lambda p, ink: draw_close(p, ink, False), 16, 16, ICON, (32, 32), True),
    71: (lambda p, ink: draw_close(p, ink, True), 16, 16, ICON, (32, 32), True),
}


def draw_all():
    """{(set, skin, slot): PNG bytes}, set 0 small and 1 VGA; pictures that do not vary by skin are drawn
    once and listed under every skin."""
    pictures = {}
    for slot, (drawer, units_w, units_h, small, vga, by_skin) in PICTURES.items():
        for set_index, size in enumerate((small, vga)):
            if size is None:
                continue
            drawn = None
            for skin in range(SKINS):
                if drawn is None or by_skin:
                    picture = Picture(size[0], size[1], units_w, units_h)
                    drawer(picture, INKS[skin])
                    drawn = picture.png()
                pictures[(set_index, skin, slot)] = drawn
    return pictures


def write_source(pictures, path):
    names = {}
    lines = ["// Drawn by render/skin/BuiltInImages.py at build time: the PNG files of the built-in images.",
             '#include "render/skin/SkinPictures.h"', "", "namespace", "{", ""]
    for key in sorted(pictures):
        data = pictures[key]
        if data in names:
            continue
        name = f"kPicture{len(names)}"
        names[data] = name
        lines.append(f"const unsigned char {name}[] = {{")
        for start in range(0, len(data), 20):
            lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[start:start + 20]) + ",")
        lines.append("};")
    lines += ["", "constexpr SkinPicture kNone = {nullptr, 0};", ""]
    for set_index, set_name in enumerate(("kSmallSet", "kVgaSet")):
        lines.append(f"const SkinPicture {set_name}[{SKINS}][{SLOTS}] = {{")
        for skin in range(SKINS):
            entries = []
            for slot in range(SLOTS):
                data = pictures.get((set_index, skin, slot))
                entries.append(f"{{{names[data]}, {len(data)}}}" if data else "kNone")
            lines.append("    {" + ", ".join(entries) + "},")
        lines.append("};")
    lines += ["", "} // namespace", "",
              "SkinPicture GetSkinPicture(bool vga, int skin, int slot)",
              "{",
              f"    if (skin < 0 || skin >= {SKINS} || slot < 0 || slot >= {SLOTS})",
              "        return kNone;",
              "    return vga ? kVgaSet[skin][slot] : kSmallSet[skin][slot];",
              "}", ""]
    Path(path).write_text("\n".join(lines))


def write_pngs(pictures, folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for (set_index, skin, slot), data in pictures.items():
        (out / f"{('small', 'vga')[set_index]}-skin{skin}-slot{slot:02d}.png").write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", help="write the C++ source of the pictures")
    parser.add_argument("--png", help="write every picture into this folder")
    args = parser.parse_args()
    if not args.source and not args.png:
        parser.error("nothing to write")
    pictures = draw_all()
    if args.source:
        write_source(pictures, args.source)
    if args.png:
        write_pngs(pictures, args.png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
