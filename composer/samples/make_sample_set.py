#!/usr/bin/env python3
"""Writes the sample image sets of Pastiche into a graphics folder.

Every picture is drawn here by code, so the sets are our own and small:

  デフォルト  an 8-direction sheet (6 x 4 cells of 32 x 32 pixels; left half
              down, left, right, up; right half the four diagonals) with four
              parts: 体 (body), 頭 (head), 髪 (hair, with a back layer) and
              帽子 (hat, written as palette PNGs with a transparent index)
  Simple      a 4-direction sheet (3 x 4 cells) with a body and a head

Usage: make_sample_set.py GRAPHICS_DIR
Only the Python standard library is used (PNG written with zlib and struct).
"""

import os
import shutil
import struct
import sys
import zlib

CELL = 32

# (facing x, facing y) per row; facing y 1 = towards the viewer, -1 = away.
CARDINAL_ROWS = [(0, 1), (-1, 0), (1, 0), (0, -1)]
DIAGONAL_ROWS = [(-1, 1), (1, 1), (-1, -1), (1, -1)]
STEPS = [-1, 0, 1]


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0..x1, y0..y1 inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour, keep=lambda x, y: True):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                dx = (x - cx) / (rx + 0.5)
                dy = (y - cy) / (ry + 0.5)
                if dx * dx + dy * dy <= 1.0 and keep(x, y):
                    self.put(x, y, colour)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_rgba(canvas):
    rows = b"".join(
        b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in canvas.pixels
    )
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def png_palette(canvas):
    """Palette PNG; fully transparent pixels share index 0, marked in tRNS."""
    palette = [(0, 0, 0)]
    index = {}
    rows = []
    for row in canvas.pixels:
        line = bytearray(b"\x00")
        for r, g, b, a in row:
            if a == 0:
                line.append(0)
                continue
            if (r, g, b) not in index:
                index[(r, g, b)] = len(palette)
                palette.append((r, g, b))
            line.append(index[(r, g, b)])
        rows.append(bytes(line))
    assert len(palette) <= 256
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 3, 0, 0, 0)
    plte = b"".join(struct.pack("3B", *c) for c in palette)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"tRNS", b"\x00") + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def sheet(columns_of_rows, draw):
    """columns_of_rows: one list of row facings per half of the sheet."""
    halves = len(columns_of_rows)
    canvas = Canvas(CELL * len(STEPS) * halves, CELL * 4)
    for half, rows in enumerate(columns_of_rows):
        for row, facing in enumerate(rows):
            for col, step in enumerate(STEPS):
                ox = (half * len(STEPS) + col) * CELL
                oy = row * CELL
                draw(canvas, ox, oy, facing, step)
    return canvas


def darker(c, amount=60):
    return (max(c[0] - amount, 0), max(c[1] - amount, 0), max(c[2] - amount, 0), c[3])


def draw_body(shirt, trousers):
    def draw(c, ox, oy, facing, step):
        fx, fy = facing
        c.ellipse(ox + 16, oy + 29, 7, 2, (0, 0, 0, 70))            # soft shadow
        lift_left = 1 if step < 0 else 0
        lift_right = 1 if step > 0 else 0
        c.rect(ox + 12, oy + 22, ox + 14, oy + 28 - lift_left, trousers)
        c.rect(ox + 17, oy + 22, ox + 19, oy + 28 - lift_right, trousers)
        c.rect(ox + 12, oy + 28 - lift_left, ox + 14, oy + 28 - lift_left, (40, 30, 20, 255))
        c.rect(ox + 17, oy + 28 - lift_right, ox + 19, oy + 28 - lift_right, (40, 30, 20, 255))
        c.rect(ox + 10, oy + 14, ox + 21, oy + 22, shirt)
        c.rect(ox + 10, oy + 21, ox + 21, oy + 21, darker(shirt, 90))  # belt
        swing = step * (1 if fx >= 0 else -1)
        if fx == 0 or fy != 0:
            c.rect(ox + 8, oy + 15 + swing, ox + 9, oy + 20 + swing, darker(shirt, 30))
            c.rect(ox + 22, oy + 15 - swing, ox + 23, oy + 20 - swing, darker(shirt, 30))
        else:
            arm_x = 15 + 2 * step
            c.rect(ox + arm_x, oy + 15, ox + arm_x + 2, oy + 20, darker(shirt, 30))
    return draw


def draw_head(skin):
    eye = (30, 30, 50, 255)

    def draw(c, ox, oy, facing, step):
        fx, fy = facing
        c.ellipse(ox + 16, oy + 9, 6, 6, darker(skin, 50))
        c.ellipse(ox + 16, oy + 9, 5, 5, skin)
        if fy > 0 and fx == 0:
            eyes = [13, 18]
        elif fy > 0:
            eyes = [12, 16] if fx < 0 else [16, 20]
        elif fy == 0:
            eyes = [12] if fx < 0 else [19]
        else:
            eyes = []
        for x in eyes:
            c.rect(ox + x, oy + 10, ox + x, oy + 11, eye)
    return draw


