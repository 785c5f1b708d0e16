#!/usr/bin/python3
"""Writes src/presentation/chart_font_glyphs.cpp: the glyphs of the 6 x 13 bitmap font that
charts write their texts in, for printable ASCII and the few other characters a chart's labels
use (minus, multiplication sign, comparisons, Greek capital delta, superscript digits, ...).

The source is the X11 misc-fixed font 6x13 (ISO 10646 encoding) of Debian's xfonts-base
package, /usr/share/fonts/X11/misc/6x13.pcf.gz; its licence (font-misc-misc/COPYING, quoted in
/usr/share/doc/xfonts-base/copyright) reads: "Public domain font.  Share and enjoy."

The script reads the PCF file itself (metrics, bitmaps and encodings tables), so that it needs
nothing but Python 3. Run from the repository's root, with xfonts-base installed:
    /usr/bin/python3 scripts/chart_font.py
"""

import gzip
import struct
import sys

FONT = "/usr/share/fonts/X11/misc/6x13.pcf.gz"
OUTPUT = "src/presentation/chart_font_glyphs.cpp"

CELL_WIDTH = 6
CELL_HEIGHT = 13

# The characters beyond printable ASCII that a chart may write.
EXTRA = [
    0x00B0,  # degree sign
    0x00B1,  # plus-minus sign
    0x00B2,  # superscript two
    0x00B3,  # superscript three
    0x00B5,  # micro sign
    0x00B7,  # middle dot
    0x00B9,  # superscript one
    0x00D7,  # multiplication sign
    0x0394,  # Greek capital delta
    0x03B1,  # Greek small alpha
    0x03B4,  # Greek small delta
    0x03BB,  # Greek small lambda
    0x03BC,  # Greek small mu
    0x03C3,  # Greek small sigma
    0x2013,  # en dash
    0x2014,  # em dash
    0x2026,  # horizontal ellipsis
    0x2070,  # superscript zero
    0x2074,  # superscript four
    0x2075,
    0x2076,
    0x2077,
    0x2078,
    0x2079,  # superscript nine
    0x207A,  # superscript plus
    0x207B,  # superscript minus
    0x2212,  # minus sign
    0x221E,  # infinity
    0x2248,  # almost equal to
    0x2260,  # not equal to
    0x2264,  # less-than or equal to
    0x2265,  # greater-than or equal to
    0xFFFD,  # replacement character, for every character the font lacks
]

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_BYTE_MASK = 1 << 2
PCF_BIT_MASK = 1 << 3
PCF_COMPRESSED_METRICS = 0x100


class Table:
    def __init__(self, data, offset):
        (self.format,) = struct.unpack_from("<i", data, offset)
        self.data = data
        self.at = offset + 4
        self.order = ">" if self.format & PCF_BYTE_MASK else "<"

    def read(self, kind, count=1):
        values = struct.unpack_from(self.order + kind * count, self.data, self.at)
        self.at += struct.calcsize(self.order + kind * count)
        return values if count > 1 else values[0]


def tables_of(data):
    if data[:4] != b"\x01fcp":
        sys.exit("not a PCF file: " + FONT)
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        tables[kind] = Table(data, offset)
    return tables


def read_metrics(table):
    metrics = []
    if table.format & PCF_COMPRESSED_METRICS:
        for _ in range(table.read("H")):
            left, right, width, ascent, descent = (b - 0x80 for b in table.read("B", 5))
            metrics.append((left, right, width, ascent, descent))
    else:
        for _ in range(table.read("i")):
            left, right, width, ascent, descent, _ = table.read("h", 6)
            metrics.append((left, right, width, ascent, descent))
    return metrics


