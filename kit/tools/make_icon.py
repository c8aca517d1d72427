#!/usr/bin/env python3
"""Build-time tool: draws the program's icon, the sketch's own picture (two violet discs
with white cores, chained by a thin white line, on the sketch's black), and writes it as a
Windows .ico: 32-bit images from 16 to 64 pixels, and 256 as PNG, as Windows Vista and later
read it. Each pixel's coverage of each shape is computed from its distance to the shape's
edge, so edges are smooth at every size without supersampling.

    make_icon.py OUT.ico
"""
import math
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
BLACK = (0, 0, 0, 255)
VIOLET = (127, 0, 255, 100)  # the sketch's disc
WHITE = (255, 255, 255, 200)  # its core and its line


def coverage(distance_inside):
    """A pixel's share of a shape whose edge is distance_inside pixels from its centre."""
    return min(1.0, max(0.0, distance_inside + 0.5))


def rounded_square(x, y, n, radius):
    # Signed distance inside a square of side n with corners rounded by radius.
    qx = abs(x - n / 2) - (n / 2 - radius)
    qy = abs(y - n / 2) - (n / 2 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0)
    return radius - outside


def segment(x, y, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return half_width - math.hypot(x - ax - t * dx, y - ay - t * dy)


def over(dst, color, cover):
    """Straight-alpha source-over of color at coverage cover onto dst."""
    sa = color[3] / 255.0 * cover
    if sa <= 0:
        return dst
    da = dst[3]
    out_a = sa + da * (1 - sa)
    rgb = tuple((color[c] * sa + dst[c] * da * (1 - sa)) / out_a for c in range(3))
    return rgb + (out_a,)


def draw(n):
    """Rows of (r, g, b, a) bytes, the top row first."""
    big = (0.40 * n, 0.60 * n)
    small = (0.74 * n, 0.27 * n)
    line_half = max(0.5, n / 48)
    rows = []
    for j in range(n):
        row = []
        for i in range(n):
            x, y = i + 0.5, j + 0.5
            p = (0.0, 0.0, 0.0, 0.0)
            p = over(p, BLACK, coverage(rounded_square(x, y, n, 0.2 * n)))
            p = over(p, WHITE, coverage(segment(x, y, *big, *small, line_half)))
            for (cx, cy), disc, core in ((small, 0.19 * n, 0.10 * n), (big, 0.31 * n, 0.16 * n)):
                r = math.hypot(x - cx, y - cy)
                p = over(p, VIOLET, coverage(disc - r))
                p = over(p, WHITE, coverage(core - r))
            row.append(tuple(int(round(v)) for v in p[:3]) + (int(round(p[3] * 255)),))
        rows.append(row)
    return rows


def bmp_entry(rows):
    """A DIB the way an icon holds it: bottom row first, BGRA, height doubled for the mask."""
    n = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((n + 31) // 32) * 4  # all zero: alpha decides
    return header + pixels + bytes(mask_row * n)


def png_entry(rows):
    n = len(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    images = [(n, png_entry(draw(n)) if n >= 256 else bmp_entry(draw(n))) for n in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
