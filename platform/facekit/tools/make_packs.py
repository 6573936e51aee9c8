#!/usr/bin/env python3
"""Writes the face-tracking kit's data pack and props into the folder given:

  Qel3DShaderData.enqel        five kit packages back to back, each zero-padded
                               to its fixed size: set-up, face model, companion,
                               beauty, null
  QelShaderEff/qelmora.enqel   a crown above the forehead (the prop Init selects)
  QelShaderEff/shades.enqel    sunglasses over the eyes
  QelShaderEff/<name>.png      each prop's thumbnail for the beautify tab

The package format is described in platform/facekit/include/facekit.h. Run at
build time; the output is the same on every run.
"""
import math
import os
import struct
import sys
import zlib

# Sizes of the five packages of the data pack, in order.
PACKAGE_SIZES = [2350883, 888212, 2111, 308558, 18496]
PROP_HEADER_SIZE = 2096
MODEL_FILE = "shape_predictor_68_face_landmarks.dat"

SETUP, FACE_MODEL, BEAUTY, PROP, COMPANION, NULL = 1, 2, 3, 4, 5, 6


# --- packages ------------------------------------------------------------------

def record(tag, data):
    assert len(tag) == 4
    return tag + struct.pack("<I", len(data)) + data


def package(kind, records, size=None):
    payload = b"".join(records)
    data = b"QKPK" + struct.pack("<HHI", 1, kind, len(payload)) + payload
    if size is not None:
        assert len(data) <= size, (kind, len(data), size)
        data += bytes(size - len(data))
    return data


def floats(values):
    return struct.pack("<%df" % len(values), *values)


# --- set-up package: model name and skin colour model ---------------------------

def skin_model():
    """A Gaussian in (Cb, Cr), BT.601 full range: long along the line skin tones
    follow, narrow across it. Returns the record data."""
    mean_cb, mean_cr = 110.0, 153.0
    along = (-0.62, 0.78)
    across = (0.78, 0.62)
    sigma_along, sigma_across = 10.0, 4.5
    # Inverse covariance = sum of outer(v, v) / sigma^2 over the two axes.
    bb = along[0] ** 2 / sigma_along ** 2 + across[0] ** 2 / sigma_across ** 2
    br = along[0] * along[1] / sigma_along ** 2 + across[0] * across[1] / sigma_across ** 2
    rr = along[1] ** 2 / sigma_along ** 2 + across[1] ** 2 / sigma_across ** 2
    limit = 9.0  # three standard deviations
    return floats([mean_cb, mean_cr, bb, br, rr, limit])


def setup_package():
    return package(SETUP, [record(b"MODL", MODEL_FILE.encode()), record(b"SKIN", skin_model())],
                   PACKAGE_SIZES[0])


# --- face-model package: mean shape and warp mesh ---------------------------------

# The 68-point predictor's mean face in the unit square of the detector's box.
MEAN_SHAPE = [
    (0.0294, 0.3219), (0.0326, 0.4464), (0.0459, 0.5704), (0.0718, 0.6920),
    (0.1203, 0.8050), (0.1947, 0.9029), (0.2858, 0.9846), (0.3863, 1.0502),
    (0.5000, 1.0697), (0.6137, 1.0502), (0.7142, 0.9846), (0.8053, 0.9029),
    (0.8797, 0.8050), (0.9282, 0.6920), (0.9541, 0.5704), (0.9674, 0.4464),
    (0.9706, 0.3219), (0.1192, 0.2309), (0.1775, 0.1784), (0.2598, 0.1627),
    (0.3451, 0.1749), (0.4249, 0.2081), (0.5751, 0.2081), (0.6550, 0.1749),
    (0.7402, 0.1627), (0.8225, 0.1784), (0.8809, 0.2309), (0.5000, 0.3055),
    (0.5000, 0.3857), (0.5000, 0.4652), (0.5000, 0.5470), (0.4045, 0.6023),
    (0.4504, 0.6192), (0.5000, 0.6337), (0.5497, 0.6192), (0.5955, 0.6023),
    (0.2139, 0.3156), (0.2647, 0.2863), (0.3259, 0.2872), (0.3794, 0.3276),
    (0.3221, 0.3378), (0.2612, 0.3370), (0.6207, 0.3276), (0.6742, 0.2872),
    (0.7353, 0.2863), (0.7862, 0.3156), (0.7388, 0.3370), (0.6780, 0.3378),
    (0.3171, 0.7511), (0.3844, 0.7242), (0.4525, 0.7103), (0.5000, 0.7220),
    (0.5475, 0.7103), (0.6156, 0.7242), (0.6829, 0.7511), (0.6178, 0.8169),
    (0.5516, 0.8460), (0.5000, 0.8515), (0.4484, 0.8460), (0.3823, 0.8169),
    (0.3452, 0.7547), (0.4519, 0.7499), (0.5000, 0.7550), (0.5481, 0.7499),
    (0.6548, 0.7547), (0.5490, 0.7857), (0.5000, 0.7916), (0.4510, 0.7857),
]

