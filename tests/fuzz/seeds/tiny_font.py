#!/usr/bin/env python3
"""Writes tiny.ttf, the font fuzz target's small seed: a TrueType font of four glyphs (empty,
a square, a triangle with one-byte coordinates, and a composite of the two) mapped from A, B
and C by a format 4 encoding. Run it from this folder: python3 tiny_font.py"""
import struct


def simple(points, one_byte=False):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
    out += struct.pack(">HH", len(points) - 1, 0)  # the contour's last point, no instructions
    px = py = 0
    flags, xbytes, ybytes = b"", b"", b""
    for x, y in points:
        dx, dy = x - px, y - py
        px, py = x, y
        if one_byte and abs(dx) < 256 and abs(dy) < 256:
            # x and y short, each with its sign bit (set: positive)
            flags += bytes([0x01 | 0x02 | 0x04 | (0x10 if dx >= 0 else 0) | (0x20 if dy >= 0 else 0)])
            xbytes += bytes([abs(dx)])
            ybytes += bytes([abs(dy)])
        else:
            flags += bytes([0x01])
            xbytes += struct.pack(">h", dx)
            ybytes += struct.pack(">h", dy)
    return out + flags + xbytes + ybytes


def composite(parts):
    out = struct.pack(">hhhhh", -1, 0, 0, 1100, 700)
    for i, (glyph, dx, dy) in enumerate(parts):
        more = 0x20 if i + 1 < len(parts) else 0
        out += struct.pack(">HHhh", 0x0001 | 0x0002 | more, glyph, dx, dy)
    return out


glyphs = [b"", simple([(100, 0), (500, 0), (500, 700), (100, 700)]),
          simple([(100, 0), (300, 0), (200, 200)], one_byte=True), composite([(1, 0, 0), (2, 600, 0)])]
glyf, loca = b"", []
for g in glyphs:
    loca.append(len(glyf) // 2)
    glyf += g + (b"\0" if len(g) % 2 else b"")
loca.append(len(glyf) // 2)

tables = {
    b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                         0, 0, 1100, 700, 0, 8, 2, 0, 0),
    b"hhea": struct.pack(">Ihhh", 0x00010000, 800, -200, 0) + struct.pack(">Hhhhhhh", 1200, 0, 0, 1100, 1, 0, 0)
             + b"\0" * 8 + struct.pack(">hH", 0, len(glyphs)),
    b"maxp": struct.pack(">IH", 0x00005000, len(glyphs)),
    b"hmtx": b"".join(struct.pack(">Hh", 600 if i else 0, 0) for i in range(len(glyphs))),
    b"loca": b"".join(struct.pack(">H", o) for o in loca),
    b"glyf": glyf,
    b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12)
             + struct.pack(">HHHHHHH", 4, 32, 0, 4, 4, 1, 0)
             + struct.pack(">HHHHHhhHH", 67, 0xFFFF, 0, 65, 0xFFFF, -64, 1, 0, 0),
}
offset = 12 + 16 * len(tables)
directory, body = b"", b""
for tag in sorted(tables):
    data = tables[tag]
    directory += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
    body += data + b"\0" * (-len(data) % 4)
header = struct.pack(">IHHHH", 0x00010000, len(tables), 64, 2, len(tables) * 16 - 64)
with open("tiny.ttf", "wb") as f:
    f.write(header + directory + body)
