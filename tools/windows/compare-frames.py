#!/usr/bin/env python3
"""Compares two PNG frames of the same size by their decoded pixels.

    compare-frames.py A.png B.png [--outside-text]

Exit 0 when every pixel is the same; with --outside-text, every pixel
outside the overlay text's corner (the bottom-left band where the frame
counter is printed), for frames whose text two different faces drew. Prints
what differs otherwise. Plain Python, so it needs no imaging package."""
import struct
import sys
import zlib

TEXT_BAND_ROWS = 24  # from the bottom
TEXT_BAND_COLUMNS = 160  # from the left


def decode(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG')
    at, idat = 8, b''
    while at < len(data):
        length = struct.unpack('>I', data[at:at + 4])[0]
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ': not 8-bit RGB or RGBA')
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    step = 3 if colour == 2 else 4
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([bytes(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    arguments = [a for a in sys.argv[1:] if a != '--outside-text']
    text_apart = len(arguments) < len(sys.argv) - 1
    w1, h1, one = decode(arguments[0])
    w2, h2, two = decode(arguments[1])
    if (w1, h1) != (w2, h2):
        print('sizes differ: %dx%d and %dx%d' % (w1, h1, w2, h2))
        return 1
    differing = [(x, y) for y in range(h1) for x in range(w1) if one[y][x] != two[y][x]]
    outside = [(x, y) for x, y in differing if not (y >= h1 - TEXT_BAND_ROWS and x < TEXT_BAND_COLUMNS)]
    print('%d of %d pixels differ, %d outside the text corner' % (len(differing), w1 * h1, len(outside)))
    counted = outside if text_apart else differing
    for x, y in counted[:10]:
        print('  at %d,%d (top row 0)' % (x, y))
    return 1 if counted else 0


if __name__ == '__main__':
    sys.exit(main())
