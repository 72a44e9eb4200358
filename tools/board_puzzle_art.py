#!/usr/bin/env python3
"""Draws the pictures of the board, sequence and beam puzzles into demo/data/puzzles.

Drawn with the standard library only (the PNG writer of make_demo.py), so the set can be rebuilt
anywhere and every run writes the same bytes:

    python3 tools/board_puzzle_art.py            # writes below demo/ next to this folder
    python3 tools/board_puzzle_art.py OUT_DIR    # writes below OUT_DIR instead

Besides the beams it draws the pictures of the puzzles whose templates
tools/minigame_templates_board.py lays out: the picture cut into twelve pieces, the skull's tubes,
sockets, lasers and reflectors, the tower's balls, places and ring carrier over a backdrop that shows
its network, and the triangles with their lights. The tower's places (TOWER_PLACES) are kept here so
that the backdrop and the template agree.

The skull's beams are 32 x 16 strips: the beam's colour across its width with a white-hot core,
fading to transparent at both edges; the strip's u runs along the beam and v across it.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo import png, png_bytes  # noqa: E402
from room_art import Canvas, button_atlas, hash2, mix, shade  # noqa: E402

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


STONE = (88, 92, 104)
STONE_DARK = (52, 54, 64)
BRASS = (196, 150, 62)
BRASS_LIGHT = (236, 204, 120)
BRASS_DARK = (128, 92, 36)
BONE = (226, 214, 186)
INK = (40, 30, 24)
COLOURS = {"blue": (70, 130, 255), "red": (220, 60, 50), "green": (60, 200, 90), "yellow": (240, 210, 60),
           "white": (235, 235, 235)}


def backdrop(base, seed, width=256, height=192):
    c = Canvas(width, height)

    def paint(x, y):
        return shade(base, 0.92 + 0.16 * hash2(x // 2, y // 2, seed) / 65535.0)

    c.rect(0, 0, width, height, paint)
    for i in range(3):
        c.rect(i, i, width - i, i + 1, shade(base, 0.6))
        c.rect(i, height - i - 1, width - i, height - i, shade(base, 0.6))
        c.rect(i, i, i + 1, height - i, shade(base, 0.6))
        c.rect(width - i - 1, i, width - i, height - i, shade(base, 0.6))
    return c


# --- picture: a lighthouse at night, cut into three rows ("rings") of four pieces ------------------

def picture_whole():
    c = Canvas(480, 360)
    c.rect(0, 0, 480, 220, lambda x, y: mix((12, 20, 54), (60, 84, 140), y / 220.0))
    c.rect(0, 220, 480, 360, lambda x, y: mix((24, 52, 86), (10, 26, 48), (y - 220) / 140.0))
    c.ellipse(390, 70, 34, 34, (244, 236, 200))
    for k in range(14):
        c.ellipse(20 + (k * 97) % 440, 12 + (k * 53) % 150, 2, 2, (230, 230, 200))
    # The beam of the lamp over the sea.
    c.polygon([(180, 96), (0, 40), (0, 150)], (250, 240, 170, 90))
    # The cliff and the tower.
    c.polygon([(120, 360), (150, 250), (260, 230), (340, 270), (380, 360)], (58, 50, 44))
    c.polygon([(170, 240), (190, 110), (230, 110), (250, 240)], (230, 226, 214))
    for k in range(3):
        c.rect(176 + k * 4, 140 + k * 40, 244 - k * 4, 156 + k * 40, (190, 50, 44))
    c.rect(184, 84, 236, 112, (250, 230, 130))
    c.polygon([(178, 86), (210, 60), (242, 86)], (120, 40, 36))
    for k in range(6):
        c.line(10 + k * 80, 300 + (k % 2) * 20, 60 + k * 80, 300 + (k % 2) * 20, 2, (70, 110, 150))
    return c


def picture_pieces():
    whole = picture_whole()
    out = {}
    for r in range(3):
        for n in range(4):
            piece = Canvas(120, 120)
            for y in range(120):
                start = ((r * 120 + y) * 480 + n * 120) * 4
                piece.pixels[y * 480:(y + 1) * 480] = whole.pixels[start:start + 480]
            # A thin edge, so that the pieces show as pieces.
            for i, a in ((0, 0.5), (1, 0.25)):
                piece.rect(i, i, 120 - i, i + 1, (0, 0, 0, int(255 * a)))
                piece.rect(i, 119 - i, 120 - i, 120 - i, (0, 0, 0, int(255 * a)))
                piece.rect(i, i, i + 1, 120 - i, (0, 0, 0, int(255 * a)))
                piece.rect(119 - i, i, 120 - i, 120 - i, (0, 0, 0, int(255 * a)))
            out["picture_piece_%d_%d" % (r + 1, n + 1)] = piece
    out["picture_place"] = Canvas(120, 120)
    back = backdrop((96, 72, 52), 41)
    # The sunk frame the pieces lie in (the pieces cover 272..752 x 204..564 of the screen).
    back.rect(46, 39, 211, 162, (40, 28, 20))
    out["picture_back"] = back
    return out


# --- skull: lasers, reflectors, tubes that bend a beam, the skull in the middle ----------------------

# Each tube bends a beam a quarter turn counter-clockwise, and only a beam coming the way its arrow
# shows: tube 1 from the left, tube 2 from above, tube 3 from the right, tube 4 from below.
TUBE_ARROWS = {1: ((0, 24), (24, 0)), 2: ((24, 0), (48, 24)), 3: ((48, 24), (24, 48)), 4: ((24, 48), (0, 24))}


def skull_pictures():
    out = {"skull_back": backdrop((46, 44, 52), 51)}
    skull = Canvas(120, 120)
    skull.ellipse(60, 52, 46, 44, BONE)
    skull.rect(36, 80, 84, 108, BONE)
    skull.ellipse(42, 52, 12, 14, INK)
    skull.ellipse(78, 52, 12, 14, INK)
    skull.polygon([(60, 66), (54, 80), (66, 80)], INK)
    for k in range(5):
        skull.rect(40 + k * 9, 96, 44 + k * 9, 108, INK)
    out["skull_skill"] = skull
    socket = Canvas(56, 56)
    socket.ring(28, 28, 27, 20, STONE_DARK)
    socket.ring(28, 28, 20, 16, (30, 30, 36))
    out["skull_socket"] = socket
    for n, ((x0, y0), (x1, y1)) in TUBE_ARROWS.items():
        tube = Canvas(48, 48)
        tube.ellipse(24, 24, 22, 22, BRASS)
        tube.ellipse(24, 24, 16, 16, shade(BRASS, 0.7))
        tube.line(x0, y0, 24, 24, 5, BRASS_LIGHT)
        tube.line(24, 24, x1, y1, 5, BRASS_LIGHT)
        # The head of the arrow at its end.
        dx, dy = (x1 - 24) / 24.0, (y1 - 24) / 24.0
        tube.polygon([(x1, y1), (x1 - 10 * dx - 7 * dy, y1 - 10 * dy + 7 * dx),
                      (x1 - 10 * dx + 7 * dy, y1 - 10 * dy - 7 * dx)], BRASS_LIGHT)
        out["skull_tube%d" % n] = tube
    for name in ("blue", "red", "green", "yellow"):
        colour = COLOURS[name]
        emitter = Canvas(40, 40)
        emitter.rect(4, 4, 36, 36, STONE_DARK)
        emitter.ellipse(20, 20, 11, 11, colour)
        emitter.ellipse(20, 20, 5, 5, (255, 255, 255))
        out["skull_emitter_" + name] = emitter
        reflector = Canvas(40, 40)
        reflector.polygon([(20, 2), (38, 20), (20, 38), (2, 20)], shade(colour, 0.6))
        reflector.polygon([(20, 9), (31, 20), (20, 31), (9, 20)], colour)
        out["skull_reflector_" + name] = reflector
    return out


# --- tower: twelve places, eight balls, a ring that carries a ball round ------------------------------

# Place (P0 to P11) -> its marker's number and its place in units of 70 from the middle of the ring.
TOWER_PLACES = [(9, (0, 3)), (3, (0, 2)), (0, (-2, 0)), (1, (2, 0)), (7, (0, 1)), (8, (-3, 0)), (4, (-1, 0)),
                (2, (0, -2)), (11, (0, -3)), (6, (0, -1)), (5, (1, 0)), (10, (3, 0))]
# Neighbours of each place, up, down, left and right (None where there is none).
TOWER_NEIGHBOURS = [(None, 1, None, None), (0, 4, 2, 3), (1, 7, 5, 6), (1, 7, 10, 11), (1, None, 6, 10),
                    (None, None, None, 2), (4, 9, 2, None), (9, 8, 2, 3), (7, None, None, None),
                    (None, 7, 6, 10), (4, 9, None, 3), (None, None, 3, None)]


def tower_pictures():
    # The backdrop is drawn at half the screen's size: the ring's middle lies at (200, 150).
    back = backdrop((70, 76, 88), 61, 400, 300)
    cx, cy, unit = 200, 150, 35
    back.ring(cx, cy, 3 * unit + 4, 3 * unit - 4, STONE_DARK)
    for p, (marker, (x, y)) in enumerate(TOWER_PLACES):
        for n in TOWER_NEIGHBOURS[p]:
            if n is not None:
                nx, ny = TOWER_PLACES[n][1]
                back.line(cx + x * unit, cy - y * unit, cx + nx * unit, cy - ny * unit, 4, STONE_DARK)
    # The clue: the colours each place must hold at the end, as small dots beside it.
    solved = {1: "green", 4: "green", 2: "white", 6: "white", 7: "red", 9: "red", 3: "yellow", 10: "yellow"}
    for p, colour in solved.items():
        x, y = TOWER_PLACES[p][1]
        back.ellipse(cx + x * unit + 16, cy - y * unit - 14, 4, 4, COLOURS[colour])
    out = {"tower_back": back}
    for name in ("white", "red", "green", "yellow"):
        ball = Canvas(48, 48)
        ball.ellipse(24, 24, 22, 22, shade(COLOURS[name], 0.7))
        ball.ellipse(24, 24, 18, 18, COLOURS[name])
        ball.ellipse(18, 17, 6, 5, mix(COLOURS[name], (255, 255, 255), 0.6))
        out["tower_ball_" + name] = ball
    hole = Canvas(56, 56)
    hole.ellipse(28, 28, 27, 27, STONE_DARK)
    hole.ellipse(28, 28, 22, 22, (30, 32, 38))
    out["tower_hole"] = hole
    # The carrier: a cup round the place its ball sits on (32 above the picture's bottom), a knob above.
    carrier = Canvas(64, 112)
    carrier.ring(32, 80, 31, 25, BRASS)
    carrier.rect(28, 30, 36, 50, BRASS)
    carrier.ellipse(32, 22, 16, 16, BRASS)
    carrier.ellipse(32, 22, 10, 10, BRASS_LIGHT)
    out["tower_carrier"] = carrier
    return out


# --- triangles ------------------------------------------------------------------------------------

def triangles_pictures():
    out = {"triangles_back": backdrop((60, 66, 60), 71)}
    tri = Canvas(120, 104)
    tri.polygon([(60, 0), (120, 104), (0, 104)], STONE_DARK)
    tri.polygon([(60, 10), (111, 99), (9, 99)], STONE)
    out["triangles_tri"] = tri
    for name in ("red", "white", "green", "yellow"):
        light = Canvas(20, 20)
        light.ellipse(10, 10, 9, 9, shade(COLOURS[name], 0.6))
        light.ellipse(10, 10, 6, 6, COLOURS[name])
        light.ellipse(8, 8, 2, 2, (255, 255, 255))
        out["triangles_light_" + name] = light
    return out


# --- safe, wire and platens: pictures of their own --------------------------------------------------

# The safe's symbols, in the order of the lamps "symbol_1_active" to "symbol_8_active"; the middle of
# each one's sector of the dial's range (symbol 0 spans the wrap), and the combination the door's
# scratched note shows (cSafeDial::kCombination).
SAFE_SECTORS = [0.0, 0.114394, 0.235817, 0.348047, 0.495622, 0.64781, 0.762566, 0.883434]
SAFE_COMBINATION = [2, 5, 0, 7]


def glyph(c, kind, cx, cy, r, colour, turn=0.0):
    """One of the safe's eight symbols, r across from the middle, turned counter-clockwise by turn (a
    share of a whole turn)."""
    a = 2 * math.pi * turn
    ca, sa = math.cos(a), math.sin(a)

    def at(x, y):
        dx, dy = x - cx, y - cy
        return (cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)

    def line(x0, y0, x1, y1, width):
        (ax, ay), (bx, by) = at(x0, y0), at(x1, y1)
        c.line(ax, ay, bx, by, width, colour)

    if kind == 0:
        c.ring(cx, cy, r, r * 0.6, colour)
    elif kind == 1:
        c.polygon([at(cx, cy - r), at(cx + r, cy + r * 0.8), at(cx - r, cy + r * 0.8)], colour)
    elif kind == 2 and turn == 0.0:
        c.rect(cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8, colour)
    elif kind == 2:
        k = r * 0.8
        c.polygon([at(cx - k, cy - k), at(cx + k, cy - k), at(cx + k, cy + k), at(cx - k, cy + k)], colour)
    elif kind == 3:
        line(cx - r, cy - r, cx + r, cy + r, r * 0.4)
        line(cx + r, cy - r, cx - r, cy + r, r * 0.4)
    elif kind == 4:
        points = []
        for i in range(10):
            b = math.pi / 2 + i * math.pi / 5
            k = r if i % 2 == 0 else r * 0.45
            points.append(at(cx + k * math.cos(b), cy - k * math.sin(b)))
        c.polygon(points, colour)
    elif kind == 5:
        c.polygon([at(cx, cy - r), at(cx + r, cy), at(cx, cy + r), at(cx - r, cy)], colour)
    elif kind == 6:
        def inside(x, y):
            # The point turned back into the upright symbol's frame.
            dx, dy = x - cx, y - cy
            ux, uy = dx * ca - dy * sa, dx * sa + dy * ca
            return ux * ux + uy * uy <= r * r and (ux - r * 0.5) ** 2 + uy * uy > (r * 0.8) ** 2

        c.shape((cx - r, cy - r, cx + r, cy + r), inside, colour)
    else:
        for k in (-1, 1):
            line(cx - r, cy + k * r * 0.4, cx, cy + k * r * 0.4 - r * 0.4, r * 0.3)
            line(cx, cy + k * r * 0.4 - r * 0.4, cx + r, cy + k * r * 0.4, r * 0.3)


def safe_pictures():
    # The door reaches above the dial, so that the mark over its top shows.
    door = Canvas(420, 320)
    door.rect(0, 0, 420, 320, (96, 100, 110))
    door.rect(6, 6, 414, 314, (120, 126, 136))
    for x in (16, 404):
        for y in (16, 160, 304):
            door.ellipse(x, y, 5, 5, (80, 84, 92))
    # The scratched note: the four symbols in order.
    door.rect(300, 160, 400, 280, (226, 214, 178))
    for i, kind in enumerate(SAFE_COMBINATION):
        glyph(door, kind, 325 + (i % 2) * 50, 190 + (i // 2) * 60, 14, INK)
    # The mark the dial's symbol is read under, just over the dial's top (the dial's middle is 120
    # below the door's top, its radius 96).
    door.polygon([(198, 4), (222, 4), (210, 22)], (200, 40, 30))
    out = {"safe_door": door}
    dial = Canvas(96, 96)
    dial.ellipse(48, 48, 47, 47, (60, 62, 70))
    dial.ellipse(48, 48, 40, 40, (150, 156, 166))
    dial.ellipse(48, 48, 12, 12, (90, 94, 104))
    # Turned by a position p, the dial goes p of a turn clockwise: the symbol read at the top is the one
    # drawn p of a turn counter-clockwise from it, and turned as far, so that it stands upright there
    # (a square and a diamond would otherwise read alike under the mark).
    for kind, middle in enumerate(SAFE_SECTORS):
        a = -2 * math.pi * middle
        glyph(dial, kind, 48 + 30 * math.sin(a), 48 - 30 * math.cos(a), 7, INK, middle)
    out["safe_dial"] = dial
    for kind in range(8):
        lamp = Canvas(24, 24)
        lamp.ellipse(12, 12, 11, 11, (250, 220, 120))
        glyph(lamp, kind, 12, 12, 7, (120, 60, 20))
        out["safe_symbol%d" % (kind + 1)] = lamp
    return out


def wire_pictures():
    cable = Canvas(400, 24)
    cable.rect(0, 4, 400, 20, (150, 90, 50))
    for x in range(0, 400, 10):
        cable.line(x, 18, x + 8, 6, 2, (210, 140, 80))
    blade = Canvas(60, 120)
    blade.rect(26, 40, 34, 120, (110, 74, 44))
    blade.polygon([(4, 4), (56, 4), (50, 44), (10, 44)], (170, 176, 186))
    blade.rect(4, 40, 56, 44, (220, 224, 230))
    return {"wire_cable": cable, "wire_blade": blade}


def platens_pictures():
    roller = Canvas(96, 96)
    roller.ellipse(48, 48, 46, 46, (120, 82, 48))
    roller.ring(48, 48, 46, 40, (86, 56, 30))
    for k in range(8):
        a = k * math.pi / 4
        roller.ellipse(48 + 30 * math.cos(a), 48 + 30 * math.sin(a), 4, 4, BRASS)
    roller.ellipse(48, 48, 8, 8, BRASS_LIGHT)
    out = {"platens_roller": roller}
    # The stage lamps: a dark socket, and the red and the green glass lit in it.
    socket = Canvas(24, 24)
    socket.ellipse(12, 12, 11, 11, BRASS_DARK)
    socket.ellipse(12, 12, 8, 8, (36, 30, 26))
    out["platens_socket"] = socket
    for colour, glass, core in (("red", (220, 50, 40), (255, 170, 150)), ("green", (60, 200, 80), (190, 255, 190))):
        lamp = Canvas(24, 24)
        lamp.ellipse(12, 12, 11, 11, BRASS_DARK)
        lamp.ellipse(12, 12, 8, 8, glass)
        lamp.ellipse(10, 10, 3, 3, core)
        out["platens_lamp_" + colour] = lamp
    return out


# --- terminal, periscope, statue and tube: pictures of their own ------------------------------------

GREEN_GLOW = (120, 240, 150)
PAPER = (230, 218, 188)

# The terminal's code, as cMinigameTerminal keeps it: written on a note pinned under the keys.
TERMINAL_CODE = "418206"

# The segments of a seven-segment figure lit for each digit: a top, b top right, c bottom right,
# d bottom, e bottom left, f top left, g middle.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
            "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def figure(c, x0, y0, width, height, digit, stroke, colour):
    """A digit as the seven-segment figure of width x height with its top left corner at (x0, y0)."""
    x1, y1, ym = x0 + width, y0 + height, y0 + height / 2.0
    bars = {"a": (x0, y0, x1, y0 + stroke), "d": (x0, y1 - stroke, x1, y1), "g": (x0, ym - stroke / 2.0, x1, ym + stroke / 2.0),
            "f": (x0, y0, x0 + stroke, ym), "e": (x0, ym, x0 + stroke, y1),
            "b": (x1 - stroke, y0, x1, ym), "c": (x1 - stroke, ym, x1, y1)}
    for segment in SEGMENTS[digit]:
        c.rect(*bars[segment], colour)


def rivets(c, x0, y0, x1, y1, colour, step=40):
    for x in range(x0, x1 + 1, step):
        for y in (y0, y1):
            c.ellipse(x, y, 3, 3, colour)


def terminal_pictures():
    # The console of the six-digit terminal: a steel plate, the display window across its top (where
    # the six digits stand) and a recess for the keys. Drawn at half size; the model is 720 x 520.
    panel = Canvas(360, 260)
    panel.rect(0, 0, 360, 260, lambda x, y: shade((92, 98, 108), 0.92 + 0.12 * hash2(x // 3, y // 3, 61) / 65535.0))
    panel.rect(0, 0, 360, 4, (60, 64, 72))
    panel.rect(0, 256, 360, 260, (60, 64, 72))
    rivets(panel, 12, 10, 348, 250, (64, 68, 76), 48)
    # Display: world y 515 to 565 of the frame from y 124 to 644.
    panel.rect(24, 36, 336, 68, (24, 28, 30))
    panel.rect(28, 40, 332, 64, (18, 46, 28))
    # The keys' recess, world x 200 to 868 and y 228 to 468, with a brass cap under each key's
    # place (150 x 24 from (232 + 160 column, 420 - 80 row)) and a cell under each digit.
    panel.rect(24, 88, 358, 208, (70, 74, 82))
    panel.rect(28, 92, 354, 204, (54, 58, 66))
    for n in range(11):
        row, column = divmod(n, 4)
        x0, y0 = (232 + column * 160 - 152) / 2, (644 - (420 - row * 80 + 24)) / 2
        panel.rect(x0 - 2, y0 - 3, x0 + 77, y0 + 15, shade(BRASS, 0.6))
        panel.rect(x0, y0 - 2, x0 + 75, y0 + 13, BRASS)
        panel.rect(x0, y0 - 2, x0 + 75, y0, BRASS_LIGHT)
    for j in range(6):
        panel.rect(30 + 50 * j, 38, 67 + 50 * j, 54, (26, 70, 40))
    # A strip of red and green tell-tales under the display.
    for k in range(8):
        panel.ellipse(40 + k * 40, 78, 3, 3, (200, 60, 50) if k % 3 == 0 else (70, 170, 90))
    # The code on a note pinned under the keys' recess (screen y 548 to 620).
    panel.rect(107, 213, 253, 249, shade(PAPER, 0.7))
    panel.rect(108, 212, 252, 248, PAPER)
    panel.ellipse(180, 215, 2, 2, (150, 40, 36))
    for j, digit in enumerate(TERMINAL_CODE):
        figure(panel, 120 + j * 22, 219, 12, 24, digit, 2, INK)
    key = Canvas(150, 24)
    key.rect(2, 0, 148, 24, (150, 118, 52))
    key.rect(4, 2, 146, 20, BRASS)
    key.rect(4, 2, 146, 5, BRASS_LIGHT)
    key.rect(4, 18, 146, 20, shade(BRASS, 0.7))
    digit = Canvas(150, 24)
    digit.rect(0, 0, 150, 24, (12, 24, 16))
    digit.rect(6, 3, 144, 21, (22, 62, 36))
    digit.rect(6, 11, 144, 13, (30, 80, 46))
    return {"codepad_panel": panel, "codepad_key": key, "codepad_digit": digit}


def arrow(kind):
    c = Canvas(40, 40)
    c.ellipse(20, 20, 19, 19, BRASS_DARK)
    c.ellipse(20, 20, 16, 16, BRASS)
    c.ellipse(18, 18, 10, 10, BRASS_LIGHT + (90,))
    if kind == "center":
        c.ring(20, 20, 9, 5, INK)
        c.ellipse(20, 20, 2, 2, INK)
        return c
    points = {"up": [(20, 7), (31, 24), (9, 24)], "down": [(20, 33), (31, 16), (9, 16)],
              "left": [(7, 20), (24, 9), (24, 31)], "right": [(33, 20), (16, 9), (16, 31)]}[kind]
    c.polygon(points, INK)
    return c


def periscope_pictures():
    # The periscope's housing (720 x 520, drawn at quarter size) around the view of the sea: a chart
    # of the bay with its islands, rocks and grid, moved under the eyepiece.
    scope = Canvas(180, 130)
    scope.rect(0, 0, 180, 130, lambda x, y: mix((120, 96, 50), (74, 58, 30), y / 130.0))
    scope.rect(8, 8, 172, 122, (22, 22, 26))
    rivets(scope, 4, 4, 176, 126, BRASS_LIGHT, 24)
    out = {"periscope_scope": scope}
    # The housing's rim again, its middle cleared, laid in front of the chart: the view ends at the
    # rim's inner edge, however far the chart is steered.
    rim = Canvas(180, 130)
    rim.pixels[:] = scope.pixels
    for y in range(8, 122):
        start = (y * rim.width + 8) * 4
        rim.pixels[start:start + (172 - 8) * 4] = bytes((172 - 8) * 4)
    out["periscope_rim"] = rim
    sea = Canvas(224, 224)
    sea.rect(0, 0, 224, 224, lambda x, y: mix((24, 70, 110), (16, 48, 86), (hash2(x // 4, y // 4, 71) % 64) / 160.0 + y / 448.0))
    for k in range(0, 224, 28):
        sea.rect(k, 0, k + 1, 224, (60, 110, 150))
        sea.rect(0, k, 224, k + 1, (60, 110, 150))
    for cx, cy, r in ((40, 60, 18), (160, 40, 12), (120, 150, 22), (50, 180, 10), (190, 190, 14)):
        sea.ellipse(cx, cy, r + 3, r + 2, (200, 190, 140))
        sea.ellipse(cx, cy, r, r - 1, (80, 120, 60))
    for cx, cy in ((90, 30), (100, 100), (30, 120), (180, 110), (150, 210)):
        sea.ellipse(cx, cy, 4, 3, (60, 52, 48))
    out["periscope_sea"] = sea
    mark = Canvas(56, 56)
    mark.ring(28, 28, 26, 21, (230, 60, 40))
    mark.line(28, 4, 28, 52, 3, (230, 60, 40))
    mark.line(4, 28, 52, 28, 3, (230, 60, 40))
    out["periscope_mark"] = mark
    # The fixed sight the chart moves under: a thin cross with a gap in the middle.
    sight = Canvas(56, 56)
    for a, b in ((2, 22), (34, 54)):
        sight.line(a, 28, b, 28, 2, (240, 236, 210))
        sight.line(28, a, 28, b, 2, (240, 236, 210))
    sight.ring(28, 28, 8, 6, (240, 236, 210))
    out["periscope_sight"] = sight
    for kind in ("left", "right", "up", "down", "center"):
        out["periscope_" + kind] = button_atlas(arrow(kind))
    # The route lamp: white glass in a brass rim, tinted green or red when it flashes.
    lamp = Canvas(48, 48)
    lamp.ellipse(24, 24, 23, 23, BRASS_DARK)
    lamp.ellipse(24, 24, 18, 18, (236, 236, 226))
    lamp.ellipse(19, 19, 6, 6, (255, 255, 255))
    out["periscope_lamp"] = lamp
    return out


def statue_pictures():
    # The niche's doors (640 x 480, drawn at half size), opened when the statue is whole, and the
    # statue's stone parts: feathers of its crown, the head and the two arms.
    doors = Canvas(320, 240)
    doors.rect(0, 0, 320, 240, lambda x, y: shade(STONE, 0.9 + 0.2 * hash2(x // 6, y // 4, 81) / 65535.0))
    for x0 in (40, 162):
        doors.rect(x0, 20, x0 + 118, 232, lambda x, y: shade((112, 74, 44), 0.85 + 0.25 * ((x // 10) % 2)))
        doors.rect(x0 + 6, 26, x0 + 112, 30, (70, 44, 26))
        doors.rect(x0 + 6, 220, x0 + 112, 224, (70, 44, 26))
    doors.ellipse(150, 126, 5, 5, BRASS)
    doors.ellipse(170, 126, 5, 5, BRASS)
    out = {"statue_doors": doors}
    sand = (196, 184, 156)
    feather = Canvas(80, 80)
    feather.polygon([(40, 2), (54, 30), (48, 78), (32, 78), (26, 30)], sand)
    feather.line(40, 8, 40, 76, 2, shade(sand, 0.7))
    for k in range(6):
        feather.line(40, 20 + k * 9, 30, 14 + k * 9, 1.5, shade(sand, 0.75))
        feather.line(40, 20 + k * 9, 50, 14 + k * 9, 1.5, shade(sand, 0.75))
    out["statue_feather"] = feather
    head = Canvas(80, 80)
    head.ellipse(40, 38, 28, 34, sand)
    head.ellipse(30, 34, 5, 3, shade(sand, 0.55))
    head.ellipse(50, 34, 5, 3, shade(sand, 0.55))
    head.polygon([(40, 36), (35, 50), (45, 50)], shade(sand, 0.8))
    head.rect(32, 58, 48, 61, shade(sand, 0.6))
    out["statue_head"] = head
    for side, sign in (("l", 1), ("r", -1)):
        arm = Canvas(80, 80)
        x = (lambda v: v) if sign > 0 else (lambda v: 80 - v)
        arm.line(x(16), 10, x(40), 44, 16, sand)
        arm.line(x(40), 44, x(62), 66, 13, sand)
        arm.ellipse(x(66), 70, 9, 8, shade(sand, 0.9))
        out["statue_arm_" + side] = arm
    return out


def tube_pictures():
    # The flute on its cloth (640 x 480, drawn at half size): the body runs under the five valves at
    # world y 324, from x 220 to 800 of the frame from x 192.
    back = Canvas(320, 240)
    back.rect(0, 0, 320, 240, lambda x, y: shade((90, 30, 40), 0.85 + 0.25 * hash2(x // 3, y // 3, 91) / 65535.0))
    back.rect(10, 108, 306, 132, (150, 104, 56))
    back.rect(10, 110, 306, 115, (190, 140, 80))
    back.rect(10, 128, 306, 132, (100, 66, 36))
    back.ellipse(12, 120, 6, 13, (120, 80, 44))
    back.ellipse(306, 120, 4, 10, (40, 20, 14))
    for k in range(5):
        back.ring(52 + k * 55, 120, 10, 7, BRASS)
    # The tune's staff above the flute, where its stages light.
    for k in range(5):
        back.rect(100, 20 + k * 8, 240, 21 + k * 8, (220, 200, 170))
    out = {"tube_flute": back}
    stage = Canvas(150, 24)
    stage.rect(0, 6, 150, 18, (250, 214, 110))
    for k in range(4):
        stage.ellipse(20 + k * 36, 12, 7, 5, (60, 30, 20))
        stage.line(26 + k * 36, 12, 26 + k * 36, 0, 2, (60, 30, 20))
    out["tube_stage"] = stage
    valve = Canvas(48, 48)
    valve.ellipse(24, 24, 22, 22, BRASS_DARK)
    valve.ellipse(24, 22, 18, 18, BRASS)
    valve.ellipse(20, 18, 7, 7, BRASS_LIGHT)
    out["tube_valve"] = valve
    pressed = Canvas(24, 24)
    pressed.ellipse(12, 12, 11, 11, shade(BRASS, 0.55))
    pressed.ellipse(12, 13, 7, 7, (30, 20, 14))
    out["tube_valve_pressed"] = pressed
    key = Canvas(120, 80)
    key.ring(28, 40, 22, 11, BRASS_LIGHT)
    key.rect(48, 35, 112, 45, BRASS_LIGHT)
    key.rect(88, 45, 96, 62, BRASS_LIGHT)
    key.rect(102, 45, 110, 56, BRASS_LIGHT)
    out["tube_key"] = key
    return out


def pictures():
    """Path below demo/ -> PNG bytes."""
    out = {}
    for name, colour in sorted(LASERS.items()):
        out["data/puzzles/skull/" + name + ".png"] = png(32, 16, beam(colour))
    for make in (picture_pieces, skull_pictures, tower_pictures, triangles_pictures, safe_pictures, wire_pictures,
                 platens_pictures, terminal_pictures, periscope_pictures, statue_pictures, tube_pictures):
        for name, canvas in sorted(make().items()):
            out["data/puzzles/" + name + ".png"] = png_bytes(canvas.width, canvas.height, canvas.pixels)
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
