"""Icon files: DIB images (no PNG entries) with their AND masks, at 32 bits per
pixel (straight alpha) or 8 bits (a palette of the picture's commonest colours,
transparency from the mask only)."""

import struct


def _mask(canvas, opaque_from):
    """The AND mask, bottom-up: set where alpha is below opaque_from (1 for 32-bit
    images, whose alpha does the rest; 128 for 8-bit ones)."""
    stride = ((canvas.width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(canvas.pixels):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < opaque_from:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    return bytes(mask)


def _palette(canvas):
    """Up to 256 colours, the commonest first, of the picture's opaque pixels."""
    counts = {}
    for row in canvas.pixels:
        for r, g, b, a in row:
            if a >= 128:
                counts[(r, g, b)] = counts.get((r, g, b), 0) + 1
    colours = sorted(counts, key=lambda c: -counts[c])[:256]
    return colours or [(0, 0, 0)]


def _nearest(colours, colour, cache):
    if colour not in cache:
        r, g, b = colour
        cache[colour] = min(range(len(colours)),
                            key=lambda i: (colours[i][0] - r) ** 2 + (colours[i][1] - g) ** 2 + (colours[i][2] - b) ** 2)
    return cache[colour]


def _image(canvas, bits):
    w, h = canvas.width, canvas.height
    if bits == 32:
        body = bytearray()
        for row in reversed(canvas.pixels):
            for r, g, b, a in row:
                body.extend((b, g, r, a))
        table = b""
    else:
        colours = _palette(canvas)
        cache = {}
        stride = (w + 3) & ~3
        body = bytearray()
        for row in reversed(canvas.pixels):
            line = bytearray(0 if a < 128 else _nearest(colours, (r, g, b), cache) for r, g, b, a in row)
            body.extend(line + b"\0" * (stride - w))
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
        table += b"\0" * (4 * (256 - len(colours)))
    mask = _mask(canvas, 1 if bits == 32 else 128)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, len(body) + len(mask), 0, 0,
                       256 if bits == 8 else 0, 0)
    return info + table + bytes(body) + mask


def ico(images):
    """images: (canvas, bits per pixel) pairs, bits 8 or 32, in directory order."""
    data = [(c.width, c.height, bits, _image(c, bits)) for c, bits in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(data)))
    offset = 6 + 16 * len(data)
    for w, h, bits, image in data:
        out.extend(struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, bits, len(image), offset))
        offset += len(image)
    for *_, image in data:
        out.extend(image)
    return bytes(out)
