#!/usr/bin/env python3
"""Draws the pictures of the board, sequence and beam puzzles into demo/data/puzzles.

Drawn with the standard library only (the PNG writer of make_demo.py), so the set can be rebuilt
anywhere and every run writes the same bytes:

    python3 tools/board_puzzle_art.py            # writes below demo/ next to this folder
    python3 tools/board_puzzle_art.py OUT_DIR    # writes below OUT_DIR instead

The skull's beams are 32 x 16 strips: the beam's colour across its width with a white-hot core,
fading to transparent at both edges; the strip's u runs along the beam and v across it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo import png  # noqa: E402

LASERS = {
    "laser_blue": (70, 130, 255),
    "laser_red": (255, 60, 50),
    "laser_green": (60, 230, 90),
    "laser_yellow": (255, 220, 50),
}


def beam(colour, width=32, height=16):
    """Rows of RGBA: bright in the middle of v, transparent at v = 0 and 1, even along u."""
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        across = 1.0 - abs(v - 0.5) * 2.0
        core = max(0.0, across * 2.0 - 1.0) ** 2
        alpha = int(255 * min(1.0, across ** 1.5 * 1.2) + 0.5)
        rgb = tuple(int(c + (255 - c) * core) for c in colour)
        rows.append([rgb + (alpha,)] * width)
    return rows


def pictures():
    """Path below demo/ -> PNG bytes."""
    out = {}
    for name, colour in sorted(LASERS.items()):
        out["data/puzzles/skull/" + name + ".png"] = png(32, 16, beam(colour))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "demo")
    for relative, data in sorted(pictures().items()):
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")


if __name__ == "__main__":
    main()
