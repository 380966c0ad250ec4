#!/usr/bin/env python3
"""Builds platform/machine/font_data.cpp: the 8x8, 8x14 and 8x16 screen fonts in code page 437 order.

The glyphs come from the public-domain VGA console fonts of Debian's console-setup-linux package
(Lat15-VGA8/14/16.psf.gz). Each code 0..255 is looked up through the font's unicode table; the few
characters a font lacks are taken from its sibling of the other tall height or drawn below by hand
(platform/machine/fonts.md lists which). Standard library only, so anyone can regenerate the file:

    python3 tools/extract_fonts.py [--fonts DIR] [--output FILE] [--sheet PNG]

--sheet writes a picture of all three fonts for checking the result by eye.
"""

import argparse
import gzip
import struct
import sys
import zlib
from pathlib import Path

HEIGHTS = (8, 14, 16)

# Codes 1..31 and 127 are the PC's graphic symbols, not control characters.
CP437_LOW = {
    0: 0x0000, 1: 0x263A, 2: 0x263B, 3: 0x2665, 4: 0x2666, 5: 0x2663, 6: 0x2660, 7: 0x2022,
    8: 0x25D8, 9: 0x25CB, 10: 0x25D9, 11: 0x2642, 12: 0x2640, 13: 0x266A, 14: 0x266B,
    15: 0x263C, 16: 0x25BA, 17: 0x25C4, 18: 0x2195, 19: 0x203C, 20: 0x00B6, 21: 0x00A7,
    22: 0x25AC, 23: 0x21A8, 24: 0x2191, 25: 0x2193, 26: 0x2192, 27: 0x2190, 28: 0x221F,
    29: 0x2194, 30: 0x25B2, 31: 0x25BC, 127: 0x2302,
}


def cp437_to_unicode(code):
    if code in CP437_LOW:
        return CP437_LOW[code]
    return ord(bytes([code]).decode("cp437"))


# ---------------------------------------------------------------------------------------------
# Hand-drawn glyphs. Each is (first row, rows); rows above and below are blank. '#' is a lit
# pixel. Tall designs have 16 rows; the 14-row font takes them without their first and last row,
# which puts their baseline on the 14-row font's baseline.

TALL = {
    3: (4, [".##.##..", "#######.", "#######.", "#######.", "#######.", ".#####..",
            "..###...", "...#...."]),
    5: (3, ["...##...", "..####..", "..####..", "##.##.##", "########", "########",
            "##.##.##", "...##...", "..####.."]),
    6: (3, ["...##...", "..####..", ".######.", "########", "########", ".######.",
            "...##...", "...##...", "..####.."]),
    8: (0, ["########"] * 6 + ["###..###", "##....##", "##....##", "###..###"] + ["########"] * 6),
    9: (5, ["..####..", ".##..##.", ".#....#.", ".#....#.", ".##..##.", "..####.."]),
    11: (2, ["....####", "......##", ".....#.#", "....#..#", "..####..", ".##..##.", "##....##",
             "##....##", "##....##", ".##..##.", "..####.."]),
    12: (2, ["..####..", ".##..##.", "##....##", "##....##", "##....##", ".##..##.", "..####..",
             "...##...", ".######.", "...##...", "...##..."]),
    13: (2, ["...####.", "...##.##", "...##..#", "...##...", "...##...", "...##...", "...##...",
             ".####...", "#####...", ".###...."]),
    14: (2, ["..######", "..######", "..##..##", "..##..##", "..##..##", "..##..##", "..##.###",
             ".#######", "####.##.", ".##....."]),
    15: (3, ["...#....", "#..#..#.", ".#.#.#..", "..###...", "###.###.", "..###...", ".#.#.#..",
             "#..#..#.", "...#...."]),
    16: (2, ["#.......", "##......", "###.....", "####....", "#####...", "#######.", "#####...",
             "####....", "###.....", "##......", "#......."]),
    18: (2, ["...##...", "..####..", ".######.", "...##...", "...##...", "...##...", "...##...",
             ".######.", "..####..", "...##..."]),
    22: (8, ["#######.", "#######.", "#######."]),
    169: (7, ["#######.", "##......", "##......", "##......"]),
    224: (5, [".###.##.", "##.###..", "##..##..", "##..##..", "##.###..", ".###.##."]),
    226: (2, ["#######.", "##...##."] + ["##......"] * 8),
    228: (2, ["#######.", "##...##.", ".##.....", "..##....", "...##...", "..##....", ".##.....",
              "##......", "##...##.", "#######."]),
    229: (5, [".######.", "##.##...", "##..##..", "##..##..", "##..##..", ".####..."]),
    231: (5, [".######.", "#..##...", "...##...", "...##...", "...##...", "...###.."]),
    232: (2, [".######.", "...##...", "..####..", ".##..##.", ".##..##.", ".##..##.", ".##..##.",
              "..####..", "...##...", ".######."]),
    233: (2, ["..###...", ".##.##..", "##...##.", "##...##.", "#######.", "##...##.", "##...##.",
              "##...##.", ".##.##..", "..###..."]),
    234: (2, ["..###...", ".##.##..", "##...##.", "##...##.", "##...##.", ".##.##..", ".##.##..",
              ".##.##..", ".##.##..", "###.###."]),
    235: (2, ["...####.", "..##....", "...##...", "....##..", "..#####.", ".##..##.", ".##..##.",
              ".##..##.", ".##..##.", "..####.."]),
    237: (3, ["......##", ".....##.", ".######.", "##.##.##", "##.##.##", "##.##.##", ".######.",
              ".##.....", "##......"]),
    238: (4, ["...####.", "..##....", ".##.....", ".#####..", ".##.....", ".##.....", "..##....",
              "...####."]),
    239: (4, ["..####..", ".##..##.", "##....##", "##....##", "##....##", "##....##", "##....##",
              "##....##"]),
}

