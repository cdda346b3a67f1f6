#!/usr/bin/env python3
"""Generates the demo's window graphics (all drawn here, nothing copied).

usage: make_window_assets.py OUTDIR    (OUTDIR is the game's Data\\SystemFile folder)

  window.png  the choice window's skin: 3 x 3 pieces of 16 x 16 (corners, edges, centre)
  cursor.png  the choice cursor: 3 x 3 pieces of 8 x 8
  wait.png    the key-wait cursor: two 16 x 16 frames stacked vertically
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import canvas, fill_rect, write_png  # noqa: E402


def rounded_panel(size, radius, border, fill, edge, shine=None):
    """A square panel with rounded corners: `border` pixels of `edge` around `fill`."""
    px = canvas(size, size)
    for y in range(size):
        for x in range(size):
            # Distance outside the rounded rectangle's inner corner square.
            dx = max(radius - x, 0, x - (size - 1 - radius))
            dy = max(radius - y, 0, y - (size - 1 - radius))
            d2 = dx * dx + dy * dy
            if d2 > radius * radius:
                continue
            inner = radius - border
            if d2 > inner * inner or x < border or y < border or x >= size - border or y >= size - border:
                px[y][x] = edge
            else:
                px[y][x] = fill
    if shine:
        for x in range(border + radius // 2, size - border - radius // 2):
            px[border][x] = shine
    return px


def window_skin(path):
    """Dark translucent blue with a light frame. The 48 x 48 panel cuts into 16 x 16 pieces."""
    px = rounded_panel(48, 7, 2, (20, 30, 80, 200), (210, 220, 255, 255), (255, 255, 255, 255))
    write_png(path, 48, 48, px)


def choice_cursor(path):
    """A soft highlight bar: 24 x 24, cut into 8 x 8 pieces."""
    px = rounded_panel(24, 4, 1, (150, 190, 255, 110), (220, 235, 255, 230))
    write_png(path, 24, 24, px)


def wait_cursor(path):
    """A small triangle pointing down that bobs by two pixels between the frames."""
    px = canvas(16, 32)
    for frame, drop in ((0, 2), (1, 5)):
        oy = frame * 16 + drop
        for row in range(7):
            fill_rect(px, 2 + row, oy + row, 12 - 2 * row, 1, (255, 240, 160, 255))
        fill_rect(px, 3, oy, 10, 1, (255, 255, 230, 255))
    write_png(path, 16, 32, px)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    window_skin(os.path.join(out, "window.png"))
    choice_cursor(os.path.join(out, "cursor.png"))
    wait_cursor(os.path.join(out, "wait.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