def read_bitmaps(table, metrics):
    if (table.format >> 4) & 3 != 0:
        sys.exit("scan units other than bytes are not read")
    pad = 1 << (table.format & 3)
    msb_first = bool(table.format & PCF_BIT_MASK)
    count = table.read("i")
    offsets = table.read("i", count)
    table.read("i", 4)  # the data's size for each of the four paddings
    start = table.at
    bitmaps = []
    for index, (left, right, _, ascent, descent) in enumerate(metrics):
        width = right - left
        stride = (width + 7) // 8
        stride = (stride + pad - 1) // pad * pad
        rows = []
        for row in range(ascent + descent):
            line = table.data[start + offsets[index] + row * stride:][:stride]
            bits = []
            for column in range(width):
                byte = line[column // 8]
                bit = 7 - column % 8 if msb_first else column % 8
                bits.append((byte >> bit) & 1)
            rows.append(bits)
        bitmaps.append(rows)
    return bitmaps


def read_encodings(table):
    first_byte2, last_byte2, first_byte1, last_byte1, _ = table.read("h", 5)
    per_row = last_byte2 - first_byte2 + 1
    count = per_row * (last_byte1 - first_byte1 + 1)
    indices = table.read("H", count) if count > 1 else (table.read("H"),)
    glyph_of = {}
    for i, index in enumerate(indices):
        if index != 0xFFFF:
            code = (first_byte1 + i // per_row) * 256 + first_byte2 + i % per_row
            glyph_of[code] = index
    return glyph_of


def font_ascent(table):
    table.read("B", 8)
    return table.read("i")


def cell_rows(glyph, metric, ascent):
    left, _, width, glyph_ascent, _ = metric
    if width != CELL_WIDTH:
        sys.exit("a glyph of width %d in a font of width %d" % (width, CELL_WIDTH))
    rows = [0] * CELL_HEIGHT
    for r, bits in enumerate(glyph):
        y = ascent - glyph_ascent + r
        for c, bit in enumerate(bits):
            x = left + c
            if bit and 0 <= y < CELL_HEIGHT and 0 <= x < CELL_WIDTH:
                rows[y] |= 0x80 >> x
    return rows


def main():
    try:
        with gzip.open(FONT, "rb") as file:
            data = file.read()
    except FileNotFoundError:
        sys.exit("no %s: install Debian's xfonts-base (apt-get install xfonts-base)" % FONT)
    tables = tables_of(data)
    metrics = read_metrics(tables[PCF_METRICS])
    bitmaps = read_bitmaps(tables[PCF_BITMAPS], metrics)
    glyph_of = read_encodings(tables[PCF_BDF_ENCODINGS])
    ascent = font_ascent(tables[PCF_BDF_ACCELERATORS])

    lines = []
    for code in list(range(0x20, 0x7F)) + EXTRA:
        if code not in glyph_of:
            sys.exit("the font has no glyph U+%04X" % code)
        index = glyph_of[code]
        rows = cell_rows(bitmaps[index], metrics[index], ascent)
        text = ", ".join("0x%02X" % row for row in rows)
        names = {0x20: "space", 0x5C: "backslash"}
        lines.append("    // %s\n    {0x%04X, {%s}}," % (names.get(code, chr(code)), code, text))

    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write("// Generated by scripts/chart_font.py from the X11 misc-fixed font 6x13, a public\n")
        out.write("// domain font; do not edit by hand.\n\n")
        out.write('#include <array>\n\n#include "presentation/chart_font.h"\n\n')
        out.write("namespace lumora {\n\n")
        out.write("namespace {\n\n")
        out.write("// Each glyph: its code point, then its 13 rows from the top, the leftmost of the 6\n")
        out.write("// columns in the highest bit. Sorted by code point.\n")
        out.write("constexpr std::array<chart_glyph, %d> glyphs{{\n" % len(lines))
        out.write("\n".join(lines))
        out.write("\n}};\n\n}  // namespace\n\n")
        out.write("std::span<const chart_glyph> chart_font_table() {\n    return glyphs;\n}\n\n")
        out.write("}  // namespace lumora\n")
    print("wrote %s: %d glyphs, ascent %d" % (OUTPUT, len(lines), ascent))


if __name__ == "__main__":
    main()
