#!/usr/bin/env python3
"""Pictures for scripts/check-package.sh, with the standard library only (the fresh
root and CI need nothing more):

  picture-check.py lit PNG...          prints how many of the PNG frames are lit
  picture-check.py xwd2png XWD PNG     converts an Xvfb screen dump (-fbdir) to PNG and
                                       prints the share of pixels that are not black
  picture-check.py loud WAV            prints the loudest sample of a 16-bit WAV

A frame counts as lit when more than a tenth of its pixels are brighter than 24/255.
"""
import struct
import sys
import wave
import zlib


def read_png(path):
    """(width, height, channels, rows of bytes) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: not an 8-bit RGB(A) PNG")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, channels, rows


def lit_share(width, height, channels, rows):
    lit = 0
    for row in rows:
        for x in range(0, width * channels, channels):
            if max(row[x], row[x + 1], row[x + 2]) > 24:
                lit += 1
    return lit / float(width * height)


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def read_xwd(path):
    """RGB rows of a 24/32-bit TrueColor XWD dump, as Xvfb -fbdir keeps it."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise ValueError(f"{path}: {bits_per_pixel} bits per pixel, expected 32")
    start = header_size + 12 * ncolors
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        row = bytearray(width * 3)
        for x in range(width):
            p = line[4 * x:4 * x + 4]
            b, g, r = (p[0], p[1], p[2]) if byte_order == 0 else (p[3], p[2], p[1])
            row[3 * x:3 * x + 3] = bytes((r, g, b))
        rows.append(bytes(row))
    return width, height, rows


def main(args):
    if len(args) >= 2 and args[0] == "lit":
        print(sum(1 for path in args[1:] if lit_share(*read_png(path)) > 0.1))
    elif len(args) == 3 and args[0] == "xwd2png":
        width, height, rows = read_xwd(args[1])
        write_png(args[2], width, height, rows)
        print(f"{lit_share(width, height, 3, rows):.3f}")
    elif len(args) == 2 and args[0] == "loud":
        with wave.open(args[1]) as w:
            frames = w.readframes(w.getnframes())
        samples = struct.unpack(f"<{len(frames) // 2}h", frames)
        print(max((abs(s) for s in samples), default=0))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
