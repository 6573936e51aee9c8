#!/usr/bin/env python3
"""Draws the skin pictures of the studio in its dark look and writes them where
the programs load them:

  skin/res/<name>.png          the control pictures the programs load from "res"
  skin/res/<name>.bmp          the objects tab's layer thumbnails
  skin/src/res/<name>.bmp      bitmaps compiled into ZDControls.dll
  skin/src/res/msgbox.ico      the message box's icon, compiled into ZDControls.dll

Button pictures hold four equal cells stacked top to bottom (normal, hover,
pressed, disabled); check and radio boxes eight cells side by side (unselected
normal, hover, pressed, disabled, then the same selected).

  tools/skin-art/generate.py [--out <repository root>]
"""

import argparse
import os
import sys

import camera_art
import controls
import mfc_bitmaps
import icons
import layer_art
import layout_tiles
import library_controls
import studio_art
from icons import Box
from palette import (ACCENT, ACCENT_DEEP, BACK, BACK_DARK, CLOSE_RED, CLOSE_RED_DEEP, DISABLED_BACK, FRAME,
                     FRAME_LIGHT, GLYPH, GLYPH_BRIGHT, GLYPH_OFF)
from raster import Canvas, circle, frame, rect, rgb, rounded_rect

NORMAL, HOVER, PRESSED, DISABLED = range(4)


def glyph_box(w, h, share):
    size = min(w, h) * share
    return Box((w - size) / 2, (h - size) / 2, size)


# --- one cell per state ------------------------------------------------------------

def panel_cell(w, h, state, glyph, selected=False, radius=3.0):
    """A framed panel button: the studio's tool buttons and big tiles."""
    c = Canvas(w, h)
    fills = {NORMAL: BACK, HOVER: FRAME, PRESSED: BACK_DARK, DISABLED: DISABLED_BACK}
    frames = {NORMAL: FRAME, HOVER: FRAME_LIGHT, PRESSED: ACCENT, DISABLED: BACK}
    glyphs = {NORMAL: GLYPH, HOVER: GLYPH_BRIGHT, PRESSED: ACCENT, DISABLED: GLYPH_OFF}
    fill, edge, ink = fills[state], frames[state], glyphs[state]
    if selected and state != DISABLED:
        edge, ink = ACCENT, (GLYPH_BRIGHT if state == HOVER else ACCENT)
    c.paint(rounded_rect(0.5, 0.5, w - 0.5, h - 0.5, radius), fill)
    c.paint(frame(0.5, 0.5, w - 0.5, h - 0.5, 1.0, radius), edge)
    c.paint(glyph(glyph_box(w, h, 0.72 if min(w, h) < 40 else 0.6)), ink)
    return c


def flat_cell(w, h, state, glyph, selected=False, danger=False):
    """A title-bar button: no frame, a background only under the pointer."""
    c = Canvas(w, h)
    if state == HOVER:
        c.paint(rounded_rect(0, 0, w, h, 2.0), CLOSE_RED if danger else FRAME)
    elif state == PRESSED:
        c.paint(rounded_rect(0, 0, w, h, 2.0), CLOSE_RED_DEEP if danger else BACK_DARK)
    ink = {NORMAL: GLYPH, HOVER: GLYPH_BRIGHT, PRESSED: GLYPH_BRIGHT, DISABLED: GLYPH_OFF}[state]
    if selected and state == NORMAL:
        ink = ACCENT
    c.paint(glyph(glyph_box(w, h, 0.8)), ink)
    return c


def round_cell(w, h, state, glyph, selected=False):
    """A round toggle (play, accompaniment)."""
    c = Canvas(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1
    fill = {NORMAL: BACK, HOVER: FRAME, PRESSED: BACK_DARK, DISABLED: DISABLED_BACK}[state]
    if selected and state != DISABLED:
        fill = ACCENT_DEEP if state != HOVER else ACCENT
    c.paint(circle(cx, cy, r), fill)
    c.paint(frame_ring(cx, cy, r), FRAME_LIGHT if state == HOVER else FRAME)
    ink = GLYPH_OFF if state == DISABLED else (GLYPH_BRIGHT if selected or state == HOVER else GLYPH)
    c.paint(glyph(glyph_box(w, h, 0.62)), ink)
    return c


def frame_ring(cx, cy, r):
    return lambda x, y: abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - (r - 0.5)) - 0.5


