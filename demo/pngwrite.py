"""Minimal PNG writer (standard library only) for the demo's generated assets."""
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def canvas(width, height, colour=(0, 0, 0, 0)):
    return [[colour for _ in range(width)] for _ in range(height)]


def fill_rect(pixels, x, y, w, h, colour):
    for yy in range(max(y, 0), min(y + h, len(pixels))):
        row = pixels[yy]
        for xx in range(max(x, 0), min(x + w, len(row))):
            row[xx] = colour


def fill_circle(pixels, cx, cy, radius, colour):
    for yy in range(int(cy - radius), int(cy + radius) + 1):
        if 0 <= yy < len(pixels):
            for xx in range(int(cx - radius), int(cx + radius) + 1):
                if 0 <= xx < len(pixels[yy]) and (xx - cx) ** 2 + (yy - cy) ** 2 <= radius * radius:
                    pixels[yy][xx] = colour
