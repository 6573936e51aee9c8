#!/usr/bin/env python3
"""Draws the updater's pictures at build time:

  <out>/update_side.bmp   the dialog's side picture, 130 x 236, 24-bit
  <out>/update.ico        the program icon, one 128 x 128 image, 32-bit

  updater/tools/make_art.py <out folder>
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "skin-art"))
from raster import Canvas, arc, circle, polygon, rect, rgb, rounded_rect, segment  # noqa: E402

DEEP = rgb(0x1E4E8C)
LIGHT = rgb(0x4CA2E1)
WHITE = rgb(0xFFFFFF)
PALE = rgb(0xCFE6F7)


def vertical_gradient(canvas, top, bottom):
    """Fills the canvas from `top` to `bottom`, one row at a time."""
    h = canvas.height
    for y in range(h):
        t = y / max(h - 1, 1)
        colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))
        canvas.paint(rect(0, y, canvas.width, y + 1), colour)


def update_arrows(canvas, cx, cy, r, width, colour):
    """Two arcs chasing each other round a circle (clockwise), each ending in an
    arrow head."""
    canvas.paint(arc(cx, cy, r, width, 20, 160), colour)
    canvas.paint(arc(cx, cy, r, width, 200, 340), colour)
    head = r * 0.45
    for end_deg in (160, 340):
        a = math.radians(end_deg)
        px, py = cx + r * math.cos(a), cy + r * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)  # direction of travel
        nx, ny = math.cos(a), math.sin(a)   # outwards
        canvas.paint(polygon([(px + tx * head, py + ty * head),
                              (px + nx * head * 0.8, py + ny * head * 0.8),
                              (px - nx * head * 0.8, py - ny * head * 0.8)]), colour)


def side_picture():
    c = Canvas(130, 236)
    vertical_gradient(c, LIGHT, DEEP)
    update_arrows(c, 65, 88, 34, 9, WHITE)
    # A downward arrow into a tray: a download.
    c.paint(segment(65, 148, 65, 182, 8), PALE)
    c.paint(polygon([(49, 172), (81, 172), (65, 192)]), PALE)
    c.paint(rounded_rect(33, 198, 97, 206, 3), PALE)
    c.paint(circle(20, 20, 6), PALE, 0.35)
    c.paint(circle(112, 218, 9), PALE, 0.25)
    return c


def icon_picture():
    c = Canvas(128, 128)
    c.paint(rounded_rect(4, 4, 124, 124, 24), DEEP)
    c.paint(rounded_rect(8, 8, 120, 64, 20), LIGHT, 0.35)
    update_arrows(c, 64, 64, 36, 11, WHITE)
    return c


def ico32(canvas):
    """An ICO file with one 32-bit DIB image (BGRA, bottom-up, with its AND mask)."""
    w, h = canvas.width, canvas.height
    xor = bytearray()
    for row in reversed(canvas.pixels):
        for r, g, b, a in row:
            xor.extend((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(canvas.pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "update_side.bmp"), "wb") as f:
        f.write(side_picture().bmp24((255, 0, 255)))
    with open(os.path.join(out, "update.ico"), "wb") as f:
        f.write(ico32(icon_picture()))


if __name__ == "__main__":
    main()
