#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into the folders beside this
file. The seeds are committed; run this again only to change them."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The values of the fuzz plug-in's eight parameters, in index order.
VALID_VALUES = [1.0, -2.0, 1.0, 2.0, 1000.0, -6.0, 50.0, 3.0]


def write(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def doubles(values):
    return b"".join(struct.pack("<d", v) for v in values)


def text(s):
    raw = s.encode("latin-1")
    return struct.pack("<i", len(raw)) + raw


def state_seeds():
    write("state_load", "valid.bin", doubles(VALID_VALUES))
    write("state_load", "out_of_range.bin",
          doubles([math.nan, math.inf, -math.inf, 1e308, -1e308, 5e-324, -0.0, 1e9]))
    write("state_load", "short.bin", doubles(VALID_VALUES[:3]) + b"\x01\x02")
    write("state_load", "trailing.bin", doubles(VALID_VALUES) + b"extra bytes")


def preset(name, values=None):
    if values is None:
        return text(name) + b"\x00"
    return text(name) + b"\x01" + doubles(values)


def bank_seeds():
    write("preset_bank", "valid.bin",
          preset("Init", VALID_VALUES) + preset("Bright", VALID_VALUES[::-1]) + preset("user preset 1"))
    write("preset_bank", "truncated.bin", preset("Init", VALID_VALUES) + preset("Bright", VALID_VALUES[:2]))
    write("preset_bank", "long_name.bin",
          preset("n" * 300, VALID_VALUES) + preset("", None) + preset("\x00hidden", VALID_VALUES))
    write("preset_bank", "bad_length.bin", struct.pack("<i", -5) + b"\x01" + doubles(VALID_VALUES))
    write("preset_bank", "huge_length.bin", struct.pack("<i", 0x7FFFFFF0) + b"Init\x01")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def pack_row(samples, bit_depth):
    """Packs one row of samples (already flattened per channel) into bytes."""
    if bit_depth == 8:
        return bytes(samples)
    if bit_depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << bit_depth) | s
        bits += bit_depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def png(width, height, colour_type, bit_depth, pixel, interlaced=False, extra=b""):
    """pixel(x, y) gives the tuple of samples of one pixel."""
    def scanlines(xs, ys):
        raw = b""
        for y in ys:
            samples = [s for x in xs for s in pixel(x, y)]
            raw += b"\x00" + pack_row(samples, bit_depth)
        return raw

    if interlaced:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            xs, ys = range(x0, width, dx), range(y0, height, dy)
            if len(xs) and len(ys):
                raw += scanlines(xs, ys)
    else:
        raw = scanlines(range(width), range(height))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_seeds():
    write("png_decode", "rgba8.png", png(5, 3, 6, 8, lambda x, y: (x * 50, y * 80, 7, 128 + x)))
    write("png_decode", "rgb8.png", png(4, 4, 2, 8, lambda x, y: (x * 60, 255 - y * 60, 30)))
    write("png_decode", "grey1.png", png(9, 2, 0, 1, lambda x, y: ((x + y) % 2,)))
    write("png_decode", "grey_alpha16.png", png(3, 2, 4, 16, lambda x, y: (x * 20000, 65535 - y * 30000)))
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9]))
    write("png_decode", "palette4_trns.png",
          png(6, 3, 3, 4, lambda x, y: ((x + y) % 4,), extra=palette + chunk(b"tRNS", bytes([0, 128]))))
    write("png_decode", "rgb16_interlaced.png",
          png(11, 9, 2, 16, lambda x, y: (x * 5000, y * 7000, 1234), interlaced=True))
    write("png_decode", "rgba8_interlaced.png",
          png(8, 8, 6, 8, lambda x, y: (x * 30, y * 30, 200, 255 - x * y), interlaced=True))
    write("png_decode", "one_pixel.png", png(1, 1, 6, 8, lambda x, y: (1, 2, 3, 4)))
    whole = png(16, 2, 6, 8, lambda x, y: (x * 16, 0, y, 255))
    write("png_decode", "truncated.png", whole[: len(whole) - 30])


# Beside the shipped layout files (seeds of their own): laws and curves whose
# positions a host could read outside 0..1 were they not kept within it. The
# last parameter's curve starts left of 0, which the loader refuses.
POSITIONS_LAYOUT = """<?xml version="1.0" encoding="UTF-8"?>
<tolvenar w="64" h="32">
  <resource fn="comp_back.png"/>
  <parameter id="0" name="Half Steps" type="double" def="2.5" min="0" max="2.5" step="0.5" law="discrete"/>
  <parameter id="1" name="Falling" type="double" def="3" min="0" max="10" step="0.1">
    <values><point x="0" y="10"/><point x="0.5" y="5"/><point x="1" y="0"/></values>
  </parameter>
  <parameter id="2" name="Short Curve" type="int" def="3" min="0" max="10">
    <values><point x="0.2" y="2"/><point x="0.8" y="8"/></values>
  </parameter>
  <parameter id="3" name="Wide Curve" type="double" def="3" min="0" max="10" step="0.1">
    <values><point x="-0.708" y="0"/><point x="0.5" y="5"/><point x="1.5" y="10"/></values>
  </parameter>
</tolvenar>
"""


def layout_seeds():
    write("layout_load", "positions.xml", POSITIONS_LAYOUT.encode("ascii"))


if __name__ == "__main__":
    state_seeds()
    bank_seeds()
    png_seeds()
    layout_seeds()
