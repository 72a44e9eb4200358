#!/usr/bin/env python3
"""Writes the demo's puzzles: their scene templates, pictures, sounds and texts.

    python3 tools/make_minigames.py            # writes below demo/ next to this folder
    python3 tools/make_minigames.py OUT_DIR    # writes below OUT_DIR instead

The templates are laid out here rather than by hand because two boards are regular: the faces
board (64 cells, 8 heads and the 210 rays between neighbouring cells) and the connectors board
(36 lamps on a 6 x 6 grid with their slots). The pictures are drawn with room_art's canvas; the
models that show them and the motions that move them come from kv2_modeltool. The bag's and the
rollers' combinations, which the game keeps as constants, are drawn on their pictures as clues.
Every run writes the same bytes.
"""

import math
import os
import struct
import sys

import make_demo
import minigame_templates_board
import minigame_templates_drag
import room_art
from make_sounds import Noise, wav_bytes

RATE = 44100

# The combinations kept in the game (cMinigameBag, cMinigameCodeEnter1 and 2).
BAG = [3, 1, 4, 1, 5, 2]
ROLLERS1 = [7, 2, 9]
ROLLERS2 = [4, 10, 6]

WOOD = (120, 82, 48)
BRASS = (212, 170, 72)
INK = (40, 30, 24)
PAPER = (226, 212, 178)
STEEL = (150, 160, 172)
GREEN = (70, 190, 90)
RED = (200, 60, 50)


# ---------------------------------------------------------------------------------------------
# Pictures


def canvas(width, height, fill=(0, 0, 0, 0)):
    return room_art.Canvas(width, height, fill)


def dots(c, x0, y0, size, count, colour):
    """Dice pips for 1 to 6 inside the size x size square at (x0, y0)."""
    places = {1: [(1, 1)], 2: [(0, 0), (2, 2)], 3: [(0, 0), (1, 1), (2, 2)],
              4: [(0, 0), (2, 0), (0, 2), (2, 2)], 5: [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)],
              6: [(0, 0), (2, 0), (0, 1), (2, 1), (0, 2), (2, 2)]}[count]
    step = size / 4.0
    for px, py in places:
        c.ellipse(x0 + step * (px + 1), y0 + step * (py + 1), step * 0.35, step * 0.35, colour)


def tally(c, x0, y0, height, count, colour):
    """count strokes, every fifth across the four before it; returns the width used."""
    x = x0
    for i in range(count):
        if i % 5 == 4:
            c.line(x - 26, y0 + height * 0.7, x - 2, y0 + height * 0.3, 2, colour)
            x += 6
        else:
            c.line(x, y0, x, y0 + height, 2, colour)
            x += 6
    return x - x0


def frame():
    c = canvas(200, 160, (60, 44, 34, 255))
    for i in range(6):
        c.rect(i, i, 200 - i, i + 1, (160, 120, 70, 255))
    # The middle is cleared, not painted over (painting blends): the puzzle shows through it.
    for y in range(6, 154):
        start = (y * c.width + 6) * 4
        c.pixels[start:start + (194 - 6) * 4] = bytes((194 - 6) * 4)
    return c


def close():
    c = canvas(40, 40)
    c.ellipse(20, 20, 18, 18, (150, 40, 30))
    c.line(12, 12, 28, 28, 4, PAPER)
    c.line(28, 12, 12, 28, 4, PAPER)
    return room_art.button_atlas(c)


def skip():
    c = canvas(120, 40)
    c.rect(2, 2, 118, 38, (70, 90, 120))
    c.polygon([(40, 10), (60, 20), (40, 30)], PAPER)
    c.polygon([(62, 10), (82, 20), (62, 30)], PAPER)
    return room_art.button_atlas(c)


def bar():
    c = canvas(64, 8, (230, 190, 80, 255))
    return c


