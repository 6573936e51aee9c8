"""Pictures of the studio's own controls (the picture slider, the colour combo
box and the numeric edit's spin buttons), in the studio's dark look. generate.py
writes them into skin/res with the other control pictures."""

import icons
from icons import Box
from palette import ACCENT, BACK, FRAME, FRAME_LIGHT, GLYPH, GLYPH_BRIGHT
from raster import Canvas, frame, rect, rgb, rounded_rect

# Sliders are 18 pixels high; the thumb spans that height.
SLIDER_HEIGHT = 18
COMBO_CELL_HEIGHT = 23


def slider_thumb():
    """A rounded knob with an accent line down its middle."""
    w, h = 12, SLIDER_HEIGHT
    c = Canvas(w, h)
    c.paint(rounded_rect(0.5, 0.5, w - 0.5, h - 0.5, 3.0), GLYPH)
    c.paint(frame(0.5, 0.5, w - 0.5, h - 0.5, 1.0, 3.0), FRAME_LIGHT)
    c.paint(rect(w / 2 - 1, 4, w / 2 + 1, h - 4), ACCENT)
    return c


def slider_channel():
    """The track the thumb runs on, stretched to the slider's width."""
    w, h = 100, 4
    c = Canvas(w, h)
    c.paint(rounded_rect(0, 0, w, h, 2.0), FRAME_LIGHT)
    c.paint(rect(1, 1, w - 1, 2), rgb(0x808080))
    return c


def combo_cell(w, hover):
    """The closed combo box: a framed field with the drop-down arrow on the right."""
    h = COMBO_CELL_HEIGHT
    c = Canvas(w, h)
    c.paint(rounded_rect(0.5, 0.5, w - 0.5, h - 0.5, 2.0), FRAME if hover else BACK)
    c.paint(frame(0.5, 0.5, w - 0.5, h - 0.5, 1.0, 2.0), FRAME_LIGHT if hover else FRAME)
    c.paint(icons.down_arrow(Box(w - h, 0, h)), GLYPH_BRIGHT if hover else GLYPH)
    return c


def combo_box(w):
    """Two cells stacked: normal above, hover below."""
    def draw():
        strip = Canvas(w, COMBO_CELL_HEIGHT * 2)
        strip.blit(combo_cell(w, False), 0, 0)
        strip.blit(combo_cell(w, True), 0, COMBO_CELL_HEIGHT)
        return strip
    return draw


SPIN_WIDTH, SPIN_CELL_HEIGHT = 16, 12


def spin_cell(arrow, state):
    """One half of the numeric edit's spin pair: an arrow on a flat field."""
    w, h = SPIN_WIDTH, SPIN_CELL_HEIGHT
    fills = [BACK, FRAME, ACCENT, BACK]
    inks = [GLYPH, GLYPH_BRIGHT, GLYPH_BRIGHT, FRAME]
    c = Canvas(w, h)
    c.paint(rect(0, 0, w, h), fills[state])
    c.paint(arrow(Box(0, (h - w) / 2, w)), inks[state])
    return c


def spin_button(arrow):
    """Four cells stacked: normal, hover, pressed, disabled."""
    def draw():
        strip = Canvas(SPIN_WIDTH, SPIN_CELL_HEIGHT * 4)
        for state in range(4):
            strip.blit(spin_cell(arrow, state), 0, state * SPIN_CELL_HEIGHT)
        return strip
    return draw


PICTURES = [
    ("btn_up", spin_button(icons.up_arrow)),
    ("btn_down", spin_button(icons.down_arrow)),
    ("Thumb2", slider_thumb),
    ("Channel", slider_channel),
    ("Bkcombox_140", combo_box(140)),
    ("Bkcombox_350", combo_box(350)),
]
