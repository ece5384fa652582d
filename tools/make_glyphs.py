#!/usr/bin/env python3
"""Writes the 3D text glyph files data/files/033.rwx .. 127.rwx.

Every printable ASCII character gets one model script named after its three-digit decimal code ("065.rwx" for
A). The text manager scans these files line by line, so their layout is fixed:

    # x offset = W          advance width of the glyph, in em
    ModelBegin
    ClumpBegin
    Vertex x y z            one corner, em units, z = 0
    Polygon 4 a b c d       one rectangle of lit pixels, 1-based corner numbers, counter-clockwise seen from +z
    ClumpEnd
    ModelEnd

Words are separated by single blanks, and lines carry nothing after their last number: the text manager reads one
number after every blank. No other line may contain the words "Vertex", "Polygon" or "x offset".

Geometry: one em is the 13-pixel cell of the font, so one pixel is 1/13. The baseline is y = 0; the cell runs
from -2/13 (descenders) to 11/13. Each glyph is shifted so that its leftmost lit column starts at x = 0, and its
advance is its ink width plus one pixel of gap, which spaces the fixed-width bitmaps proportionally (a blank
advances 0.25 em in the text code, a little over three pixels). Lit pixels are merged into rectangles: runs
along a row first, then identical runs of consecutive rows.

The bitmaps are the ASCII part (33-126) of the X11 "misc-fixed" 6x13 font (-Misc-Fixed-Medium-R-SemiCondensed--
13-120-75-75-C-60-ISO8859-1), as shipped in Debian's xfonts-base (6x13-ISO8859-1.pcf.gz), whose copyright
notice reads "Public domain font.  Share and enjoy." They were converted to BDF once and copied here as hex rows,
one byte per row from the top of the cell, the leftmost pixel in the high bit. DEL (127) has no glyph in the
font; it is drawn as the outline of the font's default-character box.

Usage: tools/make_glyphs.py [output directory]   (default: the repository's data/files)
"""

import sys
from pathlib import Path

CELL_WIDTH = 6
CELL_HEIGHT = 13
ASCENT = 11  # pixel rows above the baseline; the remaining two hold descenders

