#!/usr/bin/env python3
"""Draws the program's icon (256, 48, 32 and 16 pixels square, 32-bit colour
with alpha) and writes it as a Windows .ico file: the 256-pixel image as
PNG, as Windows takes it from Vista on, the others as bitmaps. Same output
on every run.

    python3 tools/icon/make_icon.py src/platform/win32/vorlix.ico
"""
import math
import struct
import sys
import zlib

PURPLE = (110, 60, 120)
YELLOW = (255, 255, 16)
DARK = (22, 12, 24)


def pixel(size, x, y):
    """(r, g, b, a) of the icon at (x, y), y from the top."""
    c = (size - 1) / 2.0
    u = (x - c) / (size / 2.0)
    v = (y - c) / (size / 2.0)
    r = math.hypot(u, v)
    if r > 1.0:
        return (0, 0, 0, 0)
    if r > 0.86:
        return DARK + (255,)
    # A shaded purple disc, lighter to the upper left.
    shade = 0.55 + 0.45 * max(0.0, 1.0 - math.hypot(u + 0.35, v + 0.35))
    body = tuple(min(255, int(k * (0.6 + shade))) for k in PURPLE)
    # A bold yellow V: two strokes from the top corners to the bottom middle.
    top, bottom = -0.55, 0.6
    if top <= v <= bottom:
        t = (v - top) / (bottom - top)
        half_gap = 0.5 * (1.0 - t)
        width = 0.2
        if abs(abs(u) - half_gap) <= width / 2 + 0.02 * (1 - t):
            return YELLOW + (255,)
    return body + (255,)


def image_data(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for y in range(size - 1, -1, -1):  # bottom row first
        for x in range(size):
            r, g, b, a = pixel(size, x, y)
            colour += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(size):
            if pixel(size, x, y)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(colour) + bytes(mask)


def png_data(size):
    """The image as a PNG (8-bit RGBA, no filter), a quarter of a bitmap's size."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw += bytes(pixel(size, x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def main():
    sizes = [256, 48, 32, 16]
    images = [png_data(s) if s == 256 else image_data(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        # A width or height of 256 is written as 0.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
