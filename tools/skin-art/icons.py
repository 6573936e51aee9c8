"""The glyphs of the skin pictures, drawn in a unit box (0..1 on both axes)
that the caller maps onto a square inside the cell."""

import math

from raster import (arc, circle, frame, polygon, polyline, rect, ring, rounded_rect, segment, subtract, union)


class Box:
    """A square of `size` pixels at (x, y): unit coordinates to pixels."""

    def __init__(self, x, y, size):
        self.x, self.y, self.size = x, y, size

    def p(self, u, v):
        return (self.x + u * self.size, self.y + v * self.size)

    def s(self, t):
        return t * self.size

    def pts(self, *uv):
        return [self.p(u, v) for u, v in uv]


def stroke(b):
    """The line width of glyphs in this box, never thinner than 1.5 pixels."""
    return max(1.5, b.s(0.11))


# --- title-bar and small tool glyphs -------------------------------------------

def close(b):
    w = stroke(b)
    return union(segment(*b.p(0.22, 0.22), *b.p(0.78, 0.78), w), segment(*b.p(0.78, 0.22), *b.p(0.22, 0.78), w))


def minimise(b):
    return segment(*b.p(0.2, 0.62), *b.p(0.8, 0.62), stroke(b))


def maximise(b):
    x0, y0 = b.p(0.2, 0.2)
    x1, y1 = b.p(0.8, 0.8)
    return frame(x0, y0, x1, y1, stroke(b) * 0.8, b.s(0.05))


def restore(b):
    w = stroke(b) * 0.8
    back_x0, back_y0 = b.p(0.34, 0.18)
    back_x1, back_y1 = b.p(0.82, 0.66)
    front_x0, front_y0 = b.p(0.18, 0.34)
    front_x1, front_y1 = b.p(0.66, 0.82)
    back = subtract(frame(back_x0, back_y0, back_x1, back_y1, w), rect(front_x0, front_y0, front_x1, front_y1))
    return union(back, frame(front_x0, front_y0, front_x1, front_y1, w))


def help_mark(b):
    w = stroke(b)
    cx, cy = b.p(0.5, 0.36)
    hook = arc(cx, cy, b.s(0.18), w, 180, 90)
    stem = segment(*b.p(0.5, 0.54), *b.p(0.5, 0.62), w)
    dot = circle(*b.p(0.5, 0.8), w * 0.65)
    return union(hook, stem, dot)


def gear(b):
    cx, cy = b.p(0.5, 0.5)
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        ca, sa = math.cos(a), math.sin(a)

        def at(r, t):
            return (cx + ca * r - sa * t, cy + sa * r + ca * t)
        teeth.append(polygon([at(b.s(0.22), -b.s(0.07)), at(b.s(0.4), -b.s(0.06)),
                              at(b.s(0.4), b.s(0.06)), at(b.s(0.22), b.s(0.07))]))
    body = union(circle(cx, cy, b.s(0.3)), *teeth)
    return subtract(body, circle(cx, cy, b.s(0.12)))


def bag(b):
    x0, y0 = b.p(0.18, 0.36)
    x1, y1 = b.p(0.82, 0.86)
    body = rounded_rect(x0, y0, x1, y1, b.s(0.06))
    cx, cy = b.p(0.5, 0.36)
    handle = arc(cx, cy, b.s(0.16), stroke(b) * 0.8, 180, 0)
    return union(body, handle)


def circular_arrow(b):
    w = stroke(b)
    cx, cy = b.p(0.5, 0.52)
    r = b.s(0.28)
    body = arc(cx, cy, r, w, 300, 210)
    tip = math.radians(300)
    tx, ty = cx + r * math.cos(tip), cy + r * math.sin(tip)
    head = polygon([(tx - b.s(0.16), ty - b.s(0.04)), (tx + b.s(0.1), ty - b.s(0.12)), (tx + b.s(0.02), ty + b.s(0.14))])
    return union(body, head)


def star(cx, cy, r):
    pts = []
    for i in range(8):
        a = math.radians(i * 45 - 90)
        rr = r if i % 2 == 0 else r * 0.35
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return polygon(pts)


def wand(b):
    stick = segment(*b.p(0.2, 0.82), *b.p(0.62, 0.4), stroke(b) * 1.1)
    return union(stick, star(*b.p(0.7, 0.3), b.s(0.2)), star(*b.p(0.3, 0.26), b.s(0.1)),
                 star(*b.p(0.82, 0.7), b.s(0.09)))


def folder(b):
    tab = polygon(b.pts((0.12, 0.26), (0.42, 0.26), (0.5, 0.34), (0.5, 0.4), (0.12, 0.4)))
    x0, y0 = b.p(0.12, 0.34)
    x1, y1 = b.p(0.88, 0.8)
    return union(tab, rounded_rect(x0, y0, x1, y1, b.s(0.05)))


def folder_plus(b):
    w = stroke(b) * 0.9
    plus = union(segment(*b.p(0.5, 0.46), *b.p(0.5, 0.7), w), segment(*b.p(0.38, 0.58), *b.p(0.62, 0.58), w))
    return subtract(folder(b), plus)


