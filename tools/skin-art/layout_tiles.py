"""The video panel's four layout tiles ("pos1" to "pos4", 82 x 84): a small
portrait canvas with the presenter placed as a saved layout might place it,
and the tile's number. The tile's top-left corner stays plain: the panel puts
its 25 x 25 save button there."""

from raster import Canvas, circle, frame, polyline, rect, rgb, rounded_rect, union

WIDTH, HEIGHT = 82, 84

TILE = rgb(0x1D1D1D)
CANVAS = rgb(0x2A2A2A)
CANVAS_EDGE = rgb(0x696969)
PRESENTER = rgb(0x4CA2E1)
NUMBER = rgb(0xC8C8C8)

# The portrait canvas inside the tile (9:16), right of the save button's column.
CANVAS_BOX = (30, 8, 70, 78)

# Where each layout puts the presenter: centre x, foot y (0..1 of the canvas)
# and height (share of the canvas height).
LAYOUTS = {
    1: (0.5, 1.0, 0.78),   # centred, full height
    2: (0.3, 1.0, 0.5),    # smaller, at the left
    3: (0.7, 1.0, 0.5),    # smaller, at the right
    4: (0.5, 0.55, 0.38),  # small, in the upper half
}


def presenter(cx, foot, height):
    """Head and shoulders of a standing person, `height` pixels tall."""
    head_r = height * 0.13
    head_cy = foot - height + head_r
    body_top = head_cy + head_r * 1.25
    half = height * 0.24
    body = rounded_rect(cx - half, body_top, cx + half, foot + half, half * 0.8)
    # A bust: the body ends straight at the foot line.
    return lambda x, y: max(union(circle(cx, head_cy, head_r), body)(x, y), y - foot)


# Strokes of the numbers 1 to 4 in a unit box (u right, v down).
DIGITS = {
    1: [[(0.3, 0.25), (0.55, 0.05), (0.55, 0.95)]],
    2: [[(0.15, 0.25), (0.35, 0.05), (0.7, 0.05), (0.85, 0.25), (0.85, 0.4), (0.15, 0.95), (0.88, 0.95)]],
    3: [[(0.15, 0.1), (0.85, 0.1), (0.45, 0.45), (0.75, 0.5), (0.88, 0.7), (0.75, 0.92), (0.45, 0.97), (0.15, 0.85)]],
    4: [[(0.65, 0.95), (0.65, 0.05), (0.1, 0.68), (0.92, 0.68)]],
}


def digit(n, x, y, size, width):
    return union(*[polyline([(x + u * size * 0.6, y + v * size) for u, v in stroke], width)
                   for stroke in DIGITS[n]])


def tile(n):
    c = Canvas(WIDTH, HEIGHT)
    c.fill(TILE)
    x0, y0, x1, y1 = CANVAS_BOX
    c.paint(rect(x0, y0, x1, y1), CANVAS)
    cx, foot, share = LAYOUTS[n]
    w, h = x1 - x0, y1 - y0
    figure = presenter(x0 + cx * w, y0 + foot * h, share * h)
    # The presenter is cut at the canvas edge, as the engine cuts the picture.
    c.paint(lambda x, y: max(figure(x, y), rect(x0, y0, x1, y1)(x, y)), PRESENTER)
    c.paint(frame(x0, y0, x1, y1, 1.0), CANVAS_EDGE)
    c.paint(digit(n, 8, 56, 18, 2.2), NUMBER)
    return c


# (name, draw) pairs in the form generate.py's picture list takes.
PICTURES = [("pos%d" % n, (lambda n=n: tile(n))) for n in (1, 2, 3, 4)]
