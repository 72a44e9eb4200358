#!/usr/bin/env python3
"""Writes the binary files of the demo game's data tree.

The texts and lists of the demo are written by hand. The images are PNG files made with the
standard library only, so that the tree can be rebuilt anywhere: a few tiny ones here, and the
pictures of the lantern room, the demo's first scene, drawn by room_art.py (its models come from
kv2_modeltool, which also writes the motion files of data/motions with --motions), and the
texture of the particle effects, drawn by effect_art.py (the effect files come from kv2_modeltool
--effects):

    python3 tools/make_demo.py            # writes below demo/ next to this folder
    python3 tools/make_demo.py OUT_DIR    # writes below OUT_DIR instead

The output is the same bytes on every run.
"""

import os
import struct
import sys
import zlib


def png(width, height, pixel_rows):
    """An 8-bit RGBA PNG; pixel_rows holds height rows of width (r, g, b, a) tuples."""
    return png_bytes(width, height, b"".join(b"".join(bytes(p) for p in row) for row in pixel_rows))


def png_bytes(width, height, rgba):
    """An 8-bit RGBA PNG of rows of width * 4 bytes, top row first."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\x00" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def solid(width, height, colour):
    return png(width, height, [[colour] * width for _ in range(height)])


SEA = (32, 84, 122, 255)
DUSK = (92, 60, 110, 255)
LAMP = (250, 204, 92, 255)
PAPER = (222, 206, 170, 255)
INK = (60, 44, 30, 255)

# Path below the demo folder (with "/" separators), then the bytes.
FILES = [
    # The harbour backdrop; it hides the menu folder's image of the same name.
    ("data/back.png", solid(4, 4, SEA)),
    ("data/menu/back.png", solid(4, 4, DUSK)),
    # Mixed-case folder and extension: mounted under the lower-case name "button".
    ("data/Sprites/Button.PNG", png(2, 2, [[LAMP, SEA], [SEA, LAMP]])),
    # A dot inside the base name: mounted as "map.old".
    ("data/map.old.png", png(3, 2, [[PAPER, INK, PAPER], [INK, PAPER, INK]])),
]


def room_files():
    """The lantern room's pictures; the models that show them come from the model tool."""
    import room_art

    return [("data/room/" + name, png_bytes(canvas.width, canvas.height, canvas.pixels))
            for name, canvas in sorted(room_art.pictures().items())]


def effect_files():
    """The texture of the particle effects; the effect files themselves come from the model tool."""
    import effect_art

    return [("data/effects/" + name, png_bytes(width, height, pixels))
            for name, (width, height, pixels) in sorted(effect_art.pictures().items())]


def puzzle_files():
    """The pictures of the drag, timing and keypad puzzles, drawn by puzzle_art.py."""
    import puzzle_art

    return [("data/puzzles/" + name, png_bytes(canvas.width, canvas.height, canvas.pixels))
            for name, canvas in sorted(puzzle_art.pictures().items())]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "demo")
    for relative, data in FILES + room_files() + effect_files() + puzzle_files():
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")
    # The game panel's and the story windows' pictures and sounds.
    import panel_story_art

    panel_story_art.main(root)


if __name__ == "__main__":
    main()
