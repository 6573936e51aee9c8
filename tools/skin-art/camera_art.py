"""Pictures of the camera and keying window. generate.py writes them into
skin/res with the other control pictures."""

from palette import FRAME_LIGHT
from raster import Canvas, frame, rect, rgb

# Drawn under each tone curve, stretched to its 255 x 255 square: a light field
# (the curves are drawn in pure red, green, blue and black) with a quarter grid.
CURVE_SIZE = 256
CURVE_FIELD = rgb(0xB4B4B4)
CURVE_GRID = rgb(0x9A9A9A)


def curve_background():
    n = CURVE_SIZE
    c = Canvas(n, n)
    c.fill(CURVE_FIELD)
    for i in range(1, 4):
        at = i * n / 4
        c.paint(rect(at - 0.5, 0, at + 0.5, n), CURVE_GRID)
        c.paint(rect(0, at - 0.5, n, at + 0.5), CURVE_GRID)
    c.paint(frame(0, 0, n, n, 1.0), FRAME_LIGHT)
    return c


PICTURES = [
    ("rgbbk", curve_background),
]
