#!/usr/bin/env python3
"""Packs PNG pictures into a Windows icon (.ico) as they are: an icon may hold PNG images whole.

    make_ico.py OUT.ico IN.png...   (each a square of at most 256 pixels)
"""
import struct
import sys


def png_size(data: bytes) -> tuple[int, int]:
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    pictures = []
    for path in sys.argv[2:]:
        with open(path, "rb") as file:
            data = file.read()
        width, height = png_size(data)
        if width != height or width > 256:
            print(f"{path}: {width}x{height} is not a square of at most 256 pixels", file=sys.stderr)
            return 1
        pictures.append((width, data))
    pictures.sort(key=lambda picture: picture[0])
    header = struct.pack("<HHH", 0, 1, len(pictures))
    entries = b""
    offset = len(header) + 16 * len(pictures)
    for width, data in pictures:
        # 256 is written as 0; 32 bits per pixel, one plane.
        side = width % 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(header + entries + b"".join(data for _, data in pictures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
