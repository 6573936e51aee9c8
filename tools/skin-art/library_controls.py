"""Pictures for the skin library's window-less controls that have no defaults
(progress bars, sliders, combo boxes, image controls): skin files name them.
Cells lie side by side; generate.py writes them into skin/res."""

import icons
from icons import Box
from palette import ACCENT, ACCENT_DEEP, BACK, BACK_DARK, CLOSE_RED, DISABLED_BACK, FRAME, FRAME_LIGHT, GLYPH, \
    GLYPH_BRIGHT, GLYPH_OFF
from raster import Canvas, circle, frame, rect, rounded_rect

BAR_HEIGHT = 8
THUMB_W, THUMB_H = 12, 18


def bar(color, edge):
    """A rounded bar stretched over the control: a progress background or fill."""
    def draw():
        w, h = 100, BAR_HEIGHT
        c = Canvas(w, h)
        c.paint(rounded_rect(0, 0, w, h, 3.0), color)
        c.paint(frame(0, 0, w, h, 1.0, 3.0), edge)
        return c
    return draw


def slider_thumb():
    """Three knobs side by side: normal, hover, pressed."""
    strip = Canvas(THUMB_W * 3, THUMB_H)
    for i, (fill, edge) in enumerate([(GLYPH, FRAME_LIGHT), (GLYPH_BRIGHT, ACCENT), (ACCENT, ACCENT_DEEP)]):
        c = Canvas(THUMB_W, THUMB_H)
        c.paint(rounded_rect(0.5, 0.5, THUMB_W - 0.5, THUMB_H - 0.5, 3.0), fill)
        c.paint(frame(0.5, 0.5, THUMB_W - 0.5, THUMB_H - 0.5, 1.0, 3.0), edge)
        strip.blit(c, i * THUMB_W, 0)
    return strip


def combo_dropdown():
    """The combo box's drop-down button: normal, hover, pressed, disabled (20 x 20)."""
    size = 20
    strip = Canvas(size * 4, size)
    looks = [(BACK, FRAME, GLYPH), (FRAME, FRAME_LIGHT, GLYPH_BRIGHT), (BACK_DARK, ACCENT, ACCENT),
             (DISABLED_BACK, BACK, GLYPH_OFF)]
    for i, (fill, edge, ink) in enumerate(looks):
        c = Canvas(size, size)
        c.paint(rounded_rect(0.5, 0.5, size - 0.5, size - 0.5, 2.0), fill)
        c.paint(frame(0.5, 0.5, size - 0.5, size - 0.5, 1.0, 2.0), edge)
        c.paint(icons.down_arrow(Box(0, 0, size)), ink)
        strip.blit(c, i * size, 0)
    return strip


def combo_row_close():
    """The close button of a list row: normal, hover, pressed (16 x 16)."""
    size = 16
    strip = Canvas(size * 3, size)
    for i, (back, ink) in enumerate([(None, GLYPH), (CLOSE_RED, GLYPH_BRIGHT), (ACCENT_DEEP, GLYPH_BRIGHT)]):
        c = Canvas(size, size)
        if back is not None:
            c.paint(circle(size / 2, size / 2, size / 2 - 1), back)
        c.paint(icons.close(Box(3, 3, size - 6)), ink)
        strip.blit(c, i * size, 0)
    return strip


def image_picture():
    """A sample picture for image controls: a framed scene in the studio's colours."""
    w, h = 64, 48
    c = Canvas(w, h)
    c.paint(rect(0, 0, w, h), BACK_DARK)
    c.paint(circle(46, 14, 7), ACCENT)
    c.paint(rect(0, 34, w, h), FRAME)
    c.paint(frame(0.5, 0.5, w - 0.5, h - 0.5, 1.0), FRAME_LIGHT)
    return c


PICTURES = [
    ("progress_bg", bar(BACK_DARK, FRAME)),
    ("progress_fill", bar(ACCENT, ACCENT_DEEP)),
    ("slider_track", bar(BACK_DARK, FRAME)),
    ("slider_fill", bar(ACCENT, ACCENT_DEEP)),
    ("slider_thumb", slider_thumb),
    ("combo_dropdown", combo_dropdown),
    ("combo_row_close", combo_row_close),
    ("image_sample", image_picture),
]