def box_cell(w, h, state, selected):
    """The check box of a caption: a square box with a tick when selected."""
    c = Canvas(w, h)
    side = min(w, h) * 0.66
    x0, y0 = (w - side) / 2, (h - side) / 2
    x1, y1 = x0 + side, y0 + side
    if selected:
        fill = {NORMAL: ACCENT_DEEP, HOVER: ACCENT, PRESSED: BACK_DARK, DISABLED: FRAME}[state]
        c.paint(rounded_rect(x0, y0, x1, y1, 2.5), fill)
        ink = GLYPH_OFF if state == DISABLED else (ACCENT if state == PRESSED else GLYPH_BRIGHT)
        c.paint(icons.tick(Box(x0, y0, side)), ink)
    else:
        fill = {NORMAL: BACK_DARK, HOVER: BACK, PRESSED: BACK_DARK, DISABLED: DISABLED_BACK}[state]
        edge = {NORMAL: FRAME_LIGHT, HOVER: ACCENT, PRESSED: ACCENT, DISABLED: FRAME}[state]
        c.paint(rounded_rect(x0, y0, x1, y1, 2.5), fill)
        c.paint(frame(x0, y0, x1, y1, 1.2, 2.5), edge)
    return c


def tab_cell(w, h, state, glyph, selected):
    """A side tab of the settings panel: an accent bar marks the selected one."""
    c = Canvas(w, h)
    if selected:
        c.paint(rect(0, 0, w, h), {NORMAL: BACK, HOVER: FRAME, PRESSED: BACK_DARK, DISABLED: DISABLED_BACK}[state])
        if state != DISABLED:
            c.paint(rect(0, 0, 3, h), ACCENT)
        ink = GLYPH_OFF if state == DISABLED else (GLYPH_BRIGHT if state == HOVER else ACCENT)
    else:
        if state in (HOVER, PRESSED):
            c.paint(rect(0, 0, w, h), BACK if state == HOVER else BACK_DARK)
        ink = {NORMAL: GLYPH, HOVER: GLYPH_BRIGHT, PRESSED: ACCENT, DISABLED: GLYPH_OFF}[state]
    c.paint(glyph(glyph_box(w, h, 0.62)), ink)
    return c


# --- strips --------------------------------------------------------------------------

def button_strip(w, h, draw):
    """Four cells stacked: normal, hover, pressed, disabled."""
    strip = Canvas(w, h * 4)
    for state in range(4):
        strip.blit(draw(state), 0, state * h)
    return strip


def box_strip(w, h, draw):
    """Eight cells side by side: the four states unselected, then selected."""
    strip = Canvas(w * 8, h)
    for selected in (False, True):
        for state in range(4):
            strip.blit(draw(state, selected), (state + (4 if selected else 0)) * w, 0)
    return strip


def button(w, h, glyph, cell=panel_cell, **style):
    return lambda: button_strip(w, h, lambda s: cell(w, h, s, glyph, **style))


def toggle(w, h, glyph_off, glyph_on, cell=panel_cell):
    return lambda: box_strip(w, h, lambda s, on: cell(w, h, s, glyph_on if on else glyph_off, selected=on))


def side_tab(w, h, glyph):
    return lambda: box_strip(w, h, lambda s, on: tab_cell(w, h, s, glyph, on))


def check_box(w, h):
    return lambda: box_strip(w, h, lambda s, on: box_cell(w, h, s, on))


def corner(n):
    return lambda b: icons.corner_layout(b, n)


