#!/usr/bin/env python3
"""Generates the demo game's graphics and sounds (all made here, nothing copied).

usage: make_assets.py OUTDIR    (OUTDIR becomes the game's Data folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import canvas, fill_circle, fill_rect, write_png  # noqa: E402
from make_tiles import write_tiles  # noqa: E402
import make_sounds  # noqa: E402


def character_sheet(path, body, hair):
    """Three walking patterns for each of four directions (down, left, right, up), 32 x 32 cells."""
    w, h = 96, 128
    px = canvas(w, h)
    for d in range(4):
        for p in range(3):
            ox, oy = p * 32, d * 32
            step = (-2, 0, 2)[p]
            fill_rect(px, ox + 10, oy + 14, 12, 12, body)                  # body
            fill_rect(px, ox + 11 + step, oy + 26, 4, 5, (60, 40, 30, 255))  # legs
            fill_rect(px, ox + 17 - step, oy + 26, 4, 5, (60, 40, 30, 255))
            fill_circle(px, ox + 16, oy + 9, 7, (250, 220, 190, 255))    # head
            fill_rect(px, ox + 9, oy + 2, 14, 5, hair)                   # hair
            eye = (20, 20, 40, 255)
            if d == 0:
                fill_rect(px, ox + 13, oy + 9, 2, 2, eye)
                fill_rect(px, ox + 18, oy + 9, 2, 2, eye)
            elif d == 1:
                fill_rect(px, ox + 11, oy + 9, 2, 2, eye)
            elif d == 2:
                fill_rect(px, ox + 20, oy + 9, 2, 2, eye)
            else:
                fill_rect(px, ox + 9, oy + 2, 14, 10, hair)
    write_png(path, w, h, px)


def icons(folder):
    """Small 24 x 24 icons for message text."""
    shapes = [
        ((230, 60, 60, 255), "heart"),
        ((250, 210, 60, 255), "star"),
        ((80, 160, 240, 255), "drop"),
    ]
    for i, (colour, kind) in enumerate(shapes, start=1):
        px = canvas(24, 24)
        if kind == "heart":
            fill_circle(px, 8, 9, 5, colour)
            fill_circle(px, 16, 9, 5, colour)
            for y in range(10, 21):
                fill_rect(px, 3 + (y - 10), y, 19 - 2 * (y - 10), 1, colour)
        elif kind == "star":
            fill_rect(px, 10, 2, 4, 20, colour)
            fill_rect(px, 2, 10, 20, 4, colour)
            fill_circle(px, 12, 12, 6, colour)
        else:
            fill_circle(px, 12, 15, 7, colour)
            for y in range(2, 10):
                fill_rect(px, 12 - (y - 2) // 2, y, 1 + (y - 2), 1, colour)
        write_png(os.path.join(folder, "icon%03d.png" % i), 24, 24, px)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    for sub in ("CharaChip", "BasicData", "Picture", "SystemFile"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    character_sheet(os.path.join(out, "CharaChip", "hero.png"), (60, 110, 200, 255), (120, 70, 30, 255))
    character_sheet(os.path.join(out, "CharaChip", "villager.png"), (80, 160, 90, 255), (40, 40, 40, 255))
    icons(os.path.join(out, "BasicData"))
    write_tiles(os.path.join(out, "MapChip"))
    sys.argv = [sys.argv[0], out]
    return make_sounds.main()


if __name__ == "__main__":
    sys.exit(main())
