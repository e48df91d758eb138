#!/usr/bin/env python3
"""Writes the two LED-controller application images that Lumatch carries.

Run once by hand; the program embeds the binaries beside this script and never
builds them itself. The output is the same on every run.

Each image is a Cortex-M (ARMv6-M, Thumb) application linked for its flash
start: vector table at offset 0 with bytes 0x10..0x2B left erased for the
application header that Lumatch programs at 0x20..0x27, a version record at
0xC0 that the controller's application reports through its identification
block, a small program, its lighting tables, and 0xFF up to a whole number of
128-byte blocks.
"""
import math
import struct
import sys
from pathlib import Path

BLOCK = 128
RAM_TOP = 0x20002000          # initial stack pointer: top of 8 KiB of RAM
GPIO_BASE = 0x50000000        # LED driver port of the stand-in controller
VERSION_RECORD = 0xC0         # "KVFW", three version digits, 0, start, size
CODE = 0xD0

IMAGES = [
    # name, size, flash start, version digits, LED pin, delay loop count
    ("FirmwareImage1.bin", 8448, 0x1C00, "180", 5, 240000),
    ("FirmwareImage2.bin", 13440, 0x1000, "240", 6, 120000),
]


def program(start, pin, delay):
    """The reset handler toggles the LED pin forever; every exception lands
    in a loop of its own. Hand-assembled Thumb, literal pool at 0xE8."""
    code = [
        0x4805,  # 0xD0 ldr  r0, [pc, #20]   -> GPIO base (0xE8)
        0x4906,  # 0xD2 ldr  r1, [pc, #24]   -> pin mask  (0xEC)
        0x6041,  # 0xD4 str  r1, [r0, #4]    direction: output
        0x6802,  # 0xD6 ldr  r2, [r0, #0]    loop:
        0x404A,  # 0xD8 eors r2, r1          toggle the pin
        0x6002,  # 0xDA str  r2, [r0, #0]
        0x4B04,  # 0xDC ldr  r3, [pc, #16]   -> delay    (0xF0)
        0x3B01,  # 0xDE subs r3, #1          wait:
        0xD1FD,  # 0xE0 bne  wait
        0xE7F8,  # 0xE2 b    loop
        0xE7FE,  # 0xE4 b    .               default handler
        0xBF00,  # 0xE6 nop
    ]
    body = b"".join(struct.pack("<H", c) for c in code)
    body += struct.pack("<III", GPIO_BASE, 1 << pin, delay)
    return body


def vector_table(start):
    reset = start + CODE + 1          # Thumb bit set
    fault = start + 0xE4 + 1
    table = bytearray(b"\xFF" * VERSION_RECORD)
    struct.pack_into("<IIII", table, 0, RAM_TOP, reset, fault, fault)
    # 0x10..0x2B stay erased: the application header goes to 0x20..0x27.
    struct.pack_into("<III", table, 0x2C, fault, 0, 0)       # SVCall, reserved
    struct.pack_into("<II", table, 0x38, fault, fault)        # PendSV, SysTick
    for irq in range(32):
        struct.pack_into("<I", table, 0x40 + 4 * irq, fault)
    return table


def lighting_tables(length, seed):
    """Gamma, breathing and colour-wheel tables, repeated with a per-image
    phase until `length` bytes are filled."""
    out = bytearray()
    gamma = bytes(round(255 * (i / 255) ** 2.2) for i in range(256))
    breath = b"".join(struct.pack("<H", round(32767.5 * (1 - math.cos(2 * math.pi * i / 256))))
                      for i in range(256))
    round_no = 0
    while len(out) < length:
        out += gamma + breath
        for step in range(170):
            hue = (step * 9 + seed + round_no * 37) % 1530
            sector, f = divmod(hue, 255)
            rgb = [(255, f, 0), (255 - f, 255, 0), (0, 255, f),
                   (0, 255 - f, 255), (f, 0, 255), (255, 0, 255 - f)][sector]
            out += bytes(rgb)
        round_no += 1
    return bytes(out[:length])


def build(size, start, digits, pin, delay):
    image = bytearray(b"\xFF" * size)
    image[0:VERSION_RECORD] = vector_table(start)
    image[VERSION_RECORD:VERSION_RECORD + 16] = (
        b"KVFW" + digits.encode("ascii") + b"\x00" + struct.pack("<II", start, size))
    body = program(start, pin, delay)
    image[CODE:CODE + len(body)] = body
    tables_at = 0x100
    content_end = size - 0x50      # the last block ends in 80 bytes of 0xFF
    image[tables_at:content_end] = lighting_tables(content_end - tables_at, int(digits))
    assert len(image) == size and size % BLOCK == 0
    return bytes(image)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    for name, size, start, digits, pin, delay in IMAGES:
        (folder / name).write_bytes(build(size, start, digits, pin, delay))
        print(f"{name}: {size} bytes at 0x{start:04X}, version {digits[0]}.{digits[1]}")


if __name__ == "__main__":
    main()