# The pictures the studio's windows load (name, how to draw it). Cell sizes are
# the sizes of the controls that show them.
PICTURES = [
    # title bar
    ("btn_close", button(22, 22, icons.close, flat_cell, danger=True)),
    ("btn_min", button(22, 22, icons.minimise, flat_cell)),
    ("btn_help", button(22, 22, icons.help_mark, flat_cell)),
    ("btn_set", button(22, 22, icons.gear, flat_cell)),
    ("btn_mall", button(56, 22, icons.bag, flat_cell)),
    ("btn_maxres", toggle(22, 22, icons.maximise, icons.restore, flat_cell)),
    # tool buttons
    ("btn_reset", button(55, 27, icons.circular_arrow)),
    ("btn_autokey", button(55, 27, icons.wand)),
    ("btn_tranwnd_open", button(33, 32, icons.folder_plus)),
    ("btn_tranwnd_del", button(33, 32, icons.trash)),
    ("预览", button(67, 29, icons.folder_search)),
    ("btn_savepos", button(25, 25, icons.disk)),
    ("btn_campos1", button(43, 37, corner(1))),
    ("btn_campos2", button(43, 37, corner(2))),
    ("btn_campos3", button(43, 37, corner(3))),
    ("btn_campos4", button(43, 37, corner(4))),
    ("btn_homepage", button(67, 29, lambda b: icons.bar_chevron(b, True))),
    ("btn_prepage", button(67, 29, lambda b: icons.chevron(b, True))),
    ("btn_nextpage", button(67, 29, lambda b: icons.chevron(b, False))),
    ("btn_lastpage", button(67, 29, lambda b: icons.bar_chevron(b, False))),
    # big tiles of the video panel
    ("btn_prepage1", button(82, 82, lambda b: icons.chevron(b, True), radius=6.0)),
    ("btn_nextpage1", button(82, 82, lambda b: icons.chevron(b, False), radius=6.0)),
    ("btn_resetpos", button(82, 82, icons.target, radius=6.0)),
    ("btn_showcam", toggle(82, 82, icons.camera, icons.camera)),
    ("btn_showppt", toggle(82, 82, icons.slides, icons.slides)),
    # toggles
    ("btn_checkbox", check_box(24, 24)),
    ("btn_playpause", toggle(46, 46, icons.play, icons.pause, round_cell)),
    ("btn_company", toggle(42, 42, icons.note, icons.note, round_cell)),
    ("btn_camvorh", toggle(33, 33, lambda b: icons.screen_rect(b, False), lambda b: icons.screen_rect(b, True))),
    ("btn_tranwnd_playpause", toggle(33, 32, icons.play, icons.pause)),
    ("btn_volume", toggle(25, 17, lambda b: icons.speaker(b, False), lambda b: icons.speaker(b, True), flat_cell)),
    ("btn_showppt1", toggle(50, 36, lambda b: icons.eye(b, False), lambda b: icons.eye(b, True))),
    # side tabs of the settings panel
    ("tab_setview_cef", side_tab(51, 47, icons.storefront)),
    ("tab_setview_mpgs", side_tab(51, 47, icons.picture)),
    ("tab_setview_gifs", side_tab(51, 47, icons.smiley)),
    ("tab_setview_facemarks", side_tab(46, 40, icons.sparkles)),
    ("tab_setview_mp3", side_tab(51, 47, icons.note)),
    ("tab_setview_effectives", side_tab(51, 47, icons.layers)),
]

# The studio's own controls (slider, colour combo box): tools/skin-art/controls.py.
PICTURES += controls.PICTURES
# The library's window-less controls: tools/skin-art/library_controls.py.
PICTURES += library_controls.PICTURES

# --- camera and keying window (tools/skin-art/camera_art.py) -------------------------
PICTURES += camera_art.PICTURES


def combo_button():
    """The default drop-down button of the skinned combo box: four opaque 16 x 16
    cells (normal, highlighted, dropped, disabled) on the box's own backgrounds."""
    strip = Canvas(64, 16)
    looks = [  # background, frame, fill, arrow
        (rgb(0xFFFFFF), None, None, rgb(0x404040)),
        (rgb(0xFFFFFF), rgb(0x4CA2E1), rgb(0xD6E9F8), rgb(0x1F4E79)),
        (rgb(0xFFFFFF), rgb(0x4CA2E1), rgb(0xEEF6FD), rgb(0x1F4E79)),
        (rgb(0x7D7D7D), None, None, rgb(0xA8A8A8)),
    ]
    for i, (back, edge, fill, arrow) in enumerate(looks):
        c = Canvas(16, 16)
        c.fill(back)
        if fill is not None:
            c.paint(rect(1, 1, 15, 15), fill)
            c.paint(frame(1, 1, 15, 15, 1.0), edge)
        c.paint(icons.down_arrow(Box(0, 0, 16)), arrow)
        strip.blit(c, i * 16, 0)
    return strip


# --- the video panel's layout tiles (drawn in layout_tiles.py) -----------------------
PICTURES += layout_tiles.PICTURES


LIBRARY_BITMAPS = [("combo_button", combo_button)]

# The default bitmaps of the skinned standard controls: tools/skin-art/mfc_bitmaps.py.
LIBRARY_BITMAPS += mfc_bitmaps.BITMAPS


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="repository root to write into")
    args = parser.parse_args()
    for name, draw in PICTURES:
        write(os.path.join(args.out, "skin", "res", name + ".png"), draw().png())
    for name, draw in LIBRARY_BITMAPS:
        write(os.path.join(args.out, "skin", "src", "res", name + ".bmp"), draw().bmp24(rgb(0xFF00FF)))
    # --- the objects tab's layer thumbnails (drawn in layer_art.py) ------------------
    for name, draw in layer_art.BITMAPS:
        write(os.path.join(args.out, "skin", "res", name + ".bmp"), draw().bmp24(rgb(0x1D1D1D)))
    write(os.path.join(args.out, "skin", "src", "res", "msgbox.ico"), mfc_bitmaps.msgbox_icon())
    # --- the main program's meter pictures and icon (drawn in studio_art.py) --------
    for path, data in studio_art.files():
        write(os.path.join(args.out, *path.split("/")), data)
    print("%d pictures, %d library bitmaps" % (len(PICTURES), len(LIBRARY_BITMAPS)), file=sys.stderr)


if __name__ == "__main__":
    main()
