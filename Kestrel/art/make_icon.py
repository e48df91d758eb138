#!/usr/bin/env python3
"""Draws Kestrel's program icon (a cyan ring with a bar chart on dark blue)
and writes it as a Windows .ico with 16, 32 and 48 pixel images.

    python3 make_icon.py ../Kestrel.ico
"""
import math
import struct
import sys

BACK = (0x30, 0x18, 0x04)   # BGR of the skin's dark blue
ACCENT = (0xE6, 0xD2, 0x1E)  # BGR of the cyan accent
BARS = (0xFF, 0xFF, 0xFF)


def pixel(x, y, n):
    cx = cy = (n - 1) / 2.0
    r = math.hypot(x - cx, y - cy) / (n / 2.0)
    if r > 1.0:
        return (0, 0, 0, 0)
    if r > 0.78:
        return ACCENT + (255,)
    # three rising bars in the middle
    u = (x - n * 0.28) / (n * 0.44)
    v = 1.0 - (y - n * 0.28) / (n * 0.44)
    if 0 <= u < 1 and 0 <= v < 1:
        bar = int(u * 3)
        if (u * 3 - bar) < 0.7 and v < (bar + 1) / 3.0:
            return BARS + (255,)
    return BACK + (255,)


def image(n):
    rows = []
    for y in range(n - 1, -1, -1):  # bottom-up
        row = b"".join(struct.pack("BBBB", *pixel(x, y, n)) for x in range(n))
        rows.append(row)
    xor = b"".join(rows)
    mask_row = ((n + 31) // 32) * 4
    andmask = b"\0" * (mask_row * n)
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    return header + xor + andmask


def main(path):
    sizes = [16, 32, 48]
    images = [image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
