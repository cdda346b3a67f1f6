"""The demo's map tiles, drawn here (standard library only): a base tile sheet
and two autotiles (animated water with sandy shores, and tall grass whose edges
let the ground show through).

Autotile images hold, for every animation frame side by side, five tiles one
above the other: pattern 0 (no neighbour of the same kind toward that corner),
1 (the vertical neighbour only), 2 (the horizontal one only), 3 (both, but not
the diagonal one) and 4 (all three). The player builds each tile from four
quarters taken from these rows.
"""
import math
import os

from pngwrite import canvas, fill_circle, fill_rect, write_png

TS = 32


def noise(x, y, seed):
    """A repeatable value 0..255 per pixel."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


def shade(colour, amount):
    r, g, b, a = colour
    return (max(0, min(255, r + amount)), max(0, min(255, g + amount)), max(0, min(255, b + amount)), a)


def speckled(px, ox, oy, colour, seed, spread=18):
    for y in range(TS):
        for x in range(TS):
            px[oy + y][ox + x] = shade(colour, noise(x, y, seed) * spread // 255 - spread // 2)


GRASS = (88, 160, 72, 255)
DIRT = (170, 130, 84, 255)
SAND = (222, 204, 150, 255)
STONE = (150, 150, 158, 255)
WATER = (52, 110, 200, 255)
TALL_GRASS = (50, 120, 52, 255)


def base_sheet(path):
    """Eight columns of base tiles, two rows."""
    cols, rows = 8, 2
    px = canvas(cols * TS, rows * TS)

    def tile(n):
        return (n % cols) * TS, (n // cols) * TS

    ox, oy = tile(0)  # 0 grass
    speckled(px, ox, oy, GRASS, 1)
    ox, oy = tile(1)  # 1 grass with flowers
    speckled(px, ox, oy, GRASS, 2)
    for i, (fx, fy) in enumerate(((6, 7), (21, 5), (13, 18), (26, 24), (5, 26))):
        colour = ((240, 230, 90, 255), (240, 120, 160, 255), (250, 250, 250, 255))[i % 3]
        fill_circle(px, ox + fx, oy + fy, 2, colour)
    ox, oy = tile(2)  # 2 dirt path
    speckled(px, ox, oy, DIRT, 3, 30)
    ox, oy = tile(3)  # 3 sand
    speckled(px, ox, oy, SAND, 4, 14)
    ox, oy = tile(4)  # 4 stone floor
    speckled(px, ox, oy, STONE, 5, 12)
    fill_rect(px, ox, oy + 15, TS, 1, shade(STONE, -40))
    fill_rect(px, ox + 15, oy, 1, 15, shade(STONE, -40))
    fill_rect(px, ox + 7, oy + 16, 1, 16, shade(STONE, -40))
    ox, oy = tile(5)  # 5 brick wall (blocks)
    for y in range(TS):
        for x in range(TS):
            row = y // 8
            mortar = y % 8 == 7 or (x + (4 if row % 2 else 0)) % 16 == 15
            px[oy + y][ox + x] = (200, 196, 186, 255) if mortar else shade((168, 84, 60, 255), noise(x, y, 6) // 16 - 8)
    ox, oy = tile(6)  # 6 tree trunk on grass (blocks)
    speckled(px, ox, oy, GRASS, 7)
    fill_rect(px, ox + 12, oy, 8, 26, (110, 72, 40, 255))
    fill_rect(px, ox + 12, oy, 2, 26, (140, 96, 56, 255))
    ox, oy = tile(7)  # 7 tree crown (drawn above characters; transparent around)
    fill_circle(px, ox + 16, oy + 16, 14, (40, 110, 48, 255))
    fill_circle(px, ox + 12, oy + 12, 7, (64, 140, 64, 255))
    ox, oy = tile(8)  # 8 rock on grass (blocks)
    speckled(px, ox, oy, GRASS, 8)
    fill_circle(px, ox + 16, oy + 18, 11, (120, 120, 128, 255))
    fill_circle(px, ox + 13, oy + 14, 5, (160, 160, 168, 255))
    ox, oy = tile(9)  # 9 bush
    speckled(px, ox, oy, GRASS, 9)
    for cx, cy in ((10, 18), (20, 16), (16, 22)):
        fill_circle(px, ox + cx, oy + cy, 8, (46, 120, 56, 255))
    ox, oy = tile(10)  # 10 wooden fence (middle level: between characters by row)
    fill_rect(px, ox, oy + 10, TS, 4, (150, 100, 60, 255))
    fill_rect(px, ox, oy + 20, TS, 4, (150, 100, 60, 255))
    for x in (3, 19):
        fill_rect(px, ox + x, oy + 4, 6, 26, (120, 80, 44, 255))
    ox, oy = tile(11)  # 11 bridge planks
    for y in range(TS):
        for x in range(TS):
            edge = y % 8 == 0
            px[oy + y][ox + x] = (96, 64, 36, 255) if edge else shade((168, 120, 72, 255), noise(x, y, 11) // 20 - 6)
    ox, oy = tile(12)  # 12 roof
    for y in range(TS):
        for x in range(TS):
            px[oy + y][ox + x] = shade((60, 80, 150, 255), -20 if y % 6 == 5 else noise(x, y, 12) // 24)
    ox, oy = tile(13)  # 13 house wall
    speckled(px, ox, oy, (230, 220, 196, 255), 13, 10)
    fill_rect(px, ox, oy, 2, TS, (140, 100, 64, 255))
    fill_rect(px, ox + 30, oy, 2, TS, (140, 100, 64, 255))
    ox, oy = tile(14)  # 14 door
    speckled(px, ox, oy, (230, 220, 196, 255), 14, 10)
    fill_rect(px, ox + 8, oy + 4, 16, 28, (120, 76, 40, 255))
    fill_circle(px, ox + 20, oy + 19, 1, (240, 210, 80, 255))
    ox, oy = tile(15)  # 15 window
    speckled(px, ox, oy, (230, 220, 196, 255), 15, 10)
    fill_rect(px, ox + 7, oy + 8, 18, 14, (96, 64, 36, 255))
    fill_rect(px, ox + 9, oy + 10, 14, 10, (150, 200, 240, 255))
    write_png(path, cols * TS, rows * TS, px)


def edge_distance(pattern, dx, dy):
    """How far inside the autotile a pixel of a quarter is: dx, dy are its distances
    (in pixels) from the tile's sides on that quarter's corner. Negative: outside."""
    if pattern == 4:
        return 99
    if pattern == 1:
        return dx          # open above / below: an edge along the side
    if pattern == 2:
        return dy          # open to the side: an edge along the top / bottom
    if pattern == 3:       # everything open but the corner: a small notch
        return math.hypot(dx + 0.5, dy + 0.5) - 4
    r = 8                  # pattern 0: a rounded outer corner
    if dx < r and dy < r:
        return r - math.hypot(r - dx - 0.5, r - dy - 0.5)
    return min(dx, dy)


def autotile(path, frames, pixel_of):
    """pixel_of(e, x, y, frame) -> colour for a pixel at edge distance e."""
    w, h = frames * TS, 5 * TS
    px = canvas(w, h)
    half = TS // 2
    for f in range(frames):
        for p in range(5):
            for y in range(TS):
                for x in range(TS):
                    dx = x if x < half else TS - 1 - x
                    dy = y if y < half else TS - 1 - y
                    e = edge_distance(p, dx, dy)
                    px[p * TS + y][f * TS + x] = pixel_of(e, x, y, f)
    write_png(path, w, h, px)


def water_pixel(e, x, y, frame):
    if e < 0:
        return shade(GRASS, noise(x, y, 21) * 18 // 255 - 9)
    if e < 3:
        return shade(SAND, noise(x, y, 22) // 30)
    if e < 4:
        return shade(WATER, -40)
    wave = math.sin((x + 2 * y) * 0.4 + frame * 2.1) + math.sin((x - y) * 0.3 - frame * 1.3)
    return shade(WATER, int(wave * 12) + (30 if wave > 1.5 else 0))


def tall_grass_pixel(e, x, y, frame):
    if e < 0:
        return (0, 0, 0, 0)  # transparent: the ground below shows
    if e < 2:
        return shade(TALL_GRASS, -25)
    blade = noise(x // 2, y, 31) > 200
    return shade(TALL_GRASS, 30 if blade else noise(x, y, 32) // 24)


def write_tiles(folder):
    os.makedirs(folder, exist_ok=True)
    base_sheet(os.path.join(folder, "field.png"))
    autotile(os.path.join(folder, "water.png"), 3, water_pixel)
    autotile(os.path.join(folder, "tallgrass.png"), 1, tall_grass_pixel)
