#!/usr/bin/env python3
"""Reads screenshots that xwd wrote (24-bit colour, 24 or 32 bits a pixel).

  screenshot.py png SHOT.xwd OUT.png
      writes the screenshot as a PNG
  screenshot.py check SHOT.xwd SCALE LEFT TOP
      checks that the screenshot holds the show's 320x200 picture with its
      top left corner at (LEFT, TOP), every pixel a SCALE x SCALE square of one
      colour, the rest black, and more than one colour in the picture;
      prints what differs and exits with 1 if anything does
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 320, 200


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolours = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: {bits_per_pixel} bits a pixel")
    size = bits_per_pixel // 8
    start = header_size + 12 * ncolours
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + size * width]
        rows.append([int.from_bytes(line[i:i + size], order) & 0xFFFFFF for i in range(0, size * width, size)])
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + b"".join(struct.pack(">I", v)[1:] for v in row) for row in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def check(width, height, rows, scale, left, top):
    problems = []
    right, bottom = left + WIDTH * scale, top + HEIGHT * scale
    if right > width or bottom > height:
        return [f"a {WIDTH * scale}x{HEIGHT * scale} picture at ({left}, {top}) does not fit {width}x{height}"]
    outside = sum(1 for y in range(height) for x in range(width)
                  if rows[y][x] != 0 and not (left <= x < right and top <= y < bottom))
    if outside:
        problems.append(f"{outside} pixels around the picture are not black")
    mixed = 0
    colours = set()
    for by in range(HEIGHT):
        for bx in range(WIDTH):
            y0, x0 = top + by * scale, left + bx * scale
            colour = rows[y0][x0]
            colours.add(colour)
            if any(rows[y][x] != colour for y in range(y0, y0 + scale) for x in range(x0, x0 + scale)):
                mixed += 1
    if mixed:
        problems.append(f"{mixed} of the picture's pixels are not squares of one colour")
    if len(colours) < 2:
        problems.append("the picture is of one colour")
    return problems


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "png":
        write_png(sys.argv[3], *read_xwd(sys.argv[2]))
    elif len(sys.argv) == 6 and sys.argv[1] == "check":
        problems = check(*read_xwd(sys.argv[2]), *map(int, sys.argv[3:]))
        for p in problems:
            print(p)
        sys.exit(1 if problems else 0)
    else:
        raise SystemExit(__doc__)


main()
