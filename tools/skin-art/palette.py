"""The studio's dark look: the colours every skin picture is drawn in."""

from raster import rgb

BACK_DARK = rgb(0x1D1D1D)
BACK = rgb(0x333333)
FRAME = rgb(0x414141)
FRAME_LIGHT = rgb(0x696969)
ACCENT = rgb(0x4CA2E1)
ACCENT_DEEP = rgb(0x2F6F9F)
GLYPH = rgb(0xC8C8C8)
GLYPH_BRIGHT = rgb(0xFFFFFF)
GLYPH_OFF = rgb(0x5A5A5A)
DISABLED_BACK = rgb(0x262626)
CLOSE_RED = rgb(0xD9443C)
CLOSE_RED_DEEP = rgb(0xA8322C)
