#!/usr/bin/env python3
"""Writes the demo companion library's pictures (uncompressed BMP files).

Run once after changing a picture; the BMP files are kept in the repository."""
import math
import struct


def write_bmp24(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def write_bmp1(path, width, height, bit):
    row = ((width + 31) // 32) * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray(row)
        for x in range(width):
            if bit(x, y):
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    palette = bytes((255, 255, 255, 0, 0, 0, 0, 0))
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 1, 0, len(data), 2835, 2835, 2, 0)
    with open(path, 'wb') as f:
        f.write(header + info + palette + data)


MAGENTA = (255, 0, 255)  # the transparent colour: the top-left pixel


def logo(x, y):
    cx, cy = 48, 32
    d = math.hypot(x - cx, (y - cy) * 1.4)
    if x == 0 and y == 0:
        return MAGENTA
    if d < 26:
        return (255, 200 - int(d * 4), 40)
    if 30 <= d < 34:
        return (255, 255, 255)
    return MAGENTA


def title(x, y):
    if (x // 12 + y // 12) % 2 == 0 and 4 < y < 44:
        return (250, 250, 210)
    return MAGENTA if (x, y) == (0, 0) or y <= 4 or y >= 44 else (30, 60, 120)


def background(x, y):
    # sky above, hills below; square, so that a wider window crops its lower part
    hill = 160 + 20 * math.sin(x / 30.0) + 10 * math.sin(x / 11.0)
    if y < hill:
        t = y / hill
        return (int(40 + 120 * t), int(90 + 120 * t), int(200 + 50 * t))
    return (int(40 + 30 * math.sin(y / 9.0)), 120 + (y - 160) // 2, 50)


BAYER = [[0, 32, 8, 40, 2, 34, 10, 42], [48, 16, 56, 24, 50, 18, 58, 26],
         [12, 44, 4, 36, 14, 46, 6, 38], [60, 28, 52, 20, 62, 30, 54, 22],
         [3, 35, 11, 43, 1, 33, 9, 41], [51, 19, 59, 27, 49, 17, 57, 25],
         [15, 47, 7, 39, 13, 45, 5, 37], [63, 31, 55, 23, 61, 29, 53, 21]]


def dissolve(x, y):
    # 32 rows: four 8x8 patterns. The pixel data is stored bottom-up, so the pattern of the
    # first frame (the last 32 bytes of the data) is the top one: denser from top to bottom.
    frame = y // 8 + 1
    return BAYER[y % 8][x] < 16 * frame


write_bmp24('logo.bmp', 96, 64, logo)
write_bmp24('title.bmp', 240, 48, title)
write_bmp24('background.bmp', 256, 256, background)
write_bmp1('dissolve.bmp', 8, 32, dissolve)


MAGENTA_KEY = (255, 0, 255)


def state_cell(x, y):
    # Six 16x16 cells on a transparent ground: box not chosen, chosen, partly chosen, then
    # the same as round marks for exclusive members.
    cell, cx, cy = x // 16, x % 16, y
    if (x, y) == (0, 0):
        return MAGENTA_KEY
    round_mark = cell >= 3
    kind = cell % 3
    inside = (cx - 7.5) ** 2 + (cy - 7.5) ** 2 <= 36 if round_mark else 2 <= cx <= 13 and 2 <= cy <= 13
    edge = (cx - 7.5) ** 2 + (cy - 7.5) ** 2 <= 49 if round_mark else 1 <= cx <= 14 and 1 <= cy <= 14
    if not edge:
        return MAGENTA_KEY
    if not inside:
        return (64, 64, 64)
    if kind == 1 and (abs(cx - cy) <= 1 or abs(cx + cy - 15) <= 1) and not round_mark:
        return (0, 0, 0)
    if kind == 1 and round_mark and (cx - 7.5) ** 2 + (cy - 7.5) ** 2 <= 9:
        return (0, 0, 0)
    return (160, 160, 160) if kind == 2 else (255, 255, 255)


def kind_cell(x, y):
    # Four component pictures: program (blue), documents (yellow), settings (green), other.
    cell, cx, cy = x // 16, x % 16, y
    if (x, y) == (0, 0) or not (2 <= cx <= 13 and 3 <= cy <= 12):
        return MAGENTA_KEY
    colours = [(40, 90, 200), (230, 200, 60), (60, 160, 80), (150, 80, 160)]
    return colours[cell % 4] if cx not in (2, 13) and cy not in (3, 12) else (40, 40, 40)


write_bmp24('states.bmp', 96, 16, state_cell)
write_bmp24('kinds.bmp', 64, 16, kind_cell)
