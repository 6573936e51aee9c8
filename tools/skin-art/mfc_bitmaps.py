"""The default bitmaps of the skinned standard controls compiled into
ZDControls.dll, in their light look: accent blue on white and pale blue,
magenta (the key colour of generate.py) where transparent."""

from icons import Box
from ico_writer import ico
from raster import Canvas, circle, frame, polygon, polyline, rect, ring, rgb, rounded_rect

ACCENT = rgb(0x4CA2E1)
ACCENT_DEEP = rgb(0x1F6FB0)
PALE = rgb(0xE8F3FC)
PALE_HOT = rgb(0xD2E8FA)
PALE_DOWN = rgb(0xB5D7F4)
WHITE = rgb(0xFFFFFF)
GREY = rgb(0xA0A0A0)
GREY_BACK = rgb(0xF0F0F0)
GREY_GLYPH = rgb(0xB8B8B8)
TICK = rgb(0x2E9E3E)


def default_button():
    """20 x 23: for the four states s, left edges at 2s, middle columns at 8 + s,
    right edges at 12 + 2s; the edges' corner pixels stay transparent."""
    c = Canvas(20, 23)
    looks = [(ACCENT, PALE), (ACCENT, PALE_HOT), (ACCENT_DEEP, PALE_DOWN), (GREY, GREY_BACK)]
    for s, (line, fill) in enumerate(looks):
        for part_x, edge in ((2 * s, "left"), (12 + 2 * s, "right")):
            outer, inner = (part_x, part_x + 1) if edge == "left" else (part_x + 1, part_x)
            c.paint(rect(outer, 1, outer + 1, 22), line)
            c.paint(rect(inner, 0, inner + 1, 1), line)
            c.paint(rect(inner, 22, inner + 1, 23), line)
            c.paint(rect(inner, 1, inner + 1, 22), fill)
        x = 8 + s
        c.paint(rect(x, 0, x + 1, 23), fill)
        c.paint(rect(x, 0, x + 1, 1), line)
        c.paint(rect(x, 22, x + 1, 23), line)
    return c


def _six_cells(draw):
    """Six 13 x 13 cells: unchecked normal, hover, disabled, then checked."""
    strip = Canvas(78, 13)
    for i in range(6):
        checked, state = i >= 3, i % 3
        line = GREY if state == 2 else (ACCENT_DEEP if state == 1 else ACCENT)
        fill = GREY_BACK if state == 2 else (PALE_HOT if state == 1 else WHITE)
        mark = GREY_GLYPH if state == 2 else TICK
        c = Canvas(13, 13)
        draw(c, line, fill, mark if checked else None)
        strip.blit(c, i * 13, 0)
    return strip


def _check(c, line, fill, mark):
    c.paint(rect(0, 0, 13, 13), fill)
    c.paint(frame(0, 0, 13, 13, 1.0), line)
    if mark:
        c.paint(polyline([(3, 6.5), (5.5, 9), (10, 3.5)], 1.6), mark)


def _radio(c, line, fill, mark):
    c.paint(circle(6.5, 6.5, 6.2), fill)
    c.paint(ring(6.5, 6.5, 5.7, 1.0), line)
    if mark:
        c.paint(circle(6.5, 6.5, 2.8), mark)


def check_box():
    return _six_cells(_check)


def radio_box():
    return _six_cells(_radio)