def folder_search(b):
    lens = ring(*b.p(0.58, 0.6), b.s(0.12), stroke(b) * 0.7)
    handle = segment(*b.p(0.66, 0.69), *b.p(0.76, 0.79), stroke(b) * 0.8)
    return subtract(folder(b), union(lens, handle))


def trash(b):
    w = stroke(b) * 0.8
    lid = segment(*b.p(0.2, 0.28), *b.p(0.8, 0.28), w)
    knob = segment(*b.p(0.42, 0.18), *b.p(0.58, 0.18), w)
    body = polygon(b.pts((0.26, 0.36), (0.74, 0.36), (0.68, 0.86), (0.32, 0.86)))
    slots = union(*[segment(*b.p(u, 0.46), *b.p(u, 0.76), w * 0.6) for u in (0.4, 0.5, 0.6)])
    return union(lid, knob, subtract(body, slots))


def disk(b):
    x0, y0 = b.p(0.18, 0.18)
    x1, y1 = b.p(0.82, 0.82)
    body = polygon([(x0, y0), (x1 - b.s(0.14), y0), (x1, y0 + b.s(0.14)), (x1, y1), (x0, y1)])
    label_x0, label_y0 = b.p(0.32, 0.52)
    label_x1, label_y1 = b.p(0.68, 0.82)
    shutter_x0, shutter_y0 = b.p(0.32, 0.18)
    shutter_x1, shutter_y1 = b.p(0.6, 0.36)
    return subtract(body, union(rect(label_x0, label_y0, label_x1, label_y1),
                                rect(shutter_x0, shutter_y0, shutter_x1, shutter_y1)))


def chevron(b, left):
    w = stroke(b) * 1.2
    if left:
        return polyline(b.pts((0.58, 0.28), (0.38, 0.5), (0.58, 0.72)), w)
    return polyline(b.pts((0.42, 0.28), (0.62, 0.5), (0.42, 0.72)), w)


def bar_chevron(b, left):
    w = stroke(b) * 1.2
    bar_u = 0.3 if left else 0.7
    return union(translate_chevron(b, left, 0.06), segment(*b.p(bar_u, 0.28), *b.p(bar_u, 0.72), w))


def translate_chevron(b, left, du):
    w = stroke(b) * 1.2
    shift = du if left else -du
    if left:
        return polyline(b.pts((0.6 + shift, 0.28), (0.4 + shift, 0.5), (0.6 + shift, 0.72)), w)
    return polyline(b.pts((0.4 + shift, 0.28), (0.6 + shift, 0.5), (0.4 + shift, 0.72)), w)


def target(b):
    cx, cy = b.p(0.5, 0.5)
    w = stroke(b) * 0.7
    lines = [segment(*b.p(0.5, 0.1), *b.p(0.5, 0.3), w), segment(*b.p(0.5, 0.7), *b.p(0.5, 0.9), w),
             segment(*b.p(0.1, 0.5), *b.p(0.3, 0.5), w), segment(*b.p(0.7, 0.5), *b.p(0.9, 0.5), w)]
    return union(ring(cx, cy, b.s(0.28), w), circle(cx, cy, b.s(0.08)), *lines)


def corner_layout(b, corner):
    """A frame with a filled block in corner 1 (top-left) to 4 (bottom-right)."""
    x0, y0 = b.p(0.12, 0.2)
    x1, y1 = b.p(0.88, 0.8)
    outline = frame(x0, y0, x1, y1, max(1.2, b.s(0.06)), b.s(0.04))
    bw, bh = (x1 - x0) * 0.4, (y1 - y0) * 0.42
    inset = b.s(0.08)
    left = corner in (1, 3)
    top = corner in (1, 2)
    bx0 = x0 + inset if left else x1 - inset - bw
    by0 = y0 + inset if top else y1 - inset - bh
    return union(outline, rounded_rect(bx0, by0, bx0 + bw, by0 + bh, b.s(0.03)))


def tick(b):
    return polyline(b.pts((0.24, 0.52), (0.42, 0.7), (0.76, 0.32)), stroke(b) * 1.1)


def play(b):
    return polygon(b.pts((0.36, 0.24), (0.76, 0.5), (0.36, 0.76)))


def pause(b):
    x0, y0 = b.p(0.3, 0.26)
    x1, y1 = b.p(0.44, 0.74)
    x2, _ = b.p(0.56, 0.26)
    x3, _ = b.p(0.7, 0.74)
    return union(rounded_rect(x0, y0, x1, y1, b.s(0.03)), rounded_rect(x2, y0, x3, y1, b.s(0.03)))


def note(b):
    w = stroke(b) * 0.9
    stem = segment(*b.p(0.62, 0.22), *b.p(0.62, 0.7), w)
    flag = polyline(b.pts((0.62, 0.22), (0.78, 0.3), (0.78, 0.4)), w)
    head = circle(*b.p(0.5, 0.72), b.s(0.14))
    return union(stem, flag, head)


