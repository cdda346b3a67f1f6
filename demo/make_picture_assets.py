"""The demo's pictures, transition rule and fog (all drawn here, nothing copied)."""
import math
import os

from pngwrite import canvas, fill_circle, fill_rect, write_png


def title(path):
    """A banner for the title screen: a night sky with a moon and a mountain line."""
    w, h = 400, 160
    px = canvas(w, h)
    for y in range(h):
        shade = 40 + y * 60 // h
        fill_rect(px, 0, y, w, 1, (20, 30 + shade // 2, shade + 60, 230))
    fill_circle(px, 320, 50, 26, (250, 240, 190, 255))
    fill_circle(px, 332, 44, 22, (30, 50, 110, 255))  # crescent
    for x in range(w):
        top = int(120 + 18 * math.sin(x / 37.0) + 9 * math.sin(x / 11.0))
        fill_rect(px, x, top, 1, h - top, (30, 60, 40, 255))
    for i, (x, y) in enumerate(((40, 30), (90, 60), (150, 20), (210, 45), (260, 80), (120, 95))):
        fill_rect(px, x, y, 2 + i % 2, 2 + i % 2, (255, 255, 220, 255))
    fill_rect(px, 0, 0, w, 3, (250, 220, 120, 255))
    fill_rect(px, 0, h - 3, w, 3, (250, 220, 120, 255))
    write_png(path, w, h, px)


def rule(path):
    """A transition rule: a diagonal sweep with ripples, darkest at the top left."""
    w, h = 160, 120
    px = canvas(w, h)
    for y in range(h):
        for x in range(w):
            v = (x + y) * 200 // (w + h) + int(25 + 25 * math.sin((x - y) / 6.0))
            v = max(0, min(255, v))
            px[y][x] = (v, v, v, 255)
    write_png(path, w, h, px)


def mist(path):
    """Fog: soft pale clouds with transparent gaps, screen-sized and seamless when it wraps."""
    w, h = 640, 480
    px = canvas(w, h)
    for y in range(h):
        for x in range(w):
            u, v = x / w, y / h
            a = (math.sin(2 * math.pi * 2 * u) + math.sin(2 * math.pi * 2 * v + 1.3)
                 + 0.6 * math.sin(2 * math.pi * (3 * u + 2 * v)))
            alpha = max(0, min(255, int(70 + 45 * a)))
            px[y][x] = (225, 230, 245, alpha)
    write_png(path, w, h, px)


def gem(path):
    """A small gem drawn inside message text."""
    px = canvas(28, 28)
    for y in range(4, 25):
        half = 11 - abs(y - 11) * 11 // 14 if y < 11 else (24 - y) * 11 // 13
        fill_rect(px, 14 - half, y, 2 * half, 1, (80, 200, 230, 255))
    fill_rect(px, 10, 8, 4, 3, (220, 250, 255, 255))
    write_png(path, 28, 28, px)


def write_pictures(out):
    os.makedirs(os.path.join(out, "Picture"), exist_ok=True)
    os.makedirs(os.path.join(out, "Fog"), exist_ok=True)
    title(os.path.join(out, "Picture", "title.png"))
    gem(os.path.join(out, "Picture", "gem.png"))
    rule(os.path.join(out, "Picture", "rule.png"))
    mist(os.path.join(out, "Fog", "mist.png"))