def scroll_bar():
    """256 x 48, 16 x 16 cells: row 0 the vertical bar, row 1 the horizontal one;
    cells 0-3 first arrow (normal, hot, pressed, disabled), 4-7 second arrow,
    8-10 thumb body, 11-13 thumb centre piece, 14 track."""
    c = Canvas(256, 48)
    c.fill(WHITE)
    arrows = [(PALE, ACCENT), (PALE_HOT, ACCENT_DEEP), (PALE_DOWN, ACCENT_DEEP), (GREY_BACK, GREY_GLYPH)]
    thumbs = [ACCENT, ACCENT_DEEP, ACCENT_DEEP]
    for row, vertical in ((0, True), (1, False)):
        y = row * 16
        for look, (back, glyph) in enumerate(arrows):
            for first, cell in ((True, look), (False, 4 + look)):
                x = cell * 16
                c.paint(rect(x, y, x + 16, y + 16), back)
                b = Box(x, y, 16)
                if vertical:
                    tri = polygon(b.pts((0.25, 0.62), (0.75, 0.62), (0.5, 0.34))) if first \
                        else polygon(b.pts((0.25, 0.38), (0.75, 0.38), (0.5, 0.66)))
                else:
                    tri = polygon(b.pts((0.62, 0.25), (0.62, 0.75), (0.34, 0.5))) if first \
                        else polygon(b.pts((0.38, 0.25), (0.38, 0.75), (0.66, 0.5)))
                c.paint(tri, glyph)
        for look, colour in enumerate(thumbs):
            x = (8 + look) * 16
            c.paint(rect(x, y, x + 16, y + 16), PALE)
            if vertical:
                c.paint(rounded_rect(x + 3, y, x + 13, y + 16, 3.0), colour)
            else:
                c.paint(rounded_rect(x, y + 3, x + 16, y + 13, 3.0), colour)
            x = (11 + look) * 16
            c.paint(rect(x, y, x + 16, y + 16), PALE)
            c.paint(rect(x + 3, y, x + 13, y + 16) if vertical else rect(x, y + 3, x + 16, y + 13), colour)
            for k in (5, 8, 11):
                grip = rect(x + 5, y + k, x + 11, y + k + 1) if vertical else rect(x + k, y + 5, x + k + 1, y + 11)
                c.paint(grip, WHITE)
        c.paint(rect(14 * 16, y, 15 * 16, y + 16), PALE)
    return c


TITLE = rgb(0xC6E0F6)
TITLE_OFF = rgb(0xE4E4E4)
CLOSE_RED = rgb(0xD9463C)
CLOSE_RED_DEEP = rgb(0xA8281F)


def _caption_glyph(c, x, y, w, h, kind, ink):
    """The glyph of a caption button in the cell at (x, y), w by h."""
    cx, cy = x + w / 2.0, y + h / 2.0
    if kind == "minimize":
        c.paint(rect(cx - 5, cy + 3, cx + 5, cy + 5), ink)
    elif kind == "maximize":
        c.paint(frame(cx - 5, cy - 5, cx + 5, cy + 5, 1.5), ink)
    elif kind == "restore":
        c.paint(frame(cx - 2, cy - 6, cx + 6, cy + 2, 1.2), ink)
        c.paint(rect(cx - 6, cy - 2, cx + 2, cy + 6), TITLE)
        c.paint(frame(cx - 6, cy - 2, cx + 2, cy + 6, 1.2), ink)
    else:
        c.paint(polyline([(cx - 4.5, cy - 4.5), (cx + 4.5, cy + 4.5)], 1.8), ink)
        c.paint(polyline([(cx - 4.5, cy + 4.5), (cx + 4.5, cy - 4.5)], 1.8), ink)


def frame_skin():
    """126 x 105, opaque: the default skin of the skinned dialog frame. Columns 0-6
    the active window's title (27 rows) and border cells (rows 27-33), columns 7-13
    the inactive window's; caption buttons from x 14 in the order window inactive,
    normal, hover, pressed (28 pixels apart), rows of 21: minimize, maximize,
    restore, close, and close again for windows without a minimize box."""
    c = Canvas(126, 105)
    c.fill(TITLE)
    for x0, title, line in ((0, TITLE, ACCENT), (7, TITLE_OFF, GREY)):
        c.paint(rect(x0, 0, x0 + 7, 27), title)
        c.paint(rect(x0, 0, x0 + 7, 1), line)
        c.paint(rect(x0, 0, x0 + 1, 33), line)
        c.paint(rect(x0 + 6, 0, x0 + 7, 33), line)
        c.paint(rect(x0 + 1, 27, x0 + 3, 33), title)
        c.paint(rect(x0 + 4, 27, x0 + 6, 33), title)
        c.paint(rect(x0 + 3, 27, x0 + 4, 30), WHITE)
        c.paint(rect(x0, 32, x0 + 7, 33), line)
        c.paint(rect(x0 + 1, 30, x0 + 6, 32), title)
    c.paint(rect(0, 33, 14, 105), TITLE)
    rows = [(0, 28, "minimize"), (21, 26, "maximize"), (42, 26, "restore"), (63, 28, "close"), (84, 28, "close")]
    looks = [(TITLE_OFF, GREY), (TITLE, ACCENT_DEEP), (PALE_HOT, ACCENT_DEEP), (PALE_DOWN, ACCENT_DEEP)]
    for y, w, kind in rows:
        for i, (back, ink) in enumerate(looks):
            x = 14 + 28 * i
            if kind == "close" and i >= 2:
                back, ink = (CLOSE_RED if i == 2 else CLOSE_RED_DEEP), WHITE
            c.paint(rect(x, y, x + 28, y + 21), TITLE if i else TITLE_OFF)
            c.paint(rounded_rect(x + 1, y + 1, x + w - 1, y + 20, 2.0), back)
            _caption_glyph(c, x, y, w, 21, kind, ink)
    return c


