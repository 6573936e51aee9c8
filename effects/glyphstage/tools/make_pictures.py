#!/usr/bin/env python3
"""Draws the lyric renderer's pictures into ../res:

  Long.png   the caption bar under the title (stretched to the caption's width)
  Short.png  the glint that moves along the bar
  xin.png    the heart of the count-down strip (five side by side in 350 x 70)

Run it again after changing a drawing; the output is the same on every run.
"""
import math
import os
import struct
import zlib

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def smoothstep(edge0, edge1, v):
    t = max(0.0, min(1.0, (v - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def supersampled(inside, width, height, n=4):
    """Coverage of each pixel by the shape inside(u, v) (pixel units), n x n samples."""
    cover = [[0.0] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            hits = 0
            for j in range(n):
                for i in range(n):
                    if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                        hits += 1
            cover[y][x] = hits / (n * n)
    return cover


def caption_bar():
    width, height = 480, 14
    gold, light = (214, 150, 30), (255, 244, 196)

    def pixel(x, y):
        # Brightest along the middle row, soft top and bottom edges, fading ends.
        v = (y + 0.5) / height
        across = 1.0 - abs(v - 0.5) * 2
        colour = mix(gold, light, across ** 1.5)
        u = (x + 0.5) / width
        ends = smoothstep(0.0, 0.12, u) * smoothstep(0.0, 0.12, 1.0 - u)
        alpha = 255 * smoothstep(0.0, 0.35, across) * (0.25 + 0.75 * ends)
        return (*colour, alpha)

    write_png(os.path.join(RES, "Long.png"), width, height, pixel)


def marker():
    width, height = 48, 8

    def pixel(x, y):
        dx = ((x + 0.5) / width - 0.5) * 2
        dy = ((y + 0.5) / height - 0.5) * 2
        d = math.sqrt(dx * dx + dy * dy)
        core = 1.0 - smoothstep(0.0, 1.0, d)
        return (255, 255, 235 + 20 * core, 255 * core)

    write_png(os.path.join(RES, "Short.png"), width, height, pixel)


def heart():
    width, height = 64, 52

    def inside(u, v, grow=0.0):
        # The heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0 over the picture.
        x = (u / width - 0.5) * 2.6 / (1 + grow)
        y = (0.52 - v / height) * 2.6 / (1 + grow) + 0.12
        return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0

    outline = supersampled(lambda u, v: inside(u, v, 0.06), width, height)
    body = supersampled(inside, width, height)
    top, bottom = (255, 120, 150), (210, 20, 60)

    def pixel(x, y):
        colour = mix(top, bottom, y / (height - 1))
        # A highlight on the upper left lobe.
        hx, hy = (x - width * 0.32) / (width * 0.12), (y - height * 0.28) / (height * 0.1)
        shine = max(0.0, 1.0 - math.sqrt(hx * hx + hy * hy))
        colour = mix(colour, (255, 255, 255), 0.8 * shine)
        edge = (120, 0, 30)
        c = mix(edge, colour, body[y][x])
        return (*c, 255 * outline[y][x])

    write_png(os.path.join(RES, "xin.png"), width, height, pixel)


if __name__ == "__main__":
    os.makedirs(RES, exist_ok=True)
    caption_bar()
    marker()
    heart()