# Character code -> 13 rows of the 6x13 cell, top row first.
BITMAPS = {
    33: "00 00 20 20 20 20 20 20 20 00 20 00 00",  # !
    34: "00 00 50 50 50 00 00 00 00 00 00 00 00",  # "
    35: "00 00 00 50 50 F8 50 F8 50 50 00 00 00",  # #
    36: "00 00 20 78 A0 A0 70 28 28 F0 20 00 00",  # $
    37: "00 00 48 A8 50 10 20 40 50 A8 90 00 00",  # %
    38: "00 00 00 40 A0 A0 40 A0 98 90 68 00 00",  # &
    39: "00 00 20 20 20 00 00 00 00 00 00 00 00",  # '
    40: "00 10 20 20 40 40 40 40 40 20 20 10 00",  # (
    41: "00 40 20 20 10 10 10 10 10 20 20 40 00",  # )
    42: "00 00 20 A8 70 A8 20 00 00 00 00 00 00",  # *
    43: "00 00 00 00 20 20 F8 20 20 00 00 00 00",  # +
    44: "00 00 00 00 00 00 00 00 00 30 20 40 00",  # ,
    45: "00 00 00 00 00 00 F8 00 00 00 00 00 00",  # -
    46: "00 00 00 00 00 00 00 00 00 20 70 20 00",  # .
    47: "00 00 08 08 10 10 20 40 40 80 80 00 00",  # /
    48: "00 00 20 50 88 88 88 88 88 50 20 00 00",  # 0
    49: "00 00 20 60 A0 20 20 20 20 20 F8 00 00",  # 1
    50: "00 00 70 88 88 08 10 20 40 80 F8 00 00",  # 2
    51: "00 00 F8 08 10 20 70 08 08 88 70 00 00",  # 3
    52: "00 00 10 10 30 50 50 90 F8 10 10 00 00",  # 4
    53: "00 00 F8 80 80 B0 C8 08 08 88 70 00 00",  # 5
    54: "00 00 70 88 80 80 F0 88 88 88 70 00 00",  # 6
    55: "00 00 F8 08 10 10 20 20 40 40 40 00 00",  # 7
    56: "00 00 70 88 88 88 70 88 88 88 70 00 00",  # 8
    57: "00 00 70 88 88 88 78 08 08 88 70 00 00",  # 9
    58: "00 00 00 00 20 70 20 00 00 20 70 20 00",  # :
    59: "00 00 00 00 20 70 20 00 00 30 20 40 00",  # ;
    60: "00 00 08 10 20 40 80 40 20 10 08 00 00",  # <
    61: "00 00 00 00 00 F8 00 00 F8 00 00 00 00",  # =
    62: "00 00 80 40 20 10 08 10 20 40 80 00 00",  # >
    63: "00 00 70 88 88 08 10 20 20 00 20 00 00",  # ?
    64: "00 00 70 88 88 98 A8 A8 B0 80 78 00 00",  # @
    65: "00 00 20 50 88 88 88 F8 88 88 88 00 00",  # A
    66: "00 00 F0 48 48 48 70 48 48 48 F0 00 00",  # B
    67: "00 00 70 88 80 80 80 80 80 88 70 00 00",  # C
    68: "00 00 F0 48 48 48 48 48 48 48 F0 00 00",  # D
    69: "00 00 F8 80 80 80 F0 80 80 80 F8 00 00",  # E
    70: "00 00 F8 80 80 80 F0 80 80 80 80 00 00",  # F
    71: "00 00 70 88 80 80 80 98 88 88 70 00 00",  # G
    72: "00 00 88 88 88 88 F8 88 88 88 88 00 00",  # H
    73: "00 00 70 20 20 20 20 20 20 20 70 00 00",  # I
    74: "00 00 38 10 10 10 10 10 10 90 60 00 00",  # J
    75: "00 00 88 88 90 A0 C0 A0 90 88 88 00 00",  # K
    76: "00 00 80 80 80 80 80 80 80 80 F8 00 00",  # L
    77: "00 00 88 88 D8 A8 A8 88 88 88 88 00 00",  # M
    78: "00 00 88 C8 C8 A8 A8 98 98 88 88 00 00",  # N
    79: "00 00 70 88 88 88 88 88 88 88 70 00 00",  # O
    80: "00 00 F0 88 88 88 F0 80 80 80 80 00 00",  # P
    81: "00 00 70 88 88 88 88 88 88 A8 70 08 00",  # Q
    82: "00 00 F0 88 88 88 F0 A0 90 88 88 00 00",  # R
    83: "00 00 70 88 80 80 70 08 08 88 70 00 00",  # S
    84: "00 00 F8 20 20 20 20 20 20 20 20 00 00",  # T
    85: "00 00 88 88 88 88 88 88 88 88 70 00 00",  # U
    86: "00 00 88 88 88 88 50 50 50 20 20 00 00",  # V
    87: "00 00 88 88 88 88 A8 A8 A8 A8 50 00 00",  # W
    88: "00 00 88 88 50 50 20 50 50 88 88 00 00",  # X
    89: "00 00 88 88 50 50 20 20 20 20 20 00 00",  # Y
    90: "00 00 F8 08 10 10 20 40 40 80 F8 00 00",  # Z
    91: "00 70 40 40 40 40 40 40 40 40 40 70 00",  # [
    92: "00 00 80 80 40 40 20 10 10 08 08 00 00",  # \
    93: "00 70 10 10 10 10 10 10 10 10 10 70 00",  # ]
    94: "00 00 20 50 88 00 00 00 00 00 00 00 00",  # ^
    95: "00 00 00 00 00 00 00 00 00 00 00 F8 00",  # _
    96: "00 20 10 00 00 00 00 00 00 00 00 00 00",  # `
    97: "00 00 00 00 00 70 08 78 88 98 68 00 00",  # a
    98: "00 00 80 80 80 F0 88 88 88 88 F0 00 00",  # b
    99: "00 00 00 00 00 70 88 80 80 88 70 00 00",  # c
    100: "00 00 08 08 08 78 88 88 88 88 78 00 00",  # d
    101: "00 00 00 00 00 70 88 F8 80 88 70 00 00",  # e
    102: "00 00 30 48 40 40 F0 40 40 40 40 00 00",  # f
    103: "00 00 00 00 00 70 88 88 88 78 08 88 70",  # g
    104: "00 00 80 80 80 B0 C8 88 88 88 88 00 00",  # h
    105: "00 00 00 20 00 60 20 20 20 20 70 00 00",  # i
    106: "00 00 00 10 00 30 10 10 10 10 90 90 60",  # j
    107: "00 00 80 80 80 90 A0 C0 A0 90 88 00 00",  # k
    108: "00 00 60 20 20 20 20 20 20 20 70 00 00",  # l
    109: "00 00 00 00 00 D0 A8 A8 A8 A8 88 00 00",  # m
    110: "00 00 00 00 00 B0 C8 88 88 88 88 00 00",  # n
    111: "00 00 00 00 00 70 88 88 88 88 70 00 00",  # o
    112: "00 00 00 00 00 F0 88 88 88 F0 80 80 80",  # p
    113: "00 00 00 00 00 78 88 88 88 78 08 08 08",  # q
    114: "00 00 00 00 00 B0 C8 80 80 80 80 00 00",  # r
    115: "00 00 00 00 00 70 88 60 10 88 70 00 00",  # s
    116: "00 00 00 40 40 F0 40 40 40 48 30 00 00",  # t
    117: "00 00 00 00 00 88 88 88 88 98 68 00 00",  # u
    118: "00 00 00 00 00 88 88 88 50 50 20 00 00",  # v
    119: "00 00 00 00 00 88 88 A8 A8 A8 50 00 00",  # w
    120: "00 00 00 00 00 88 50 20 20 50 88 00 00",  # x
    121: "00 00 00 00 00 88 88 88 98 68 08 88 70",  # y
    122: "00 00 00 00 00 F8 10 20 40 80 F8 00 00",  # z
    123: "00 18 20 20 20 20 C0 20 20 20 20 18 00",  # {
    124: "00 00 20 20 20 20 20 20 20 20 20 00 00",  # |
    125: "00 C0 20 20 20 20 18 20 20 20 20 C0 00",  # }
    126: "00 00 48 A8 90 00 00 00 00 00 00 00 00",  # ~
    127: "00 00 F8 88 88 88 88 88 88 88 F8 00 00",  # DEL: outline of the default-character box
}