PUSH, BULGE = 0, 1
CHEEK, CHIN, FOREHEAD, EYES, NOSE, MOUTH = range(6)
LEFT_PUPIL, RIGHT_PUPIL = 68, 69
FOREHEAD_LEFT, FOREHEAD_CENTRE, FOREHEAD_RIGHT = 70, 71, 72
MOUTH_CENTRE = 73

# (parameter, kind, point a, point b, target, radius, strength, blend):
# radius and push strength in eye distances at parameter 1; a negative push moves
# away from the target; a bulge's strength is its magnification share.
WARPS = (
    # Cheeks and jaw towards the nose tip.
    [(CHEEK, PUSH, a, a, 30, 0.7, 0.10, 0.0) for a in (3, 4, 5, 6, 10, 11, 12, 13)]
    # The chin down, away from the base of the nose.
    + [(CHIN, PUSH, 8, 8, 33, 0.7, -0.12, 0.0)]
    # The forehead up, away from the top of the nose.
    + [(FOREHEAD, PUSH, FOREHEAD_CENTRE, FOREHEAD_CENTRE, 27, 0.8, -0.12, 0.0),
       (FOREHEAD, PUSH, FOREHEAD_LEFT, FOREHEAD_LEFT, 27, 0.6, -0.08, 0.0),
       (FOREHEAD, PUSH, FOREHEAD_RIGHT, FOREHEAD_RIGHT, 27, 0.6, -0.08, 0.0)]
    # The eyes magnified about the pupils.
    + [(EYES, BULGE, LEFT_PUPIL, LEFT_PUPIL, LEFT_PUPIL, 0.5, 0.22, 0.0),
       (EYES, BULGE, RIGHT_PUPIL, RIGHT_PUPIL, RIGHT_PUPIL, 0.5, 0.22, 0.0)]
    # The nose wings inwards.
    + [(NOSE, PUSH, a, a, 33, 0.3, 0.05, 0.0) for a in (31, 35)]
    # The mouth corners inwards.
    + [(MOUTH, PUSH, a, a, MOUTH_CENTRE, 0.35, 0.07, 0.0) for a in (48, 54)]
)


def face_model_package():
    mean = floats([v for p in MEAN_SHAPE for v in p])
    warps = struct.pack("<I", len(WARPS))
    for parameter, kind, a, b, target, radius, strength, blend in WARPS:
        warps += struct.pack("<BBBBB3x6f", parameter, kind, a, b, target, radius, strength, blend, 0.0, 0.0, 0.0)
    return package(FACE_MODEL, [record(b"MEAN", mean), record(b"WARP", warps)], PACKAGE_SIZES[1])


# --- companion, beauty and null packages ------------------------------------------

def companion_package():
    fade_in, fade_out = 8, 8  # frames
    return package(COMPANION, [record(b"FADE", struct.pack("<II", fade_in, fade_out))], PACKAGE_SIZES[2])


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def curve(f):
    return bytes(clamp_byte(f(v / 255.0) * 255.0) for v in range(256))


def s_curve(amount):
    return lambda x: x + amount * math.sin(2 * math.pi * x) * -0.5 / math.pi