SHORT = {
    1: (0, [".######.", "#......#", "#.#..#.#", "#......#", "#.####.#", "#..##..#", "#......#",
            ".######."]),
    2: (0, [".######.", "########", "##.##.##", "########", "##....##", "###..###", "########",
            ".######."]),
    3: (0, [".##.##..", "#######.", "#######.", "#######.", ".#####..", "..###...", "...#...."]),
    5: (0, ["...##...", "..####..", "##.##.##", "########", "##.##.##", "...##...", "..####.."]),
    6: (0, ["...##...", "..####..", ".######.", "########", ".######.", "...##...", "..####.."]),
    8: (0, ["########", "########", "###..###", "##....##", "##....##", "###..###", "########",
            "########"]),
    9: (1, ["..####..", ".##..##.", ".#....#.", ".#....#.", ".##..##.", "..####.."]),
    11: (0, ["....####", ".....###", "..####.#", ".##..##.", ".##..##.", ".##..##.", "..####.."]),
    12: (0, ["..####..", ".##..##.", ".##..##.", "..####..", "...##...", ".######.", "...##..."]),
    13: (0, ["...####.", "...##.##", "...##...", "...##...", ".####...", "#####...", ".###...."]),
    14: (0, [".#######", ".##...##", ".#######", ".##...##", ".##..###", "###..##.", "##......"]),
    15: (0, ["...#....", "#..#..#.", ".#####..", "###.###.", ".#####..", "#..#..#.", "...#...."]),
    16: (0, ["#.......", "###.....", "#####...", "#######.", "#####...", "###.....", "#......."]),
    18: (0, ["...##...", "..####..", ".######.", "...##...", ".######.", "..####..", "...##..."]),
    22: (4, ["#######.", "#######."]),
    158: (0, ["###.....", "#..#....", "#..#.#..", "###.###.", "#....#..", "#....#.#", "#.....#."]),
    169: (3, ["#######.", "##......", "##......"]),
    224: (2, [".###.##.", "##.###..", "##..##..", "##.###..", ".###.##."]),
    226: (0, ["#######.", "##...##.", "##......", "##......", "##......", "##......", "##......"]),
    228: (0, ["#######.", "##...##.", ".##.....", "..##....", ".##.....", "##...##.", "#######."]),
    229: (2, [".######.", "##.##...", "##.##...", "##.##...", ".###...."]),
    231: (1, [".######.", "#..##...", "...##...", "...##...", "...##...", "...###.."]),
    232: (0, [".######.", "...##...", "..####..", ".##..##.", ".##..##.", "..####..", "...##...",
             ".######."]),
    233: (0, ["..###...", ".##.##..", "##...##.", "#######.", "##...##.", ".##.##..", "..###..."]),
    227: (1, ["#######.", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##.."]),
    234: (0, ["..###...", ".##.##..", "##...##.", "##...##.", ".##.##..", ".##.##..", "###.###."]),
    235: (0, ["...###..", "..##....", "...##...", "..#####.", ".##..##.", ".##..##.", "..####.."]),
    236: (2, [".###.##.", "##.##.##", "##.##.##", ".##.###."]),
    237: (0, ["......##", ".....##.", ".######.", "##.##.##", "##.##.##", ".######.", ".##.....",
             "##......"]),
    238: (0, ["...###..", "..##....", ".##.....", ".#####..", ".##.....", "..##....", "...###.."]),
    239: (1, [".####...", "##..##..", "##..##..", "##..##..", "##..##..", "##..##.."]),
    240: (1, ["#######.", "........", "#######.", "........", "#######."]),
}

# The inverse symbols are the plain ones with every pixel flipped; the left-pointing triangle is
# the right-pointing one mirrored within the seven pixels a glyph uses (the eighth stays free).
INVERTED = {10: 9}
MIRRORED = {17: 16}
# Always drawn here, even where a font has them: the up-and-down arrow the game's key help shows
# must look the same in every height.
ALWAYS_DRAWN = {18}
# Glyphs whose bitmap in the font shows another character than its unicode table claims (the
# Latin-9 fonts kept older shapes in these slots); they are treated as missing.
FONT_FAULTS = {8: {227, 234}, 14: {171, 172, 252}, 16: {254}}


def design_rows(design, height):
    first, rows = design
    if first + len(rows) > 16 or any(len(r) != 8 or set(r) - {"#", "."} for r in rows):
        raise ValueError(f"bad design {design}")
    full = ["........"] * first + rows + ["........"] * (16 - first - len(rows))
    if height == 16:
        picked = full
    elif height == 14:
        picked = full[1:15]
    else:
        picked = full[:8]
        if any("#" in r for r in full[8:]):
            raise ValueError(f"short design too tall {design}")
    return bytes(int(r.replace("#", "1").replace(".", "0"), 2) for r in picked)


def block_glyph(code, height, font):
    """Block elements and the dark shade follow from the cell size, so they need no drawing."""
    half = height // 2
    if code == 220:
        return bytes([0] * half + [0xFF] * (height - half))
    if code == 223:
        return bytes([0xFF] * half + [0] * (height - half))
    if code == 221:
        return bytes([0xF0] * height)
    if code == 222:
        return bytes([0x0F] * height)
    if code == 178:
        # The dark shade is the light shade's negative, so the two read as one family.
        return bytes(0xFF ^ b for b in font[176])
    return None


# ---------------------------------------------------------------------------------------------
# PSF1 reading.

def read_psf1(path):
    data = gzip.open(path).read()
    if data[0:2] != b"\x36\x04":
        raise ValueError(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    count = 512 if mode & 0x01 else 256
    if not mode & 0x02:
        raise ValueError(f"{path}: font has no unicode table")
    glyphs = [data[4 + i * height: 4 + (i + 1) * height] for i in range(count)]
    table = data[4 + count * height:]
    by_char = {}
    glyph, pos, in_sequence = 0, 0, False
    while pos + 1 < len(table) and glyph < count:
        (value,) = struct.unpack_from("<H", table, pos)
        pos += 2
        if value == 0xFFFF:
            glyph += 1
            in_sequence = False
        elif value == 0xFFFE:
            in_sequence = True  # combining sequences name no single character
        elif not in_sequence:
            by_char.setdefault(value, glyph)
    return height, glyphs, by_char


def pad_rows(glyph, height):
    """Moves a glyph between the 14- and 16-row fonts, keeping the baseline in place."""
    if len(glyph) == height:
        return glyph
    if len(glyph) == 16 and height == 14:
        return glyph[1:15]
    if len(glyph) == 14 and height == 16:
        return b"\x00" + glyph + b"\x00"
    raise ValueError("no such move")


def build_fonts(font_dir):
    fonts = {h: read_psf1(font_dir / f"Lat15-VGA{h}.psf.gz") for h in HEIGHTS}
    result, origins = {}, {h: {} for h in HEIGHTS}
    for h in HEIGHTS:
        _, glyphs, by_char = fonts[h]
        sibling = {14: 16, 16: 14}.get(h)
        table = []
        for code in range(256):
            char = cp437_to_unicode(code)
            designs = TALL if h != 8 else SHORT
            if code in ALWAYS_DRAWN:
                table.append(design_rows(designs[code], h))
                origins[h][code] = "drawn"
            elif code == 0:
                table.append(bytes(h))
            elif char in by_char and code not in FONT_FAULTS[h]:
                table.append(glyphs[by_char[char]])
            elif sibling and char in fonts[sibling][2] and code not in FONT_FAULTS[sibling]:
                _, sib_glyphs, sib_map = fonts[sibling]
                table.append(pad_rows(sib_glyphs[sib_map[char]], h))
                origins[h][code] = f"from the {sibling}-row font"
            else:
                table.append(None)
                origins[h][code] = "drawn"
        for code in range(256):
            if table[code] is not None:
                continue
            made = block_glyph(code, h, table)
            if made is None and code in INVERTED:
                made = bytes(0xFF ^ b for b in design_rows(designs[INVERTED[code]], h))
            if made is None and code in MIRRORED:
                made = bytes(int(f"{b >> 1:07b}"[::-1], 2) << 1 for b in design_rows(designs[MIRRORED[code]], h))
            if made is None and code in designs:
                made = design_rows(designs[code], h)
            if made is None:
                raise SystemExit(f"{h}-row font lacks code {code} (U+{cp437_to_unicode(code):04X}) "
                                 "and no glyph is drawn for it")
            table[code] = made
        result[h] = table
    return result, origins


# ---------------------------------------------------------------------------------------------
# Output.

def write_cpp(path, fonts):
    out = [
        "// The 8x8, 8x14 and 8x16 screen fonts in code page 437 order, one byte a glyph row, the",
        "// leftmost pixel in the high bit. Generated by tools/extract_fonts.py; do not edit by hand.",
        "// Glyphs from the VGA console fonts Lat15-VGA8/14/16 of Debian's console-setup-linux package,",
        "// which are in the public domain; the few they lack were drawn for this program (see",
        "// platform/machine/fonts.md) and are public domain as well.",
        '#include "font_data.h"',
        "",
        "namespace pwisp::font_data {",
    ]
    for h in HEIGHTS:
        out.append("")
        out.append(f"const std::array<std::uint8_t, 256 * {h}> kGlyphs{h}{{{{")
        for code, glyph in enumerate(fonts[h]):
            assert len(glyph) == h
            text = ", ".join(f"0x{b:02X}" for b in glyph)
            out.append(f"    {text}, // {code}")
        out.append("}};")
    out.append("")
    out.append("} // namespace pwisp::font_data")
    path.write_text("\n".join(out) + "\n")


def write_sheet(path, fonts):
    """Three blocks of 16 x 16 glyphs side by side, one pixel gaps, black on white, as a PNG."""
    cell_w = 10
    width = 3 * 16 * cell_w + 20
    height = 16 * 18 + 2
    pixels = [[255] * width for _ in range(height)]
    for block, h in enumerate(HEIGHTS):
        for code, glyph in enumerate(fonts[h]):
            ox = block * (16 * cell_w + 10) + (code % 16) * cell_w + 1
            oy = (code // 16) * 18 + 1
            for y, bits in enumerate(glyph):
                for x in range(8):
                    if bits & (0x80 >> x):
                        pixels[oy + y][ox + x] = 0
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    path.write_bytes(png)


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", type=Path, default=Path("/usr/share/consolefonts"))
    parser.add_argument("--output", type=Path, default=root / "platform" / "machine" / "font_data.cpp")
    parser.add_argument("--sheet", type=Path)
    parser.add_argument("--list-drawn", action="store_true", help="print where each filled-in glyph came from")
    args = parser.parse_args()
    fonts, origins = build_fonts(args.fonts)
    write_cpp(args.output, fonts)
    if args.sheet:
        write_sheet(args.sheet, fonts)
    if args.list_drawn:
        for h in HEIGHTS:
            for how in ("drawn", "from the 14-row font", "from the 16-row font"):
                codes = [c for c, o in origins[h].items() if o == how]
                if codes:
                    print(f"{h} rows, {how}: {', '.join(map(str, codes))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