def star():
    c = canvas(128, 128)
    points = []
    for i in range(10):
        r = 60 if i % 2 == 0 else 26
        a = math.pi / 2 + i * math.pi / 5
        points.append((64 + r * math.cos(a), 64 - r * math.sin(a)))
    c.polygon(points, (250, 214, 90))
    return c


def bag():
    c = canvas(140, 90, WOOD + (255,))
    c.rect(4, 4, 136, 86, room_art.shade(WOOD, 0.8) + (255,))
    # The clue: the combination as dice along the strap.
    for i, n in enumerate(BAG):
        dots(c, 10 + i * 20, 70, 16, n, BRASS)
    return c


def lid():
    c = canvas(140, 30, room_art.shade(WOOD, 1.2) + (255,))
    c.rect(60, 10, 80, 26, BRASS)
    return c


def wheel():
    # Six dice faces side by side: the wheel's clips "hit1" to "hit6" pick one.
    c = canvas(6 * 32, 32)
    for i in range(6):
        c.rect(i * 32 + 1, 1, i * 32 + 31, 31, PAPER)
        dots(c, i * 32 + 2, 2, 28, i + 1, INK)
    return c


def dial():
    c = canvas(64, 64)
    c.ellipse(32, 32, 30, 30, STEEL)
    c.ellipse(32, 32, 24, 24, room_art.shade(STEEL, 0.8))
    # Ten notches; the pointer shows the position (position n: n tenths of a turn).
    for i in range(10):
        a = i * 2 * math.pi / 10
        c.line(32 + 26 * math.sin(a), 32 - 26 * math.cos(a), 32 + 30 * math.sin(a), 32 - 30 * math.cos(a), 1,
               INK)
    c.line(32, 32, 32, 8, 4, RED)
    return c


def plate(combination):
    c = canvas(140, 66, room_art.shade(STEEL, 0.6) + (255,))
    c.rect(3, 3, 137, 63, room_art.shade(STEEL, 0.5) + (255,))
    x = 10
    for n in combination:
        x += tally(c, x, 50, 10, n, PAPER) + 8
    return c


def screen():
    c = canvas(180, 130, (16, 32, 20, 255))
    c.rect(4, 4, 176, 126, (20, 48, 28, 255))
    return c


def word():
    return canvas(75, 12, (30, 70, 40, 255))


def board():
    c = canvas(160, 144, (40, 70, 50, 255))
    for i in range(0, 160, 8):
        c.rect(i, 0, i + 1, 144, (50, 84, 60, 255))
    return c


def lamp():
    c = canvas(24, 24)
    c.ellipse(12, 12, 10, 10, (255, 230, 120))
    c.ellipse(12, 12, 5, 5, (255, 255, 220))
    return c


def wire_h():
    c = canvas(40, 8)
    c.rect(0, 2, 40, 6, (200, 120, 60))
    return c


def wire_v():
    c = canvas(8, 40)
    c.rect(2, 0, 6, 40, (200, 120, 60))
    return c


def wire_d():
    c = canvas(32, 32)
    c.line(2, 2, 30, 30, 3, (200, 120, 60))
    c.line(30, 2, 2, 30, 3, (200, 120, 60))
    return c


def indicator():
    c = canvas(32, 32)
    c.ellipse(16, 16, 14, 14, GREEN)
    return c


# The device's table (the model "mg_table", 640 x 480 at (192, 144), a quarter of a texel a unit) and
# its parts, centred on their assembled places (the models "mg_part1" to "mg_part3").
TABLE_PLACE = (192, 144, 640, 480)
DEVICE_PARTS = [((420, 344), (120, 80)), ((512, 344), (80, 80)), ((600, 344), (60, 120))]