# Filters: per-channel tables for R, G and B ("origin" changes nothing and has none).
FILTERS = {
    # More contrast with cool shadows.
    "delta": (s_curve(0.35), s_curve(0.35), lambda x: s_curve(0.35)(x) + 0.05 * (1 - x)),
    # Cold and vivid: blue lifted, red held back.
    "electric": (lambda x: x ** 1.15, lambda x: x, lambda x: x ** 0.8),
    # Faded film: lifted blacks, softened whites, a little warm.
    "slowlived": (lambda x: 0.12 + 0.84 * x, lambda x: 0.10 + 0.82 * x, lambda x: 0.08 + 0.78 * x),
    # Bright and cool.
    "tokyo": (lambda x: x ** 0.95, lambda x: x ** 0.88, lambda x: x ** 0.78),
    # Warm: red up, blue down, most in the middle tones.
    "warm": (lambda x: x + 0.08 * math.sin(math.pi * x), lambda x: x + 0.02 * math.sin(math.pi * x),
             lambda x: x - 0.08 * math.sin(math.pi * x)),
}

# face_shape presets 0-3: (cheek_thinning, eye_enlarging).
PRESETS = [(0.6, 0.6), (0.8, 0.8), (0.3, 0.3), (0.4, 0.4)]


def beauty_package():
    records = []
    for name, (r, g, b) in FILTERS.items():
        records.append(record(b"FILT", name.encode().ljust(16, b"\0") + curve(r) + curve(g) + curve(b)))
    records.append(record(b"PRST", floats([v for p in PRESETS for v in p])))
    return package(BEAUTY, records, PACKAGE_SIZES[3])


def null_package():
    return package(NULL, [], PACKAGE_SIZES[4])


# --- pictures ---------------------------------------------------------------------

