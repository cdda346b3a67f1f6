"""Draws the icons of Game and Pastiche as PNG files (standard library only).

    make_icons.py OUTDIR SIZE...

writes OUTDIR/<size>/game.png and OUTDIR/<size>/pastiche.png for every size.
Shapes are drawn on a 64-unit grid and sampled 4 x 4 per pixel.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
from pngwrite import write_png  # noqa: E402

SAMPLES = 4


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def game_layers():
    """A hero on a meadow under an evening sky, in a rounded tile."""
    tile = rounded_rect(2, 2, 62, 62, 10)

    def sky(x, y):
        t = (y - 2) / 60
        return (int(40 + 60 * t), int(60 + 70 * t), int(140 + 40 * t))

    return [
        (tile, sky),
        (lambda x, y: tile(x, y) and y >= 42 + 2 * ((x // 8) % 2 == 0), (70, 150, 70)),
        (lambda x, y: tile(x, y) and y >= 50, (50, 120, 55)),
        (circle(48, 14, 5), (250, 235, 170)),
        # the hero: hair, face, tunic, legs
        (rect(27, 16, 37, 21), (90, 50, 30)),
        (rect(27, 20, 37, 29), (250, 210, 170)),
        (rect(29, 23, 31, 25), (30, 30, 40)),
        (rect(33, 23, 35, 25), (30, 30, 40)),
        (rect(25, 29, 39, 42), (200, 50, 50)),
        (rect(25, 35, 39, 37), (120, 80, 40)),
        (rect(27, 42, 31, 50), (60, 60, 90)),
        (rect(33, 42, 37, 50), (60, 60, 90)),
        # a sword held up on the right
        (rect(41, 20, 43, 36), (220, 225, 235)),
        (rect(38, 35, 46, 37), (200, 170, 60)),
        (rect(41, 37, 43, 41), (120, 80, 40)),
    ]


def pastiche_layers():
    """Three character sheets stacked, the front one with a figure on it."""
    def sheet(dx, dy, colour):
        return (rounded_rect(8 + dx, 6 + dy, 46 + dx, 50 + dy, 5), colour)

    shadow = (20, 25, 40)
    return [
        sheet(12, 10, shadow), sheet(10, 8, (120, 170, 230)),
        sheet(6, 6, shadow), sheet(4, 4, (240, 200, 110)),
        sheet(0, 2, shadow), sheet(-2, 0, (250, 250, 250)),
        (circle(25, 20, 6), (250, 210, 170)),
        (rect(19, 13, 31, 17), (90, 50, 30)),
        (rounded_rect(17, 27, 33, 42, 3), (70, 120, 200)),
        (rect(20, 42, 24, 47), (60, 60, 90)),
        (rect(26, 42, 30, 47), (60, 60, 90)),
    ]


def render(layers, size):
    pixels = []
    unit = 64 / size
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * unit
                    y = (py + (sy + 0.5) / SAMPLES) * unit
                    colour = None
                    for inside, paint in layers:
                        if inside(x, y):
                            colour = paint(x, y) if callable(paint) else paint
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // (SAMPLES * SAMPLES)))
        pixels.append(row)
    return pixels


def main():
    out = sys.argv[1]
    for size in (int(s) for s in sys.argv[2:]):
        folder = os.path.join(out, str(size))
        os.makedirs(folder, exist_ok=True)
        for name, layers in (("game", game_layers()), ("pastiche", pastiche_layers())):
            write_png(os.path.join(folder, name + ".png"), size, size, render(layers, size))


if __name__ == "__main__":
    main()
