#!/usr/bin/env python3
"""Writes the small metafiles of tests/data/metafiles byte for byte.

No tool on the build machine writes gradient fills, PolyTextOut, AngleArc or
DIB pattern brushes into a metafile, so the records are laid out here as the
Windows metafile formats define them. Run it from anywhere; it rewrites the
files next to itself, and the same input always gives the same bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

EMR_HEADER, EMR_EOF = 1, 14
EMR_MOVETOEX = 27
EMR_SELECTOBJECT = 37
EMR_CREATEPEN = 38
EMR_CREATEBRUSHINDIRECT = 39
EMR_ANGLEARC = 41
EMR_RECTANGLE = 43
EMR_SETBKCOLOR = 25
EMR_SETTEXTCOLOR = 24
EMR_EXTCREATEFONTINDIRECTW = 82
EMR_CREATEMONOBRUSH = 93
EMR_CREATEDIBPATTERNBRUSHPT = 94
EMR_POLYTEXTOUTA = 96
EMR_POLYTEXTOUTW = 97
EMR_GRADIENTFILL = 118
NULL_PEN = 0x80000000 | 8
BLACK_PEN = 0x80000000 | 7


def record(kind, body):
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf(records, width_px=100, height_px=60, handles=4):
    """An enhanced metafile on a reference device of 10 pixels a millimetre:
    its frame is width_px x height_px pixels, its logical units pixels."""
    body = b"".join(records) + record(EMR_EOF, struct.pack("<III", 0, 16, 20))
    header = struct.pack(
        "<4i4i4I2H3I2i2i",
        0, 0, width_px, height_px,  # bounds, pixels
        0, 0, width_px * 10, height_px * 10,  # frame, hundredths of a millimetre
        0x464D4520, 0x10000, 88 + len(body), len(records) + 2,
        handles, 0, 0, 0, 0,
        1000, 1000, 100, 100)  # 1000 x 1000 pixels on 100 x 100 millimetres
    return record(EMR_HEADER, header) + body


def vertex(x, y, rgb):
    r, g, b = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
    return struct.pack("<ii4H", x, y, r << 8, g << 8, b << 8, 0)


def gradient(mode, vertices, indices):
    body = struct.pack("<4i", 0, 0, 100, 60)
    body += struct.pack("<III", len(vertices), len(indices) // (3 if mode == 2 else 2), mode)
    body += b"".join(vertex(*v) for v in vertices)
    body += struct.pack("<%dI" % len(indices), *indices)
    return record(EMR_GRADIENTFILL, body)


def font(index, height, face):
    lf = struct.pack("<5i8B", height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
    name = face.encode("utf-16-le")
    lf += name + b"\0" * (64 - len(name))
    return record(EMR_EXTCREATEFONTINDIRECTW, struct.pack("<I", index) + lf)


def poly_text(wide, strings):
    """strings: (x, y, text) each; no advances (the font's own)."""
    count = len(strings)
    fixed = 8 + 16 + 4 + 8 + 4 + 40 * count
    texts, offsets, at = [], [], fixed
    for _, _, text in strings:
        data = text.encode("utf-16-le" if wide else "cp1252")
        data += b"\0" * (-len(data) % 4)
        offsets.append(at)
        texts.append(data)
        at += len(data)
    body = struct.pack("<4i", 0, 0, 100, 60) + struct.pack("<Iff", 1, 1.0, 1.0)
    body += struct.pack("<I", count)
    for (x, y, text), offset in zip(strings, offsets):
        body += struct.pack("<iiIII4iI", x, y, len(text), offset, 0, 0, 0, -1, -1, 0)
    body += b"".join(texts)
    return record(EMR_POLYTEXTOUTW if wide else EMR_POLYTEXTOUTA, body)


def dib(width, height, rows, bits_per_pixel, colours=()):
    """A bottom-up DIB: BITMAPINFOHEADER, colour table, rows given top first
    as lists of 0xRRGGBB (24 bits) or of indices (1 bit)."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits_per_pixel, 0, 0, 0, 0,
                         len(colours), 0)
    header += b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in colours)
    bits = b""
    for row in reversed(rows):
        if bits_per_pixel == 24:
            data = b"".join(struct.pack("<BBB", p & 0xFF, (p >> 8) & 0xFF, p >> 16) for p in row)
        else:
            data = bytes(sum(row[i + k] << (7 - k) for k in range(8) if i + k < len(row))
                         for i in range(0, len(row), 8))
        bits += data + b"\0" * (-len(data) % 4)
    return header, bits


def pattern_brush(kind, index, header, bits):
    fixed = 32
    body = struct.pack("<IIIIII", index, 0, fixed, len(header), fixed + len(header), len(bits))
    return record(kind, body + header + bits)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    null_pen = record(EMR_SELECTOBJECT, struct.pack("<I", NULL_PEN))
    # Red to blue from left to right above, green to yellow from top to
    # bottom below.
    write("gradient_rect.emf", emf([
        gradient(0, [(10, 5, 0xFF0000), (90, 25, 0x0000FF)], [0, 1]),
        gradient(1, [(10, 30, 0x00FF00), (90, 55, 0xFFFF00)], [0, 1]),
    ]))
    # Red, green and blue corners.
    write("gradient_triangle.emf", emf([
        gradient(2, [(10, 55, 0xFF0000), (90, 55, 0x00FF00), (50, 5, 0x0000FF)], [0, 1, 2]),
    ]))
    # Two strings in one record each, wide and narrow.
    write("polytextout.emf", emf([
        font(1, -20, "Arial"),
        record(EMR_SELECTOBJECT, struct.pack("<I", 1)),
        poly_text(True, [(5, 5, "Ab"), (55, 5, "Cd")]),
        poly_text(False, [(5, 32, "Ef"), (55, 32, "Gh")]),
    ]))
    # A line from (5, 50) to the arc's start at (80, 50), then half a
    # circle of radius 30 over the top to (20, 50).
    write("anglearc.emf", emf([
        record(EMR_CREATEPEN, struct.pack("<IIiiI", 1, 0, 3, 0, 0x000000)),
        record(EMR_SELECTOBJECT, struct.pack("<I", 1)),
        record(EMR_MOVETOEX, struct.pack("<ii", 5, 50)),
        record(EMR_ANGLEARC, struct.pack("<iiIff", 50, 50, 30, 0.0, 180.0)),
    ]))
    # A 2 x 2 colour pattern on the left, an 8 x 8 monochrome checker in the
    # text and background colours on the right.
    colour_header, colour_bits = dib(2, 2, [[0xFF0000, 0x00FF00], [0x0000FF, 0xFFFF00]], 24)
    checker = [[(x + y) % 2 for x in range(8)] for y in range(8)]
    mono_header, mono_bits = dib(8, 8, checker, 1, (0x000000, 0xFFFFFF))
    write("pattern_brush.emf", emf([
        null_pen,
        pattern_brush(EMR_CREATEDIBPATTERNBRUSHPT, 1, colour_header, colour_bits),
        record(EMR_SELECTOBJECT, struct.pack("<I", 1)),
        record(EMR_RECTANGLE, struct.pack("<4i", 0, 0, 51, 61)),
        record(EMR_SETTEXTCOLOR, struct.pack("<I", 0x0000C0)),  # COLORREF: red
        record(EMR_SETBKCOLOR, struct.pack("<I", 0xC0C000)),  # COLORREF: teal
        pattern_brush(EMR_CREATEMONOBRUSH, 2, mono_header, mono_bits),
        record(EMR_SELECTOBJECT, struct.pack("<I", 2)),
        record(EMR_RECTANGLE, struct.pack("<4i", 50, 0, 101, 61)),
    ]))
    # The same colour pattern in a placeable Windows metafile of 96 units an
    # inch, 40 x 40 units.
    packed = colour_header + colour_bits
    records = [
        struct.pack("<IHHH", 3 + 2 + len(packed) // 2, 0x0142, 5, 0) + packed,  # DIBCREATEPATTERNBRUSH
        struct.pack("<IHH", 4, 0x012D, 0),  # SELECTOBJECT 0
        struct.pack("<IHHHHH", 7, 0x041B, 41, 41, 0, 0),  # RECTANGLE bottom, right, top, left
    ]
    body = b"".join(records) + struct.pack("<IH", 3, 0)
    placeable = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, 0, 0, 40, 40, 96, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack_from("<H", placeable, i)[0]
    placeable += struct.pack("<H", checksum)
    largest = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 1, largest, 0)
    write("pattern_brush.wmf", placeable + header + body)


if __name__ == "__main__":
    main()