PIXEL = 1.0 / CELL_HEIGHT


def rows_of(code):
    """The glyph as CELL_HEIGHT rows of CELL_WIDTH booleans, top row first."""
    rows = [int(byte, 16) for byte in BITMAPS[code].split()]
    assert len(rows) == CELL_HEIGHT, code
    return [[bool(row >> (7 - x) & 1) for x in range(CELL_WIDTH)] for row in rows]


def runs_of(row):
    """The lit runs of one row as half-open column ranges."""
    runs, start = [], None
    for x, lit in enumerate(row + [False]):
        if lit and start is None:
            start = x
        elif not lit and start is not None:
            runs.append((start, x))
            start = None
    return runs


def rectangles(rows):
    """Lit pixels as rectangles (x0, x1, top row, bottom row + 1): row runs, stacked while they repeat."""
    done, open_ = [], {}  # open_: run -> first row
    for r, row in enumerate(rows + [[False] * CELL_WIDTH]):
        runs = set(runs_of(row))
        for run in [run for run in open_ if run not in runs]:
            done.append((run[0], run[1], open_.pop(run), r))
        for run in runs:
            open_.setdefault(run, r)
    return sorted(done, key=lambda rect: (rect[2], rect[0]))


def number(value):
    """A coordinate with five decimals and no trailing zeros ("0.07692", "-0.15385", "0")."""
    text = f"{value:.5f}".rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def glyph_script(code):
    rows = rows_of(code)
    rects = rectangles(rows)
    left = min(rect[0] for rect in rects)
    right = max(rect[1] for rect in rects)

    vertices, index = [], {}

    def corner(x, row):
        key = (x - left, ASCENT - row)  # pixel units, y up from the baseline
        if key not in index:
            vertices.append(key)
            index[key] = len(vertices)
        return index[key]

    polygons = []
    for x0, x1, top, bottom in rects:
        # Counter-clockwise seen from +z: bottom left, bottom right, top right, top left.
        polygons.append((corner(x0, bottom), corner(x1, bottom), corner(x1, top), corner(x0, top)))

    name = "DEL" if code == 127 else chr(code)
    lines = [
        f"# Glyph {code:03d} ({name}) of the 3D text, written by tools/make_glyphs.py from the 6x13 fixed font",
        f"# x offset = {number((right - left + 1) * PIXEL)}",
        "ModelBegin",
        "ClumpBegin",
    ]
    lines += [f"Vertex {number(x * PIXEL)} {number(y * PIXEL)} 0" for x, y in vertices]
    lines += ["Polygon 4 " + " ".join(str(n) for n in polygon) for polygon in polygons]
    lines += ["ClumpEnd", "ModelEnd"]
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) > 2:
        sys.exit(f"usage: {argv[0]} [output directory]")
    out = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parent.parent / "data" / "files"
    out.mkdir(parents=True, exist_ok=True)
    for code in range(33, 128):
        (out / f"{code:03d}.rwx").write_text(glyph_script(code), encoding="ascii", newline="\n")
    print(f"wrote {127 - 33 + 1} glyph files to {out}")


if __name__ == "__main__":
    main(sys.argv)
