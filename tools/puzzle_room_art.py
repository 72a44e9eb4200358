"""The pictures of the demo's room of puzzles, drawn with the standard library only.

The room is a test room: a wall of 28 plates, one per puzzle key, each plate opening its puzzle.
The back is drawn small and stretched over the screen by its model; the plate is one picture
shared by all the plates, the key's name written over it by a text object of the template.
Every picture is a Canvas of room_art.py (straight RGBA, top row first). The output is the same
bytes on every run.
"""

from room_art import BRASS, BRASS_DARK, BRASS_LIGHT, Canvas, hash2, shade

STONE = (92, 98, 108)
NIGHT = (28, 36, 58)


def back():
    """The wall: rows of stone blocks fading to the night at the top; 256 x 192."""
    c = Canvas(256, 192)
    p = c.pixels
    for y in range(c.height):
        course = y // 12
        for x in range(c.width):
            block = (x + (course % 2) * 16) // 32
            seam = y % 12 == 0 or (x + (course % 2) * 16) % 32 == 0
            colour = shade(STONE, 0.55 if seam else 0.8 + (hash2(block, course, 5) % 24) / 100.0)
            colour = shade(colour, 0.55 + 0.45 * y / (c.height - 1))
            i = (y * c.width + x) * 4
            p[i], p[i + 1], p[i + 2], p[i + 3] = colour[0], colour[1], colour[2], 255
    # A dark band at the top, where a title could stand.
    c.rect(0, 0, 256, 14, NIGHT + (255,))
    return c


def plate():
    """A brass plate with a dark face for the key's name; 120 x 80."""
    c = Canvas(120, 80)
    c.rect(0, 0, 120, 80, BRASS_DARK + (255,))
    c.rect(3, 3, 117, 77, BRASS + (255,))
    c.rect(3, 3, 117, 6, BRASS_LIGHT + (255,))
    c.rect(12, 22, 108, 58, NIGHT + (255,))
    for x in (9, 111):
        for y in (9, 71):
            c.ellipse(x, y, 3, 3, BRASS_DARK + (255,))
    return c


def pictures():
    """File name (below data/locations) -> Canvas of every picture of the room of puzzles."""
    return {
        "puzzle_room_back.png": back(),
        "puzzle_room_plate.png": plate(),
    }