def table():
    x0, y0, width, height = TABLE_PLACE
    c = canvas(width // 4, height // 4, WOOD + (255,))
    # The machine's outline where the parts belong, under each part's assembled place: the picture's
    # rows run down from the table's top edge, the screen's y up.
    for (x, y), (w, h) in DEVICE_PARTS:
        left, right = (x - w / 2.0 - x0) / 4.0, (x + w / 2.0 - x0) / 4.0
        top, bottom = (y0 + height - (y + h / 2.0)) / 4.0, (y0 + height - (y - h / 2.0)) / 4.0
        c.rect(left, top, right, bottom, room_art.shade(WOOD, 0.55) + (255,))
        c.rect(left + 1, top + 1, right - 1, bottom - 1, room_art.shade(WOOD, 0.75) + (255,))
    return c


def part(width, height, colour):
    # A part fits its outline upright or half turned (the puzzle compares only its angle to the
    # upright, Snaps in cMinigameDevice), so its picture looks the same both ways: a light edge
    # along the top and along the bottom.
    c = canvas(width, height)
    c.rect(1, 1, width - 1, height - 1, colour)
    c.rect(1, 1, width - 1, 4, room_art.shade(colour[:3], 1.3))
    c.rect(1, height - 4, width - 1, height - 1, room_art.shade(colour[:3], 1.3))
    return c


def chess():
    c = canvas(64, 64)
    for r in range(8):
        for col in range(8):
            shade_ = (170, 150, 120) if (r + col) % 2 == 0 else (110, 90, 70)
            c.rect(col * 8, r * 8, col * 8 + 8, r * 8 + 8, shade_)
    return c


def cell():
    c = canvas(16, 16)
    c.rect(0, 0, 16, 16, (255, 120, 80, 110))
    return c


def head():
    # Two faces side by side: frowning (seen by another head) and calm (seen by none).
    c = canvas(64, 32)
    for i, (mood, colour) in enumerate([(-1, (190, 120, 110)), (1, (150, 190, 140))]):
        cx = 16 + 32 * i
        c.ellipse(cx, 16, 14, 15, colour)
        c.ellipse(cx - 5, 12, 2, 2, INK)
        c.ellipse(cx + 5, 12, 2, 2, INK)
        c.line(cx - 6, 22 - 2 * mood, cx, 22 + 2 * mood, 2, INK)
        c.line(cx, 22 + 2 * mood, cx + 6, 22 - 2 * mood, 2, INK)
    return c


def ray():
    return canvas(8, 8, (255, 90, 60, 200))


def ray_d():
    c = canvas(32, 32)
    c.line(0, 32, 32, 0, 3, (255, 90, 60, 200))
    return c


PICTURES = {
    "frame": frame, "close": close, "skip": skip, "bar": bar, "star": star, "bag": bag, "lid": lid,
    "wheel": wheel, "dial": dial, "plate1": lambda: plate(ROLLERS1), "plate2": lambda: plate(ROLLERS2),
    "screen": screen, "word": word, "board": board, "lamp": lamp, "wire_h": wire_h, "wire_v": wire_v,
    "wire_d": wire_d, "indicator": indicator, "table": table,
    "part1": lambda: part(60, 40, (170, 120, 70)), "part2": lambda: part(40, 40, (90, 140, 170)),
    "part3": lambda: part(30, 60, (160, 160, 90)), "chess": chess, "cell": cell, "head": head, "ray": ray,
    "ray_d": ray_d,
}


# ---------------------------------------------------------------------------------------------
# Sounds: short effects for every name the puzzles' sound maps bind.


def tone(seconds, parts, noise=0.0, seed=1):
    """parts: (start, length, frequency, gain) notes with a quick attack and an exponential decay."""
    n = int(seconds * RATE)
    gen = Noise(seed)
    frames = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for start, length, freq, gain in parts:
            if start <= t < start + length:
                local = t - start
                env = min(1.0, local * 200.0) * math.exp(-4.0 * local / length)
                s += gain * env * math.sin(2 * math.pi * freq * local)
        s += noise * gen.next() * math.exp(-30.0 * t)
        frames.append((s, s))
    return wav_bytes(2, RATE, frames)


SOUNDS = {
    "victory": lambda: tone(0.5, [(0.0, 0.2, 523.25, 0.3), (0.12, 0.2, 659.25, 0.3), (0.24, 0.26, 783.99, 0.35)]),
    "roll": lambda: tone(0.12, [(0.0, 0.12, 180.0, 0.2)], noise=0.3, seed=7),
    "bip": lambda: tone(0.08, [(0.0, 0.08, 1200.0, 0.25)]),
    "error": lambda: tone(0.3, [(0.0, 0.3, 110.0, 0.3), (0.0, 0.3, 116.0, 0.3)]),
    "connect": lambda: tone(0.1, [(0.0, 0.1, 880.0, 0.2)], noise=0.2, seed=3),
    "stone_take": lambda: tone(0.15, [(0.0, 0.15, 140.0, 0.3)], noise=0.4, seed=5),
    "wire_rotate": lambda: tone(0.1, [(0.0, 0.1, 420.0, 0.2)], noise=0.2, seed=9),
}


# ---------------------------------------------------------------------------------------------
# Templates


def local(x, y, z=0.0, sx=1.0, sy=1.0):
    def num(v):
        text = ("%.4f" % v).rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text

    return "%s 0 0 0 %s 0 0 0 1 %s %s %s" % (num(sx), num(sy), num(x), num(y), num(z))


def border(extra="", description=("widget_line", 382, 660)):
    """The frame every puzzle shares: close and skip buttons, the skip bar, the description.
    DESCRIPTION is the description's model and place, for a puzzle whose picture comes up to the
    frame's top bar, where a description wrapped to a second line would stand on it."""
    model, x, y = description
    return """		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="%s"/>
			<button name="close" model="mg_close" local="%s"/>
			<button name="skip" model="mg_skip" local="%s"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="%s">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="%s" font_id="0" alignment="cc" local="%s"/>%s
		</object>
""" % (local(112, 64), local(852, 654), local(132, 74), local(272, 88), model, local(x, y), extra)


def still_border():
    """The frame without its fade in and out, for the puzzles whose opening stops every motion of the
    window after opening it (globe, lock, safe): stopped at its start, the fade would leave the frame
    unseen."""
    return "".join(line for line in border().splitlines(True)
                   if 'name="appear"' not in line and 'name="disappear"' not in line)


def resource(name, body):
    return '\t<resource name="%s" type="scene_resource">\n%s\t</resource>\n' % (name, body)


def bag_template():
    body = border()
    body += '\t\t<geometry name="back" model="mg_bag" local="%s"/>\n' % local(232, 184)
    body += ('\t\t<geometry name="lid" model="mg_lid" motion="mg_lid" local="%s">\n'
             '\t\t\t<add_motion name="open" first="0" last="1" length="0.5"/>\n\t\t</geometry>\n'
             % local(232, 544 - 120))
    for i, n in enumerate([1, 2, 3, 4, 6, 7]):
        body += '\t\t<geometry name="code_%d" model="mg_wheel" local="%s"/>\n' % (n, local(282 + i * 80, 300))
    return resource("bag", body)


def rollers_template(key, area, picture):
    body = border()
    body += '\t\t<geometry name="%s" model="mg_plate" local="%s"/>\n' % (area, local(302, 284))
    body = body.replace('model="mg_plate"', 'model="mg_%s"' % picture)
    for i in range(3):
        body += '\t\t<geometry name="vall_%d" model="mg_dial" motion="mg_roller" local="%s">\n' % (
            i + 1, local(392 + i * 120, 404))
        for n in range(1, 11):
            body += '\t\t\t<add_motion name="hit%d" first="%d" last="%d" length="0.15"/>\n' % (n, n - 1, n)
        body += "\t\t</geometry>\n"
    return resource(key, body)


def computer_template():
    body = border()
    body += ('\t\t<geometry name="screen" model="mg_screen" motion="mg_flash" local="%s">\n'
             '\t\t\t<add_motion name="success" first="0" last="1" length="0.5"/>\n'
             '\t\t\t<add_motion name="failure" first="1" last="2" length="0.5"/>\n\t\t</geometry>\n'
             % local(152, 124))
    for i in range(21):
        row, column = divmod(i, 3)
        body += ('\t\t<button_text name="word%d" model="mg_word" font_id="0" alignment="lc" local="%s"/>\n'
                 % (i + 1, local(190 + column * 220, 590 - row * 40, -1)))
    for r in range(3):
        y = 270 - r * 36
        body += ('\t\t<text name="symbols_text%d" model="mg_word" font_id="0" alignment="lc" text="Letters:" '
                 'local="%s"/>\n' % (r + 1, local(190, y, -1)))
        body += ('\t\t<text name="symbols%d" model="mg_word" font_id="0" alignment="lc" local="%s"/>\n'
                 % (r + 1, local(350, y, -1)))
        body += ('\t\t<text name="word_select%d" model="mg_word" font_id="0" alignment="lc" local="%s"/>\n'
                 % (r + 1, local(510, y, -1)))
    body += ('\t\t<text name="attempts_number" model="mg_word" font_id="0" alignment="lc" local="%s"/>\n'
             % local(680, 150, -1))
    return resource("computer", body)


# The connectors board: node n sits at row n // 6, column n % 6. The rows stand close enough that
# the tray fits under the bottom one and above the frame's skip button and bar (and the game panel,
# which covers the screen below y 112 while a puzzle is open in a room).
def node_place(n):
    row, column = divmod(n, 6)
    return 282 + column * 96, 612 - row * 80


# The bottom of the tray's wires: above the skip button (up to y 114).
TRAY_Y = 124


SLOTS = {
    "h": ["1-2", "28-29", "13-14"],
    "d": ["8-15", "20-27", "28-33", "12-19"],
    "v": ["5-11", "18-24"],
}


def slot_place(kind, a, b):
    (xa, ya), (xb, yb) = node_place(a), node_place(b)
    if kind == "h":
        return min(xa, xb) + 8, ya - 8
    if kind == "v":
        return xa - 8, min(ya, yb) + 2
    return (xa + xb) / 2.0 - 32, (ya + yb) / 2.0 - 32


# The wires laid on the board from the start, as cMinigameConnectors keeps them (node pairs).
FIXED_LINKS = [(0, 1), (2, 3), (4, 5), (3, 8), (6, 7), (10, 11), (7, 12), (9, 14), (10, 15), (13, 18),
               (16, 22), (17, 23), (19, 26), (15, 20), (22, 28), (24, 30), (25, 31), (27, 33), (31, 32),
               (34, 35)]
# The node the current must reach (cMinigameConnectors::kGoal).
CONNECTORS_GOAL = 29


def link_local(a, b, z):
    """The wire picture "mg_wire_h" (80 x 12, its copper along the middle) stretched and turned to run
    from node a's centre to node b's."""
    (xa, ya), (xb, yb) = node_place(a), node_place(b)
    length = math.hypot(xb - xa, yb - ya)
    cos, sin = (xb - xa) / length, (yb - ya) / length
    x, y = xa + 6 * sin, ya - 6 * cos

    def num(v):
        text = ("%.4f" % v).rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text

    return " ".join(num(v) for v in (cos * length / 80, sin * length / 80, 0, -sin, cos, 0, 0, 0, 1, x, y, z))


def connectors_template():
    body = border()
    # The camera is clipped to the board: it spans the whole frame, so that the frame is not cut.
    body += '\t\t<geometry name="back" model="mg_board" local="%s"/>\n' % local(112, 64, 0, 1.25, 640 / 480.0)
    # What the player goes by: a dark socket under every lamp (the goal's green), the wires laid
    # from the start, and a faint wire of the kind that fits in every free place.
    for n in range(36):
        x, y = node_place(n)
        colour = "1 0.25 0.8 0.35" if n == CONNECTORS_GOAL else "1 0.3 0.26 0.22"
        body += ('\t\t<geometry name="socket_%d" model="mg_lamp" color="%s" local="%s"/>\n'
                 % (n + 1, colour, local(x - 12, y - 12, -0.5)))
    for a, b in FIXED_LINKS:
        body += '\t\t<geometry name="laid_%d_%d" model="mg_wire_h" local="%s"/>\n' % (a, b, link_local(a, b, -0.25))
    for n in range(36):
        x, y = node_place(n)
        body += '\t\t<geometry name="lamp_%d" model="mg_lamp" local="%s"/>\n' % (n + 1, local(x - 12, y - 12, -1))
    models = {"h": "mg_slot_h", "d": "mg_slot_d", "v": "mg_slot_v"}
    for kind, links in SLOTS.items():
        for i, link in enumerate(links):
            a, b = (int(v) for v in link.split("-"))
            x, y = slot_place(kind, a, b)
            # A wire laid in a place takes the place's depth: in front of the board, as in the tray.
            body += ('\t\t<geometry name="%s_place_%d" model="%s" link="%s" local="%s"/>\n'
                     % (kind, i + 1, models[kind], link, local(x, y, -2)))
            body += ('\t\t<geometry name="free_%s_%d" model="%s" color="0.35 1 1 1" local="%s"/>\n'
                     % (kind, i + 1, models[kind], local(x, y, -0.25)))
    # The loose wires wait in a tray along the bottom of the board, clear of the frame's buttons.
    wires = [("wire_00", "mg_wire_h"), ("wire_02", "mg_wire_h"), ("wire_01", "mg_wire_d"),
             ("wire_03", "mg_wire_d"), ("wire_04", "mg_wire_d"), ("wire_05", "mg_wire_v")]
    for i, (name, model) in enumerate(wires):
        body += '\t\t<geometry name="%s" model="%s" local="%s"/>\n' % (name, model, local(222 + i * 100, TRAY_Y, -2))
    body += '\t\t<geometry name="indicator" model="mg_indicator" local="%s"/>\n' % local(772, 620, -1)
    return resource("connectors", body)


def device_template():
    body = border()
    # The camera is clipped to the background, which spans the whole frame; the table lies on it.
    body += '\t\t<geometry name="background" model="mg_board" local="%s"/>\n' % local(112, 64, 0, 1.25, 640 / 480.0)
    body += '\t\t<geometry name="table" model="mg_table" local="%s"/>\n' % local(TABLE_PLACE[0], TABLE_PLACE[1], -0.5)
    # The parts' assembled places, matching the outline on the table.
    for i, ((x, y), _) in enumerate(DEVICE_PARTS):
        body += '\t\t<geometry name="mashine_%d" model="mg_part%d" local="%s"/>\n' % (i + 1, i + 1, local(x, y, -1))
    return resource("device", body)


def face_cell(row, column):
    return 288 + column * 56, 136 + (7 - row) * 56


def faces_template():
    body = border()
    body += '\t\t<geometry name="board" model="mg_chess" local="%s"/>\n' % local(288, 136)
    for r in range(8):
        for c in range(8):
            x, y = face_cell(r, c)
            body += '\t\t<geometry name="point_%d_%d" model="mg_cell" local="%s"/>\n' % (r, c, local(x, y, -1))
    for r in range(8):
        for c in range(8):
            x, y = face_cell(r, c)
            if c < 7:
                body += '\t\t<geometry name="ray_%d%d_%d%d" model="mg_ray_h" local="%s"/>\n' % (
                    r, c, r, c + 1, local(x + 28, y + 24, -2))
            if r < 7:
                body += '\t\t<geometry name="ray_%d%d_%d%d" model="mg_ray_v" local="%s"/>\n' % (
                    r, c, r + 1, c, local(x + 24, y - 28, -2))
            if r < 7 and c < 7:
                # Down and to the right on the screen.
                body += '\t\t<geometry name="ray_%d%d_%d%d" model="mg_ray_d" local="%s"/>\n' % (
                    r, c, r + 1, c + 1, local(x + 84, y - 28, -2, -1.0, 1.0))
            if r < 7 and c > 0:
                body += '\t\t<geometry name="ray_%d%d_%d%d" model="mg_ray_d" local="%s"/>\n' % (
                    r, c, r + 1, c - 1, local(x - 28, y - 28, -2))
    for i in range(8):
        x, y = face_cell(7, i)
        body += '\t\t<geometry name="head_%d" model="mg_head" local="%s"/>\n' % (i, local(x + 4, y + 4, -3))
    return resource("faces", body)


def effect_template():
    body = ('\t\t<object name="star_root" motion="mg_effect">\n'
            '\t\t\t<add_motion name="appear" first="0" last="1" length="0.4"/>\n'
            '\t\t\t<geometry name="star" model="mg_star" local="%s"/>\n\t\t</object>\n' % local(-118, -118))
    return resource("minigame_effect", body)


def templates():
    parts = [bag_template(), rollers_template("code_enter1", "square", "plate1"),
             rollers_template("code_enter2", "okno", "plate2"), computer_template(), connectors_template(),
             device_template(), faces_template(), effect_template()]
    return ('<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
            '\t<!-- Written by tools/make_minigames.py: one template per puzzle key, on the 1024 x 768\n'
            '\t     screen, y up, places are lower left corners (the dials and parts are centred). -->\n'
            + "".join(parts) + "</resources>\n")


# ---------------------------------------------------------------------------------------------
# Texts: the descriptions and the computer's fifty words.

WORDS = ("anchor beacon cabin harbor island jetty keeper lantern marine needle ocean pilot quay "
         "rudder signal tide vessel window yacht zephyr bridge copper drift ember fathom galley "
         "hatch inlet jolly kelp ledger mast north oar pebble quartz reef sail timber umber vane "
         "wharf yarn brine cliff dune estuary foghorn gull spray ").split()

DESCRIPTIONS = {
    "bag": "Turn the six wheels to the combination on the strap.",
    "code_enter1": "Set the three dials to the marks on the plate.",
    "code_enter2": "Set the three dials to the marks on the plate.",
    "computer": "Find the password in four guesses.",
    "connectors": "Lay the wires so that the current reaches the green lamp.",
    "device": "Put the machine together. Right click turns a part.",
    "faces": "Place the eight heads so that none sees another.",
}


def texts():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<texts>", "\t<group>", '\t\t<group name="texts">',
             "\t\t\t<group>", '\t\t\t\t<group name="minigame">']
    for key, text in sorted(DESCRIPTIONS.items()):
        lines.append('\t\t\t\t\t<phrase name="%s" text="%s"/>' % (key, text))
    for i, word_ in enumerate(WORDS):
        lines.append('\t\t\t\t\t<phrase name="parol_word%d" text="%s"/>' % (i + 1, word_.upper()))
    lines += ["\t\t\t\t</group>", "\t\t\t</group>", "\t\t</group>", "\t</group>", "</texts>", ""]
    return "\n".join(lines)


def main():
    assert len(WORDS) == 50
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "demo")
    files = [("data/minigames/%s.png" % name, make_demo.png_bytes(c.width, c.height, c.pixels))
             for name, c in ((name, draw()) for name, draw in sorted(PICTURES.items()))]
    files += [("data/minigames/%s.wav" % name, make()) for name, make in sorted(SOUNDS.items())]
    files.append(("data/minigames/minigames.resource", templates().encode("utf-8")))
    files += minigame_templates_board.files(DESCRIPTIONS)
    files += minigame_templates_drag.files(DESCRIPTIONS)
    files.append(("data/texts/texts_minigames.xml", texts().encode("utf-8")))
    for relative, data in files:
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")


if __name__ == "__main__":
    main()