def screen_rect(b, portrait):
    if portrait:
        x0, y0 = b.p(0.3, 0.14)
        x1, y1 = b.p(0.7, 0.86)
    else:
        x0, y0 = b.p(0.14, 0.3)
        x1, y1 = b.p(0.86, 0.7)
    return frame(x0, y0, x1, y1, stroke(b) * 0.8, b.s(0.06))


def camera(b):
    x0, y0 = b.p(0.14, 0.32)
    x1, y1 = b.p(0.86, 0.78)
    body = rounded_rect(x0, y0, x1, y1, b.s(0.08))
    bump = rounded_rect(*b.p(0.36, 0.22), *b.p(0.6, 0.36), b.s(0.03))
    lens = circle(*b.p(0.5, 0.55), b.s(0.14))
    return subtract(union(body, bump), lens)


def slides(b):
    w = stroke(b) * 0.8
    x0, y0 = b.p(0.14, 0.2)
    x1, y1 = b.p(0.86, 0.66)
    board = frame(x0, y0, x1, y1, w, b.s(0.03))
    stand = union(segment(*b.p(0.5, 0.66), *b.p(0.5, 0.8), w), segment(*b.p(0.36, 0.86), *b.p(0.5, 0.74), w),
                  segment(*b.p(0.64, 0.86), *b.p(0.5, 0.74), w))
    chart = union(rect(*b.p(0.3, 0.46), *b.p(0.38, 0.58)), rect(*b.p(0.46, 0.36), *b.p(0.54, 0.58)),
                  rect(*b.p(0.62, 0.42), *b.p(0.7, 0.58)))
    return union(board, stand, chart)


def speaker(b, on):
    body = polygon(b.pts((0.12, 0.38), (0.28, 0.38), (0.48, 0.2), (0.48, 0.8), (0.28, 0.62), (0.12, 0.62)))
    w = stroke(b) * 0.8
    if on:
        cx, cy = b.p(0.48, 0.5)
        waves = union(arc(cx, cy, b.s(0.16), w, 300, 60), arc(cx, cy, b.s(0.3), w, 300, 60))
    else:
        waves = union(segment(*b.p(0.62, 0.36), *b.p(0.86, 0.64), w), segment(*b.p(0.86, 0.36), *b.p(0.62, 0.64), w))
    return union(body, waves)


def eye(b, open_):
    w = stroke(b) * 0.8
    cx, cy = b.p(0.5, 0.5)
    r = b.s(0.42)
    upper = arc(cx, cy + b.s(0.3), r, w, 225, 315)
    lower = arc(cx, cy - b.s(0.3), r, w, 45, 135)
    shape = union(upper, lower, circle(cx, cy, b.s(0.1)))
    if not open_:
        shape = union(shape, segment(*b.p(0.2, 0.8), *b.p(0.8, 0.2), w))
    return shape


def picture(b):
    x0, y0 = b.p(0.14, 0.2)
    x1, y1 = b.p(0.86, 0.8)
    w = stroke(b) * 0.8
    hills = polygon(b.pts((0.2, 0.74), (0.42, 0.46), (0.56, 0.62), (0.66, 0.52), (0.8, 0.74)))
    return union(frame(x0, y0, x1, y1, w, b.s(0.04)), hills, circle(*b.p(0.66, 0.36), b.s(0.07)))


def smiley(b):
    w = stroke(b) * 0.8
    cx, cy = b.p(0.5, 0.5)
    return union(ring(cx, cy, b.s(0.34), w), circle(*b.p(0.38, 0.42), b.s(0.05)),
                 circle(*b.p(0.62, 0.42), b.s(0.05)), arc(cx, cy + b.s(0.02), b.s(0.18), w, 20, 160))


def sparkles(b):
    return union(star(*b.p(0.42, 0.48), b.s(0.3)), star(*b.p(0.76, 0.24), b.s(0.14)),
                 star(*b.p(0.74, 0.76), b.s(0.1)))


def layers(b):
    w = stroke(b) * 0.8

    def diamond(v):
        return polygon(b.pts((0.5, v - 0.16), (0.84, v), (0.5, v + 0.16), (0.16, v)))
    top = diamond(0.36)
    middle = subtract(frame_of(diamond(0.5), w), diamond(0.36))
    bottom = subtract(frame_of(diamond(0.64), w), union(diamond(0.36), diamond(0.5)))
    return union(top, middle, bottom)


def frame_of(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def storefront(b):
    w = stroke(b) * 0.8
    awning = polygon(b.pts((0.14, 0.3), (0.86, 0.3), (0.8, 0.18), (0.2, 0.18)))
    x0, y0 = b.p(0.2, 0.36)
    x1, y1 = b.p(0.8, 0.82)
    shop = frame(x0, y0, x1, y1, w)
    door = rect(*b.p(0.42, 0.56), *b.p(0.58, 0.82))
    return union(awning, shop, door)


def down_arrow(b):
    return polygon(b.pts((0.25, 0.38), (0.75, 0.38), (0.5, 0.66)))


def up_arrow(b):
    return polygon(b.pts((0.25, 0.62), (0.75, 0.62), (0.5, 0.34)))
