#!/usr/bin/env python3
"""Writes the demo textures: one or more files in every image format the engine reads.

Everything is made with the standard library only (PNG through zlib, BMP, TGA, DDS with DXT
blocks, PVR, "aimg", and a small baseline JPEG encoder), so the set can be rebuilt anywhere:

    python3 tools/make_textures.py            # writes demo/data/textures next to this folder
    python3 tools/make_textures.py OUT_DIR    # writes below OUT_DIR instead

The output is the same bytes on every run.
"""

import math
import os
import struct
import sys
import zlib


# ---------------------------------------------------------------------------------------------
# Pictures: rows of (r, g, b, a) tuples.

def gradient(width, height, alpha=lambda x, y: 255):
    """A colour ramp with a light grid every 32 pixels, so that scaling and offsets show."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r = x * 255 // max(1, width - 1)
            g = y * 255 // max(1, height - 1)
            b = 255 - (r + g) // 2
            if x % 32 == 0 or y % 32 == 0:
                r, g, b = 240, 240, 240
            row.append((r, g, b, alpha(x, y)))
        rows.append(row)
    return rows


def solid(width, height, colour):
    return [[colour] * width for _ in range(height)]


# ---------------------------------------------------------------------------------------------
# Containers.

def png(rows):
    width, height = len(rows[0]), len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def bmp24(rows):
    """Bottom-up rows of B, G, R, each padded to 4 bytes."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b, _ in row)
        pixels += line + b"\x00" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def tga32(rows):
    """Uncompressed true colour, top-left origin, 8 alpha bits: B, G, R, A."""
    width, height = len(rows[0]), len(rows)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    return header + b"".join(bytes((b, g, r, a)) for row in rows for r, g, b, a in row)


def dds_header(width, height, four_cc=b"", bit_count=0, masks=(0, 0, 0, 0), pixel_flags=0, linear_size=0):
    flags = 0x1007 | (0x80000 if four_cc else 0x8)
    pitch = linear_size if four_cc else width * bit_count // 8
    pixel_format = struct.pack("<II4sIIIII", 32, 0x4 if four_cc else pixel_flags, four_cc or b"\0\0\0\0",
                               bit_count, *masks)
    header = struct.pack("<IIIIIII", 124, flags, height, width, pitch, 0, 1) + b"\0" * 44
    return b"DDS " + header + pixel_format + struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)


def dds_argb(rows):
    width, height = len(rows[0]), len(rows)
    header = dds_header(width, height, bit_count=32, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000), pixel_flags=0x41)
    return header + b"".join(bytes((b, g, r, a)) for row in rows for r, g, b, a in row)


def to565(colour):
    r, g, b = colour[:3]
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def from565(value):
    r, g, b = (value >> 11) & 31, (value >> 5) & 63, value & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def colour_block(pixels):
    """A four-colour block: end points are the darkest and brightest pixel, indices the nearest."""
    lightness = [p[0] * 3 + p[1] * 6 + p[2] for p in pixels]
    c0 = to565(pixels[lightness.index(max(lightness))])
    c1 = to565(pixels[lightness.index(min(lightness))])
    if c0 < c1:
        c0, c1 = c1, c0
    if c0 == c1:
        return struct.pack("<HHI", c0, c1, 0)
    e0, e1 = from565(c0), from565(c1)
    palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)), tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
    indices = 0
    for i, p in enumerate(pixels):
        distances = [sum((p[k] - c[k]) ** 2 for k in range(3)) for c in palette]
        indices |= distances.index(min(distances)) << (2 * i)
    return struct.pack("<HHI", c0, c1, indices)


def blocks_of(rows):
    width, height = len(rows[0]), len(rows)
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            yield [rows[min(by + y, height - 1)][min(bx + x, width - 1)] for y in range(4) for x in range(4)]


