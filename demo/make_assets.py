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
from make_picture_assets import write_pictures  # noqa: E402


# Facings of a sheet with diagonals: the left half holds down, left, right, up
# (one row each), the right half down-left, down-right, up-left, up-right.
# Each facing is (looks toward x: -1 left, 0 ahead, 1 right; shows the face; diagonal).
FACINGS = [
    [(0, True, False), (-1, True, False), (1, True, False), (0, False, False)],
    [(-1, True, True), (1, True, True), (-1, False, True), (1, False, True)],
]


def draw_figure(px, ox, oy, pattern, facing, body, hair, extra=None):
    """One 32 x 32 cell: a small person, stepping by pattern (0, 1, 2)."""
    side, front, diagonal = facing
    step = (-2, 0, 2)[pattern]
    fill_rect(px, ox + 10, oy + 14, 12, 12, body)                      # body
    fill_rect(px, ox + 11 + step, oy + 26, 4, 5, (60, 40, 30, 255))    # legs
    fill_rect(px, ox + 17 - step, oy + 26, 4, 5, (60, 40, 30, 255))
    fill_circle(px, ox + 16, oy + 9, 7, (250, 220, 190, 255))          # head
    fill_rect(px, ox + 9, oy + 2, 14, 5, hair)                         # hair
    if extra:
        extra(px, ox, oy)
    eye = (20, 20, 40, 255)
    if not front:
        fill_rect(px, ox + 9, oy + 2, 14, 10, hair)                    # the back of the head
        if diagonal:                                                   # a cheek toward the side
            fill_rect(px, ox + (9 if side < 0 else 20), oy + 9, 3, 3, (250, 220, 190, 255))
    elif side == 0:
        fill_rect(px, ox + 13, oy + 9, 2, 2, eye)
        fill_rect(px, ox + 18, oy + 9, 2, 2, eye)
    elif diagonal:
        for x in ((11, 15) if side < 0 else (16, 20)):
            fill_rect(px, ox + x, oy + 9, 2, 2, eye)
    else:
        fill_rect(px, ox + (11 if side < 0 else 20), oy + 9, 2, 2, eye)


def character_sheet(path, body, hair, extra=None):
    """Three walking patterns in eight facings, 32 x 32 cells (six columns, four rows)."""
    w, h = 192, 128
    px = canvas(w, h)
    for half in range(2):
        for row in range(4):
            for p in range(3):
                draw_figure(px, (half * 3 + p) * 32, row * 32, p, FACINGS[half][row], body, hair, extra)
    write_png(path, w, h, px)


def hat(colour):
    """A wide-brimmed hat over the hair."""
    def draw(px, ox, oy):
        fill_rect(px, ox + 7, oy + 3, 18, 2, colour)
        fill_rect(px, ox + 11, oy, 10, 3, colour)
    return draw


def shadow_sheet(path):
    """The shadow under every character: a soft dark ellipse at the feet of each cell."""
    w, h = 192, 128
    px = canvas(w, h)
    for cy in range(4):
        for cx in range(6):
            for y in range(-3, 4):
                for x in range(-10, 11):
                    if (x / 10.0) ** 2 + (y / 3.5) ** 2 <= 1.0:
                        px[cy * 32 + 28 + y][cx * 32 + 16 + x] = (0, 0, 0, 90)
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
    chara = os.path.join(out, "CharaChip")
    character_sheet(os.path.join(chara, "hero.png"), (60, 110, 200, 255), (120, 70, 30, 255))
    character_sheet(os.path.join(chara, "mage.png"), (130, 60, 160, 255), (230, 200, 90, 255), hat((90, 40, 120, 255)))
    character_sheet(os.path.join(chara, "knight.png"), (170, 170, 180, 255), (60, 60, 70, 255))
    character_sheet(os.path.join(chara, "villager.png"), (80, 160, 90, 255), (40, 40, 40, 255))
    shadow_sheet(os.path.join(chara, "shadow.png"))
    icons(os.path.join(out, "BasicData"))
    write_tiles(os.path.join(out, "MapChip"))
    write_pictures(out)
    sys.argv = [sys.argv[0], out]
    return make_sounds.main()


if __name__ == "__main__":
    sys.exit(main())