def png(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(clamp_byte(c) for c in pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def coverage(inside, width, height, n=3):
    """Share of each pixel covered by the shape inside(u, v), n x n samples."""
    cover = []
    for y in range(height):
        row = []
        for x in range(width):
            hits = sum(1 for j in range(n) for i in range(n) if inside(x + (i + 0.5) / n, y + (j + 0.5) / n))
            row.append(hits / (n * n))
        cover.append(row)
    return cover


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def point_in_polygon(points, u, v):
    inside = False
    for i in range(len(points)):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
        if (y1 > v) != (y2 > v) and u < x1 + (v - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def crown_frame(width, height, sparkle):
    """A golden crown with three jewels; `sparkle` (0 or 1) moves the glints."""
    w, h = width, height
    outline = [(0.06 * w, 0.95 * h), (0.02 * w, 0.30 * h), (0.27 * w, 0.62 * h), (0.50 * w, 0.08 * h),
               (0.73 * w, 0.62 * h), (0.98 * w, 0.30 * h), (0.94 * w, 0.95 * h)]
    body = coverage(lambda u, v: point_in_polygon(outline, u, v), w, h)
    jewels = [(0.25 * w, 0.80 * h, (230, 40, 70)), (0.50 * w, 0.76 * h, (40, 120, 235)),
              (0.75 * w, 0.80 * h, (40, 200, 110))]
    radius = 0.07 * w
    glints = [(0.02 * w, 0.30 * h), (0.50 * w, 0.08 * h), (0.98 * w, 0.30 * h)]

    def pixel(x, y):
        cov = body[y][x]
        shade = 0.75 + 0.25 * (1 - y / h)
        colour = mix((180, 120, 20), (255, 215, 80), shade * (0.6 + 0.4 * math.sin(x / w * math.pi)))
        alpha = 255 * cov
        for jx, jy, jc in jewels:
            d = math.hypot(x + 0.5 - jx, y + 0.5 - jy)
            if d < radius:
                colour = mix(jc, (255, 255, 255), max(0.0, 0.5 - d / radius) * 0.8)
        for i, (gx, gy) in enumerate(glints):
            if (i + sparkle) % 2 == 0:
                d = math.hypot(x + 0.5 - gx, y + 0.5 - gy)
                glow = max(0.0, 1 - d / (0.09 * w))
                if glow > 0:
                    colour = mix(colour, (255, 255, 240), glow)
                    alpha = max(alpha, 255 * glow)
        return (*colour, alpha)

    return pixel


def shades_frame(width, height):
    """Dark, slightly see-through lenses on a black frame with a bridge."""
    w, h = width, height
    lens_r = (0.22 * w, 0.40 * h)
    centres = [(0.27 * w, 0.48 * h), (0.73 * w, 0.48 * h)]

    def in_lens(u, v, grow=0.0):
        return any(((u - cx) / (lens_r[0] + grow)) ** 2 + ((v - cy) / (lens_r[1] + grow)) ** 2 <= 1
                   for cx, cy in centres)

    rim = coverage(lambda u, v: in_lens(u, v, 0.035 * w) or (0.45 * w <= u <= 0.55 * w and 0.36 * h <= v <= 0.46 * h),
                   w, h)
    glass = coverage(lambda u, v: in_lens(u, v), w, h)

    def pixel(x, y):
        g = glass[y][x]
        r = rim[y][x]
        tint = mix((20, 30, 45), (70, 90, 120), max(0.0, 1 - y / h))
        colour = mix((10, 10, 12), tint, g)
        alpha = 255 * max(r * (1 - g), 0) + 215 * g
        # A glint on each lens.
        for cx, cy in centres:
            d = math.hypot(x + 0.5 - (cx - 0.08 * w), y + 0.5 - (cy - 0.15 * h))
            colour = mix(colour, (230, 240, 255), g * max(0.0, 1 - d / (0.05 * w)) * 0.8)
        return (*colour, alpha)

    return pixel


def thumbnail(frame_png_pixel, fw, fh, size=90):
    """The sprite centred on a dark tile."""
    scale = min((size - 10) / fw, (size - 10) / fh)
    ox, oy = (size - fw * scale) / 2, (size - fh * scale) / 2
    background = (38, 38, 44)

    def pixel(x, y):
        u, v = int((x + 0.5 - ox) / scale), int((y + 0.5 - oy) / scale)
        if 0 <= u < fw and 0 <= v < fh:
            r, g, b, a = frame_png_pixel(u, v)
            t = a / 255
            return (*mix(background, (r, g, b), t), 255)
        return (*background, 255)

    return pixel


# --- props --------------------------------------------------------------------------

def sprite_record(anchor_a, anchor_b, offset_x, offset_y, width, frames, frames_per_step):
    return record(b"SPRT", struct.pack("<ii3fii", anchor_a, anchor_b, offset_x, offset_y, width, frames,
                                       frames_per_step))


def prop_file(label, records):
    header = label.encode().ljust(PROP_HEADER_SIZE, b"\0")
    return header + package(PROP, records)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(out):
    write(os.path.join(out, "Qel3DShaderData.enqel"),
          setup_package() + face_model_package() + companion_package() + beauty_package() + null_package())

    props = os.path.join(out, "QelShaderEff")
    cw, ch = 160, 96
    crowns = [crown_frame(cw, ch, s) for s in (0, 1)]
    write(os.path.join(props, "qelmora.enqel"), prop_file("Qelmora face prop: crown", [
        sprite_record(FOREHEAD_CENTRE, -1, 0.0, -0.75, 2.2, 2, 6),
        record(b"FRAM", png(cw, ch, crowns[0])), record(b"FRAM", png(cw, ch, crowns[1]))]))
    write(os.path.join(props, "qelmora.png"), png(90, 90, thumbnail(crowns[0], cw, ch)))

    sw, sh = 200, 70
    shades = shades_frame(sw, sh)
    write(os.path.join(props, "shades.enqel"), prop_file("Qelmora face prop: sunglasses", [
        sprite_record(LEFT_PUPIL, RIGHT_PUPIL, 0.0, 0.05, 2.3, 1, 1), record(b"FRAM", png(sw, sh, shades))]))
    write(os.path.join(props, "shades.png"), png(90, 90, thumbnail(shades, sw, sh)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_packs.py <output folder>")
    main(sys.argv[1])