def dds_dxt(rows, kind):
    width, height = len(rows[0]), len(rows)
    data = b""
    for pixels in blocks_of(rows):
        if kind == b"DXT3":
            alpha = 0
            for i, p in enumerate(pixels):
                alpha |= ((p[3] * 15 + 127) // 255) << (4 * i)
            data += struct.pack("<Q", alpha)
        data += colour_block(pixels)
    return dds_header(width, height, four_cc=kind, linear_size=len(data)) + data


def pvr(width, height, pixel_type, data, flags=0):
    """A PVR container with the 52-byte header."""
    header = struct.pack("<13I", 52, height, width, 0, pixel_type | flags, len(data), 32, 0, 0, 0, 0,
                         0x21525650, 1)
    return header + data


def pvrtc4_solid(width, height, colour555):
    """PVRTC 4 bpp where every block has colours A = B and modulation 0: one solid colour."""
    r, g, b = colour555
    colour_b = 0x8000 | (r << 10) | (g << 5) | b
    colour_a = 0x8000 | (r << 10) | (g << 5) | ((b >> 1) << 1)
    blocks = max(2, width // 4) * max(2, height // 4)
    return struct.pack("<II", 0, (colour_b << 16) | colour_a) * blocks


def aimg(colour, mask):
    return struct.pack("<I", len(colour)) + colour + struct.pack("<I", len(mask)) + mask


# ---------------------------------------------------------------------------------------------
# A baseline JPEG encoder: 4:4:4 YCbCr, fixed quality, one set of Huffman tables for all components.

def zigzag_order():
    order = []
    for s in range(15):
        diagonal = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        if s % 2 == 0:
            diagonal.reverse()
        order += [y * 8 + x for y, x in diagonal]
    return order


ZIGZAG = zigzag_order()

LUMA_QUANT = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
              14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
              49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_QUANT = [17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4 + [24, 26, 56] + [99] * 5 + \
               [47, 66] + [99] * 6 + [99] * 32

DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALUES = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA]
# Every (run, size) symbol once, plus end-of-block and the run of 16 zeros.
assert sorted(AC_VALUES) == sorted([0x00, 0xF0] + [(r << 4) | s for r in range(16) for s in range(1, 11)])
assert sum(AC_BITS) == len(AC_VALUES) and sum(DC_BITS) == len(DC_VALUES)


def huffman_codes(bits, values):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


DC_CODES = huffman_codes(DC_BITS, DC_VALUES)
AC_CODES = huffman_codes(AC_BITS, AC_VALUES)
COSINES = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.bits = 0
        self.count = 0

    def write(self, value, length):
        self.bits = (self.bits << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            byte = (self.bits >> (self.count - 8)) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # stuffed, so that no marker appears in the data
            self.count -= 8

    def flush(self):
        if self.count:
            self.write(0x7F, 8 - self.count)  # padded with one bits
        return bytes(self.out)


def scaled_quant(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def magnitude(value):
    size = abs(value).bit_length()
    return size, (value if value >= 0 else value + (1 << size) - 1)


def encode_block(writer, samples, quant, previous_dc):
    coefficients = []
    for v in range(8):
        for u in range(8):
            total = 0.0
            for y in range(8):
                row = samples[y * 8:y * 8 + 8]
                cos_v = COSINES[v][y]
                total += cos_v * sum(row[x] * COSINES[u][x] for x in range(8))
            cu = math.sqrt(0.5) if u == 0 else 1.0
            cv = math.sqrt(0.5) if v == 0 else 1.0
            coefficients.append(0.25 * cu * cv * total)
    quantised = [int(round(coefficients[i] / quant[i])) for i in range(64)]
    ordered = [quantised[i] for i in ZIGZAG]

    size, bits = magnitude(ordered[0] - previous_dc)
    writer.write(*DC_CODES[size])
    if size:
        writer.write(bits, size)
    run = 0
    for value in ordered[1:]:
        if value == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*AC_CODES[0xF0])
            run -= 16
        size, bits = magnitude(value)
        writer.write(*AC_CODES[(run << 4) | size])
        writer.write(bits, size)
        run = 0
    if run:
        writer.write(*AC_CODES[0x00])
    return ordered[0]


def jpeg(rows, quality=90):
    width, height = len(rows[0]), len(rows)
    quants = [scaled_quant(LUMA_QUANT, quality), scaled_quant(CHROMA_QUANT, quality)]
    planes = [[], [], []]
    for y in range(height):
        for x in range(width):
            r, g, b = rows[y][x][:3]
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)

    writer = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                samples = [planes[c][min(by + y, height - 1) * width + min(bx + x, width - 1)]
                           for y in range(8) for x in range(8)]
                previous[c] = encode_block(writer, samples, quants[min(c, 1)], previous[c])
    data = writer.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    dqt = b"".join(bytes([i]) + bytes(quants[i][k] for k in ZIGZAG) for i in range(2))
    sof = struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1])
    dht = bytes([0x00]) + bytes(DC_BITS) + bytes(DC_VALUES) + bytes([0x10]) + bytes(AC_BITS) + bytes(AC_VALUES)
    sos = bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0])
    return (b"\xFF\xD8" + segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00") + segment(0xDB, dqt)
            + segment(0xC0, sof) + segment(0xC4, dht) + segment(0xDA, sos) + data + b"\xFF\xD9")


# ---------------------------------------------------------------------------------------------

def textures():
    """File name -> bytes of every demo texture."""
    files = {}
    # 640 x 480 goes into a 1024 x 512 allocation; the alpha fades out towards the right.
    files["demo_photo.png"] = png(gradient(640, 480, lambda x, y: 255 - x * 200 // 639))
    files["demo_jpeg.jpg"] = jpeg(gradient(128, 96))
    files["demo_bmp24.bmp"] = bmp24(gradient(100, 60))
    files["demo_tga32.tga"] = tga32(gradient(64, 48, lambda x, y: 128 + y))
    files["demo_dxt1.dds"] = dds_dxt(gradient(64, 64), b"DXT1")
    files["demo_dxt3.dds"] = dds_dxt(gradient(64, 64, lambda x, y: x * 4), b"DXT3")
    files["demo_argb.dds"] = dds_argb(gradient(64, 64, lambda x, y: 255 - y * 4))
    files["demo_rgba.pvr"] = pvr(32, 32, 0x12, b"".join(bytes(p) for row in gradient(32, 32) for p in row))
    files["demo_pvrtc4.pvr"] = pvr(32, 32, 0x19, pvrtc4_solid(32, 32, (31, 16, 0)), flags=0x200)

    # Colour plus mask: white, black, mid-grey and pure red masks give alpha 255, 0, 128 and 85.
    colour = jpeg(solid(32, 32, (60, 140, 220, 255)))
    masks = {"white": (255, 255, 255), "black": (0, 0, 0), "grey": (128, 128, 128), "red": (255, 0, 0)}
    for name, rgb in masks.items():
        files["demo_mask_%s.aimg" % name] = aimg(colour, png(solid(32, 32, rgb + (255,))))
    # The mask cut off: only the colour image and its length are left.
    files["demo_mask_cut.aimg"] = struct.pack("<I", len(colour)) + colour
    # A colour length far beyond the end of the file.
    files["demo_mask_lying.aimg"] = struct.pack("<I", 0x7FFF0000) + colour
    # A PNG signature followed by noise: no decoder accepts it.
    files["demo_corrupt.png"] = b"\x89PNG\r\n\x1a\n" + bytes((i * 37 + 11) & 0xFF for i in range(200))
    return files


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "demo"), "data", "textures")
    os.makedirs(out, exist_ok=True)
    for name, data in sorted(textures().items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
