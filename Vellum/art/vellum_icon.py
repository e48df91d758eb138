#!/usr/bin/env python3
"""Writes Vellum's icon: a small front panel (dark blue-grey, rounded) with a
cyan bar display, at 16, 32 and 48 pixels, 32-bit with alpha."""
import struct
import sys

PANEL = (0x2B, 0x33, 0x40)
EDGE = (0x5B, 0x6B, 0x80)
CYAN = (0x2E, 0xC8, 0xE6)
DIM = (0x1C, 0x5A, 0x6A)


def coverage(x, y, size, inset, radius):
    """Share of pixel (x, y) inside a rounded square, 4x4 supersampled."""
    lo, hi = inset, size - inset
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, lo + radius), hi - radius)
            cy = min(max(py, lo + radius), hi - radius)
            if lo <= px <= hi and lo <= py <= hi and (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2:
                inside += 1
    return inside / 16


def pixel(x, y, size):
    outer = coverage(x, y, size, size * 0.04, size * 0.18)
    if outer == 0:
        return (0, 0, 0, 0)
    inner = coverage(x, y, size, size * 0.04 + max(1, size / 16), size * 0.14)
    r, g, b = [round(e + (p - e) * inner) for e, p in zip(EDGE, PANEL)]
    # Four bars of rising height on the panel's lower two thirds.
    bars = 4
    left, right = size * 0.22, size * 0.78
    width = (right - left) / bars
    for i in range(bars):
        x0 = left + i * width + width * 0.18
        x1 = left + (i + 1) * width - width * 0.18
        top = size * (0.62 - 0.12 * i)
        if x0 <= x + 0.5 <= x1 and top <= y + 0.5 <= size * 0.78:
            r, g, b = CYAN if i < 3 else DIM
    return (r, g, b, round(255 * outer))


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in (pixel(x, y, size) for x in range(size))))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + mask_row * size, 0, 0, 0, 0)
    return header + xor + b"\0" * (mask_row * size)


def main(out):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b"".join(images)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