def draw_hair(colour, long_hair, back_layer=False):
    def draw(c, ox, oy, facing, step):
        fx, fy = facing
        if back_layer:
            # Long hair hanging down behind the shoulders.
            c.rect(ox + 9, oy + 8, ox + 22, oy + 19, darker(colour, 25))
            return
        line = 7 if fy >= 0 else 12
        c.ellipse(ox + 16, oy + 8, 7, 6, colour, keep=lambda x, y: y <= oy + line)
        if fy < 0 and long_hair:
            c.rect(ox + 10, oy + 9, ox + 21, oy + 19, colour)
        if fy == 0:
            # Hair over the back of the head when seen from the side.
            back = ox + 20 if fx < 0 else ox + 10
            c.rect(back, oy + 6, back + 1, oy + (17 if long_hair else 11), colour)
    return draw


def draw_cap(colour):
    def draw(c, ox, oy, facing, step):
        fx, fy = facing
        c.ellipse(ox + 16, oy + 5, 7, 4, colour, keep=lambda x, y: y <= oy + 5)
        if fy > 0 or fy == 0:
            bx = ox + 16 + 5 * fx
            c.rect(bx - 5, oy + 5, bx + 5, oy + 6, darker(colour, 70))
    return draw


def draw_witch_hat(colour):
    band = (230, 190, 60, 255)

    def draw(c, ox, oy, facing, step):
        fx, fy = facing
        tip = ox + 16 + 3 * (fx if fx else 1)
        for y in range(0, 6):
            half = y
            centre = tip + (16 - (tip - ox)) * y // 6
            c.rect(centre - half, oy + y, centre + half, oy + y, colour)
        c.rect(ox + 10, oy + 5, ox + 22, oy + 5, band)
        c.rect(ox + 5, oy + 6, ox + 27, oy + 7, darker(colour, 20))
    return draw


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_set(root, name, settings, parts, halves):
    folder = os.path.join(root, name)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    write(os.path.join(folder, "setting.txt"), settings.encode("utf-8"))
    for part, files in parts.items():
        for file_name, draw, palette in files:
            canvas = sheet(halves, draw)
            data = png_palette(canvas) if palette else png_rgba(canvas)
            write(os.path.join(folder, part, file_name), data)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    root = sys.argv[1]

    blue = (70, 110, 200, 255)
    red = (190, 60, 60, 255)
    grey = (90, 90, 100, 255)
    brown = (110, 70, 40, 255)
    light = (250, 220, 190, 255)
    tan = (200, 150, 100, 255)
    chestnut = (120, 60, 30, 255)
    black_hair = (40, 40, 50, 255)

    write_set(
        root, "デフォルト",
        "# Pastiche sample set: an 8-direction sheet of 6 x 4 cells, 32 x 32 pixels each.\n"
        "# Left half: down, left, right, up. Right half: the four diagonals.\n"
        "Xsize:192\n"
        "Ysize:128\n"
        "# part folder = layer (higher layers are drawn on top)\n"
        "体=1\n"
        "頭=2\n"
        "髪=3\n"
        "帽子=4\n",
        {
            "体": [("blue.png", draw_body(blue, grey), False),
                   ("red.png", draw_body(red, brown), False)],
            "頭": [("light.png", draw_head(light), False),
                   ("tan.png", draw_head(tan), False)],
            "髪": [("short.png", draw_hair(black_hair, False), False),
                   ("long.png", draw_hair(chestnut, True), False),
                   ("long$.png", draw_hair(chestnut, True, back_layer=True), False)],
            "帽子": [("cap.png", draw_cap((40, 150, 70, 255)), True),
                     ("witch.png", draw_witch_hat((80, 50, 120, 255)), True)],
        },
        [CARDINAL_ROWS, DIAGONAL_ROWS])

    write_set(
        root, "Simple",
        "# Pastiche sample set: a 4-direction sheet of 3 x 4 cells, 32 x 32 pixels each.\n"
        "Xsize:96 Ysize:128\n"
        "Body=1\n"
        "Head=2\n",
        {
            "Body": [("blue.png", draw_body(blue, grey), False),
                     ("red.png", draw_body(red, brown), False)],
            "Head": [("light.png", draw_head(light), False),
                     ("tan.png", draw_head(tan), False)],
        },
        [CARDINAL_ROWS])
    return 0


if __name__ == "__main__":
    sys.exit(main())
