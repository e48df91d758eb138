#!/usr/bin/env python3
"""Writes Lumatch.ico (32 x 32 and 16 x 16, 32 bits): a chip with a red arrow
into it. Run by hand; the icon beside this script is checked in."""
import struct
import sys
from pathlib import Path


def pixel(x, y, n):
    s = n / 32.0
    u, v = x / s, y / s
    if 6 <= u < 26 and 9 <= v < 27:                      # chip body
        if 8 <= u < 24 and 11 <= v < 25:
            return (0x30, 0x34, 0x3A, 255)
        return (0x90, 0x98, 0xA0, 255)
    if (v >= 27 and v < 30 or v >= 6 and v < 9) and 8 <= u < 24 and int(u) % 4 < 2:
        return (0xC0, 0xC0, 0xC0, 255)                    # pins
    if 13 <= u < 19 and 1 <= v < 9:                       # arrow shaft
        return (0xFD, 0x01, 0x03, 255)
    if 9 <= v < 15 and abs(u - 16) < (15 - v) + 0.5:     # arrow head over the chip
        return (0xFD, 0x01, 0x03, 255)
    return (0, 0, 0, 0)


def image(n):
    rows = []
    for y in reversed(range(n)):                          # bottom-up
        row = b""
        for x in range(n):
            r, g, b, a = pixel(x, y, n)
            row += bytes((b, g, r, a))
        rows.append(row)
    mask_row = b"\x00" * (((n + 31) // 32) * 4)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + mask_row * n


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent / "Lumatch.ico"
    sizes = [32, 16]
    images = [image(n) for n in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out.write_bytes(data + b"".join(images))


if __name__ == "__main__":
    main()
