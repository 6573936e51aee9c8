"""A small anti-aliased raster: shapes are signed-distance functions painted
with coverage, layered over a transparent RGBA canvas; PNG and BMP writers."""

import math
import struct
import zlib


def rgb(value):
    """0xRRGGBB to an (r, g, b) tuple."""
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


# --- shapes: functions (x, y) -> signed distance, negative inside --------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_rect(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sd(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0), max(dy, 0))
        return outside + min(max(dx, dy), 0) - radius
    return sd


def rect(x0, y0, x1, y1):
    return rounded_rect(x0, y0, x1, y1, 0.0)


def frame(x0, y0, x1, y1, width, radius=0.0):
    """The outline of a rounded rectangle, `width` wide, inside its bounds."""
    outer = rounded_rect(x0, y0, x1, y1, radius)
    inner = rounded_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(radius - width, 0))
    return subtract(outer, inner)


def segment(ax, ay, bx, by, width):
    """A line with round caps."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy or 1e-9

    def sd(x, y):
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
        return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) - width / 2
    return sd


def polyline(points, width):
    return union(*[segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def polygon(points):
    """A filled polygon (even-odd), distance to its edges."""
    n = len(points)

    def sd(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            length2 = vx * vx + vy * vy or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
            d = min(d, math.hypot(x - (ax + t * vx), y - (ay + t * vy)))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (by - ay):
                inside = not inside
        return -d if inside else d
    return sd


def arc(cx, cy, r, width, start_deg, end_deg):
    """A circular arc from start to end angle (degrees, clockwise on screen)."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    span = (a1 - a0) % (2 * math.pi)
    ends = [(cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))]

    def sd(x, y):
        angle = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if angle <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2
    return sd


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def scale(shape, factor, cx, cy):
    return lambda x, y: shape(cx + (x - cx) / factor, cy + (y - cy) / factor) * factor


# --- canvas ---------------------------------------------------------------------

class Canvas:
    """Straight (not premultiplied) RGBA pixels, transparent at first."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def paint(self, shape, color, alpha=1.0, box=None):
        """Paints the shape in (r, g, b) with 4 x 4 samples per pixel at edges."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            row = self.pixels[y]
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                d = shape(x + 0.5, y + 0.5)
                if d >= 0.75:
                    continue
                if d <= -0.75:
                    coverage = 1.0
                else:
                    hits = sum(1 for sy in range(4) for sx in range(4)
                               if shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) < 0)
                    coverage = hits / 16.0
                if coverage > 0:
                    row[x] = over(row[x], color, coverage * alpha)

    def fill(self, color, alpha=1.0):
        self.paint(rect(0, 0, self.width, self.height), color, alpha)

    def blit(self, other, dx, dy):
        """Copies another canvas's pixels into this one at (dx, dy)."""
        for y in range(other.height):
            for x in range(other.width):
                self.pixels[dy + y][dx + x] = other.pixels[y][x]

    def png(self):
        raw = bytearray()
        for row in self.pixels:
            raw.append(0)
            for p in row:
                raw.extend(p)
        return png_bytes(self.width, self.height, 6, bytes(raw))

    def bmp24(self, key):
        """A bottom-up 24-bit BMP; transparent pixels become the key colour."""
        stride = (self.width * 3 + 3) & ~3
        body = bytearray()
        for row in reversed(self.pixels):
            line = bytearray()
            for r, g, b, a in row:
                if a < 128:
                    r, g, b = key
                line.extend((b, g, r))
            line.extend(b"\0" * (stride - len(line)))
            body.extend(line)
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(body), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        return header + info + bytes(body)


def over(dst, color, a):
    """`color` with alpha `a` composited over the straight RGBA pixel `dst`."""
    r, g, b = color
    dr, dg, db, da = dst
    da /= 255.0
    out_a = a + da * (1 - a)
    if out_a <= 0:
        return (0, 0, 0, 0)

    def channel(c, dc):
        return int(round((c * a + dc * da * (1 - a)) / out_a))
    return (channel(r, dr), channel(g, dg), channel(b, db), int(round(out_a * 255)))


def png_bytes(width, height, color_type, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))
