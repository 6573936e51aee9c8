"""What the local store offers: material packages (a background picture or clip,
most with the "_f" front overlay that lies over the scene, black where it is
transparent), their thumbnails and the users' picture.

Pictures are drawn with ImageMagick's convert; clips are made by the studio's
own ffmpeg.exe (see windows_tools.py), so this module only names them.
"""

import json
import os
import subprocess
import zipfile
from dataclasses import dataclass

CANVAS = "1080x1920"


@dataclass(frozen=True)
class Material:
    theme_id: int
    class_id: int
    class_name: str   # the folder of "Mould" it is unpacked into
    name: str         # shown in the store
    package: str      # the zip file's name
    background: str   # the file the store asks the studio to apply
    with_overlay: bool
    kind: str         # "picture" or "clip"

    @property
    def overlay(self):
        """The front overlay the studio looks for beside the background: "_f" before its extension."""
        if not self.with_overlay:
            return ""
        stem, dot, extension = self.background.rpartition(".")
        return stem + "_f" + dot + extension


MATERIALS = [
    Material(101, 1, "bk", "蓝色星空", "starry.zip", "starry.png", True, "picture"),
    Material(102, 1, "bk", "暖阳黄昏", "sunset.zip", "sunset.jpg", False, "picture"),
    Material(103, 2, "clip", "流光舞台", "stage.zip", "stage.mpg", True, "clip"),
    Material(104, 1, "bk", "樱花飘落", "petals.zip", "petals.png", True, "picture"),
]

# Colours a test can look for on the canvas.
STARRY_TOP = "#0b1446"
STARRY_FRAME = "#f0c030"
AVATAR_BACK = "#20a0a0"
AVATAR_FACE = "#f08020"


def _convert(*args):
    subprocess.run(["convert", *args[:-1], "-depth", "8", args[-1]], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _stars(seed, count):
    # A fixed sky: the same stars on every machine.
    x, out = seed, []
    for _ in range(count):
        x = (x * 1103515245 + 12345) % 2 ** 31
        px, py = x % 1080, (x >> 11) % 1500
        out += ["-draw", "circle %d,%d %d,%d" % (px, py, px + 2 + x % 3, py)]
    return out


def draw_pictures(folder):
    """The picture materials and the overlay pictures, into folder."""
    _convert("-size", CANVAS, "gradient:%s-#5a2a8a" % STARRY_TOP, "-fill", "white", *_stars(7, 140),
             os.path.join(folder, "starry.png"))
    _convert("-size", CANVAS, "xc:black", "-fill", "none", "-stroke", STARRY_FRAME, "-strokewidth", "36",
             "-draw", "rectangle 30,30 1050,1890", os.path.join(folder, "starry_f.png"))
    _convert("-size", CANVAS, "gradient:#ff9a3c-#c2406e", "-fill", "#ffe08a",
             "-draw", "circle 540,1300 540,1120", os.path.join(folder, "sunset.jpg"))
    _convert("-size", CANVAS, "gradient:#fde4ec-#f6b8cc", os.path.join(folder, "petals.png"))
    petals = []
    for i in range(24):
        x, y = 60 + (i * 397) % 960, 80 + (i * 613) % 1760
        petals += ["-draw", "ellipse %d,%d 26,16 0,360" % (x, y)]
    _convert("-size", CANVAS, "xc:black", "-fill", "#ff8fb3", *petals, os.path.join(folder, "petals_f.png"))


def draw_thumbnails(pictures, folder):
    for m in MATERIALS:
        out = os.path.join(folder, "%d.jpg" % m.theme_id)
        if m.kind == "picture":
            _convert(os.path.join(pictures, m.background), "-resize", "140x249!", out)
        else:
            _convert("-size", "140x249", "gradient:#3a1c71-#d76d77", "-fill", "white",
                     "-draw", "polygon 52,97 52,152 95,124", out)


def draw_avatar(path):
    _convert("-size", "120x120", "xc:%s" % AVATAR_BACK, "-fill", AVATAR_FACE,
             "-draw", "circle 60,60 60,18", path)


def pack(files_folder, packages_folder):
    for m in MATERIALS:
        with zipfile.ZipFile(os.path.join(packages_folder, m.package), "w", zipfile.ZIP_DEFLATED) as z:
            for name in (m.background, m.overlay):
                if name:
                    z.write(os.path.join(files_folder, name), name)


def write_listing(path):
    """materials.json: what the store page lists."""
    listing = [{"themeId": m.theme_id, "classId": m.class_id, "className": m.class_name, "name": m.name,
                "package": "/materials/" + m.package, "apply": m.background, "kind": m.kind,
                "thumb": "thumbs/%d.jpg" % m.theme_id} for m in MATERIALS]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(listing, f, ensure_ascii=False, indent=1)
