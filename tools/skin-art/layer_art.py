"""Thumbnails of the objects tab's three fixed layer entries (whole scene,
person, second video): 75 x 60 opaque bitmaps on the page's ground, so the
layer list shows them as pictures among the stickers' thumbnails."""

import icons
from icons import Box
from palette import ACCENT, BACK, BACK_DARK, FRAME_LIGHT, GLYPH
from raster import Canvas, circle, frame, rounded_rect, union

W, H = 75, 60


def person(b):
    head = circle(*b.p(0.5, 0.3), b.s(0.15))
    body = rounded_rect(*b.p(0.24, 0.5), *b.p(0.76, 0.95), b.s(0.16))
    return union(head, body)


def tile(draw_glyphs):
    c = Canvas(W, H)
    c.fill(BACK_DARK)
    c.paint(rounded_rect(2, 2, W - 2, H - 2, 4.0), BACK)
    c.paint(frame(2, 2, W - 2, H - 2, 1.0, 4.0), FRAME_LIGHT)
    draw_glyphs(c)
    return c


def whole_scene():
    def draw(c):
        c.paint(frame(10, 8, W - 10, H - 8, 1.5, 2.0), ACCENT)
        c.paint(icons.picture(Box(14, 10, 40)), GLYPH)
        c.paint(person(Box(38, 18, 30)), ACCENT)
    return tile(draw)


def person_layer():
    return tile(lambda c: c.paint(person(Box(W / 2 - 21, 10, 42)), ACCENT))


def second_video():
    return tile(lambda c: c.paint(icons.slides(Box(W / 2 - 24, 6, 48)), ACCENT))


# Written as skin/res/<name>.bmp.
BITMAPS = [
    ("wholesel", whole_scene),
    ("peosel", person_layer),
    ("pptsel", second_video),
]