def slider():
    """30 x 9: empty track left, middle and right (x 0-6) and filled ones (x 7-13),
    5 high; the 16 x 9 thumb at x 14-29."""
    c = Canvas(30, 9)
    for x0, (line, fill) in ((0, (ACCENT, PALE)), (7, (ACCENT_DEEP, ACCENT))):
        c.paint(rect(x0 + 3, 0, x0 + 4, 5), fill)
        c.paint(rect(x0 + 3, 0, x0 + 4, 1), line)
        c.paint(rect(x0 + 3, 4, x0 + 4, 5), line)
        for edge_x in (x0, x0 + 4):
            c.paint(rounded_rect(edge_x - (0 if edge_x == x0 else 3), 0, edge_x + (6 if edge_x == x0 else 3), 5, 2.0),
                    line, box=(edge_x, 0, edge_x + 3, 5))
            c.paint(rounded_rect(edge_x - (0 if edge_x == x0 else 3) + 1, 1,
                                 edge_x + (6 if edge_x == x0 else 3) - 1, 4, 1.0), fill, box=(edge_x, 0, edge_x + 3, 5))
    c.paint(rounded_rect(14, 0, 30, 9, 3.0), ACCENT_DEEP)
    c.paint(rounded_rect(15, 1, 29, 8, 2.0), WHITE)
    c.paint(rounded_rect(17, 3, 27, 6, 1.0), ACCENT)
    return c


def tab():
    """22 x 22: the normal tab (x 0-10) and the selected one (x 11-21), each a
    5-pixel left edge, a middle column and a 5-pixel right edge; rounded top
    corners transparent, open at the bottom."""
    c = Canvas(22, 22)
    for x0, (line, fill) in ((0, (ACCENT, PALE)), (11, (ACCENT_DEEP, WHITE))):
        c.paint(rounded_rect(x0, 0, x0 + 11, 26, 4.0), line, box=(x0, 0, x0 + 11, 22))
        c.paint(rounded_rect(x0 + 1, 1, x0 + 10, 26, 3.0), fill, box=(x0, 0, x0 + 11, 22))
        if x0 == 0:
            c.paint(rect(0, 21, 11, 22), line)
    return c


BITMAPS = [
    ("button_default", default_button),
    ("check_box", check_box),
    ("radio_box", radio_box),
    ("scroll_bar", scroll_bar),
    ("frame_skin", frame_skin),
    ("slider", slider),
    ("tab", tab),
]


def msgbox_picture(size):
    """The message box's window icon: a white speech bubble with an accent
    information mark on a rounded accent tile."""
    c = Canvas(size, size)
    s = size / 48.0
    c.paint(rounded_rect(1 * s, 1 * s, 47 * s, 47 * s, 9 * s), ACCENT)
    c.paint(frame(1 * s, 1 * s, 47 * s, 47 * s, max(1.0, 1.5 * s), 9 * s), ACCENT_DEEP)
    c.paint(rounded_rect(8 * s, 9 * s, 40 * s, 33 * s, 6 * s), WHITE)
    c.paint(polygon([(14 * s, 31 * s), (24 * s, 31 * s), (13 * s, 41 * s)]), WHITE)
    c.paint(circle(24 * s, 14.5 * s, 2.4 * s), ACCENT_DEEP)
    c.paint(rounded_rect(21.8 * s, 18.5 * s, 26.2 * s, 29 * s, 1.2 * s), ACCENT_DEEP)
    return c


def msgbox_icon():
    """Icon group 2009: 16, 24, 32 and 48 pixels, each at 8 and 32 bits."""
    return ico([(msgbox_picture(size), bits) for size in (16, 24, 32, 48) for bits in (8, 32)])
