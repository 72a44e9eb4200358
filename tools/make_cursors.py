#!/usr/bin/env python3
"""Draws the demo's cursor images: the four system cursors and the sprite cursor's arrow.

The system cursors replace the cursors a Windows build takes from its executable; the engine
reads them by texture name and shows them as colour cursors with these hot spots (kept with
the ids in engine/cursor/cCursorManager.cpp):

    system_cursor.png   arrow                   hot spot (1, 1)
    system_dialog.png   arrow with a bubble     hot spot (1, 1)
    system_lens.png     magnifying glass        hot spot (12, 12), the middle of the glass
    system_hours.png    hourglass               hot spot (15, 15)

cursor_arrow.png is the texture of the sprite cursor model "cursor_arrow" (written by the model
tool); its tip is at the upper left corner. All are 32 x 32 RGBA PNG, standard library only:

    python3 tools/make_cursors.py            # writes demo/data/cursors next to this folder
    python3 tools/make_cursors.py OUT_DIR    # writes below OUT_DIR instead

The output is the same bytes on every run.
"""

import os
import sys

from make_textures import png  # the same encoder as the demo textures

SIZE = 32
CLEAR = (0, 0, 0, 0)
BLACK = (16, 16, 16, 255)
WHITE = (255, 255, 255, 255)
GOLD = (244, 190, 64, 255)
BROWN = (72, 44, 20, 255)
SAND = (226, 184, 96, 255)
GLASS = (170, 210, 240, 110)

# The pointer outline, tip first, in pixel coordinates (y down).
ARROW = [(1, 1), (1, 23), (6, 18), (10, 27), (14, 25), (10, 17), (17, 17)]


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def inside_polygon(points, x, y):
    """Even-odd rule at the point (x, y)."""
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def fill_shape(rows, test, fill, outline):
    """Pixels whose centre passes test get fill; those with a neighbour outside get outline."""
    mask = [[test(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not mask[y][x]:
                continue
            edge = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE and mask[y + dy][x + dx])
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            rows[y][x] = outline if edge else fill


def arrow(fill, outline):
    rows = blank()
    fill_shape(rows, lambda x, y: inside_polygon(ARROW, x, y), fill, outline)
    return rows


def dialog():
    rows = arrow(WHITE, BLACK)
    # A speech bubble below and right of the pointer, with its tail towards the tip.
    bubble = lambda x, y: ((15 <= x <= 31 and 17 <= y <= 28)
                           or inside_polygon([(18, 28), (22, 28), (17, 31)], x, y))
    fill_shape(rows, bubble, WHITE, BLACK)
    for dot in (19, 23, 27):
        rows[22][dot] = rows[22][dot + 1] = rows[23][dot] = rows[23][dot + 1] = BLACK
    return rows


def hours():
    rows = blank()
    glass = [(8, 5), (24, 5), (17, 16), (24, 27), (8, 27), (15, 16)]
    fill_shape(rows, lambda x, y: inside_polygon(glass, x, y), WHITE, BLACK)
    # Sand gathered in the lower bulb and a trickle through the neck.
    fill_shape(rows, lambda x, y: inside_polygon([(11, 26), (21, 26), (16, 20)], x, y), SAND, SAND)
    for y in range(16, 21):
        rows[y][16] = SAND
    # The wooden caps.
    fill_shape(rows, lambda x, y: 5 <= x <= 27 and (2 <= y <= 5 or 27 <= y <= 30), GOLD, BROWN)
    return rows


def lens():
    rows = blank()
    centre = 12.5
    ring = lambda x, y: (x - centre) ** 2 + (y - centre) ** 2 <= 10.5 ** 2
    fill_shape(rows, ring, BLACK, BLACK)
    fill_shape(rows, lambda x, y: (x - centre) ** 2 + (y - centre) ** 2 <= 8 ** 2, GLASS, GLASS)
    # The handle, a thick band along the diagonal from the rim to the corner.
    handle = lambda x, y: abs((x - y)) <= 2.6 and 20.5 <= (x + y) / 2 <= 30.5
    fill_shape(rows, handle, BROWN, BLACK)
    # A glint on the glass.
    for x, y in ((8, 9), (9, 8), (8, 10), (10, 8)):
        rows[y][x] = WHITE
    return rows


FILES = [
    ("system_cursor.png", arrow(WHITE, BLACK)),
    ("system_dialog.png", dialog()),
    ("system_lens.png", lens()),
    ("system_hours.png", hours()),
    ("cursor_arrow.png", arrow(GOLD, BROWN)),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "demo", "data", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, rows in FILES:
        data = png(rows)
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")


if __name__ == "__main__":
    main()
