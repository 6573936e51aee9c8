"""The main program's own pictures: the keying engine's microphone meter and the
program icon. generate.py writes them with the skin pictures.

  skin/res/40-280-1.tga, 40-280-2.tga   one meter bar, empty and lit: 40 x 280,
                                        32-bit TGA (the engine scales it to its bar)
  studio/app/res/Qelmora-Video.ico      the program icon (16, 32 and 48 pixels)
"""

import struct

from ico_writer import ico

from palette import ACCENT, ACCENT_DEEP, BACK_DARK, FRAME, GLYPH_BRIGHT
from raster import Canvas, circle, polygon, rgb, rounded_rect

METER_WIDTH, METER_HEIGHT = 40, 280
SEGMENTS = 20
SEGMENT_PITCH = METER_HEIGHT // SEGMENTS  # 14: 12 lit, 2 gap


def segment_colour(index):
    """Bottom segments green, the upper quarter yellow, the top two red."""
    if index >= SEGMENTS - 2:
        return rgb(0xE8412C)
    if index >= SEGMENTS - 6:
        return rgb(0xF2C12E)
    return rgb(0x3CCB5A)


def meter(lit):
    c = Canvas(METER_WIDTH, METER_HEIGHT)
    for i in range(SEGMENTS):  # i = 0 is the bottom segment
        y1 = METER_HEIGHT - i * SEGMENT_PITCH - 1
        y0 = y1 - (SEGMENT_PITCH - 2)
        shape = rounded_rect(3, y0, METER_WIDTH - 3, y1, 2.0)
        if lit:
            c.paint(shape, segment_colour(i))
        else:
            c.paint(shape, FRAME, alpha=0.7)
    return c


def tga32(canvas):
    """Uncompressed true-colour TGA, B G R A, rows top to bottom (descriptor bit 5)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, canvas.width, canvas.height, 32, 0x28)
    body = bytearray()
    for row in canvas.pixels:
        for r, g, b, a in row:
            body.extend((b, g, r, a))
    return header + bytes(body)


def icon_picture(size):
    """A rounded dark tile with a lens and a play mark: the studio's camera."""
    c = Canvas(size, size)
    s = size / 48.0
    c.paint(rounded_rect(1 * s, 1 * s, 47 * s, 47 * s, 9 * s), BACK_DARK)
    c.paint(rounded_rect(1 * s, 1 * s, 47 * s, 47 * s, 9 * s), ACCENT_DEEP, alpha=0.35)
    c.paint(circle(24 * s, 24 * s, 17 * s), ACCENT)
    c.paint(circle(24 * s, 24 * s, 12.5 * s), BACK_DARK)
    c.paint(polygon([(20 * s, 17 * s), (31 * s, 24 * s), (20 * s, 31 * s)]), GLYPH_BRIGHT)
    return c


# (path under the repository root, bytes)
def files():
    return [
        ("skin/res/40-280-1.tga", tga32(meter(False))),
        ("skin/res/40-280-2.tga", tga32(meter(True))),
        ("studio/app/res/Qelmora-Video.ico", ico([(icon_picture(size), 32) for size in (16, 32, 48)])),
    ]
