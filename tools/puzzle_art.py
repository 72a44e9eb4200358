"""The pictures of the drag, timing and keypad puzzles, drawn with the standard library only.

Each puzzle's scene template ("fan", "fingers", "glass", "globe", "hammer", "key",
"l10_terminal", "l6_box", "phone", "lock") shows these pictures on quads of the model tool;
backdrops are drawn small and stretched. The code box's code and the terminal's winning pair are
drawn as clues: the code on a note beside the box, the pair as two lit lamps over the buttons.
The output is the same bytes on every run.
"""

import math

from room_art import Canvas, hash2, mix, shade

STEEL = (120, 128, 140)
STEEL_DARK = (62, 68, 80)
BRASS = (196, 150, 62)
BRASS_LIGHT = (236, 204, 120)
RED = (200, 52, 44)
GREEN = (70, 170, 90)
PAPER = (230, 218, 188)
INK = (60, 44, 30)
DIRT = (96, 74, 44)
# The globe's ruler, in pixels and in units (tools/modeltool/PuzzleModels.h draws it as large).
GLOBE_RULER_LENGTH = 112

# The code box's code and the terminal's winning places, as the puzzles keep them.
BOX_CODE = "9371"
TERMINAL_PAIR = (1, 3)

# Seven segments per digit: a, b, c, d, e, f, g as (x0, y0, x1, y1) in a 0..1 x 0..2 cell.
SEGMENTS = {"a": (0, 0, 1, 0), "b": (1, 0, 1, 1), "c": (1, 1, 1, 2), "d": (0, 2, 1, 2), "e": (0, 1, 0, 2),
            "f": (0, 0, 0, 1), "g": (0, 1, 1, 1)}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digit(canvas, ch, x, y, size, width, colour):
    """A seven-segment digit with its upper left corner at (x, y), size wide and 2 * size tall."""
    for s in DIGITS[ch]:
        x0, y0, x1, y1 = SEGMENTS[s]
        canvas.line(x + x0 * size, y + y0 * size, x + x1 * size, y + y1 * size, width, colour)


def textured(canvas, base, seed, depth=0.15):
    """Fills the whole canvas with a noisy base colour."""

    def paint(x, y):
        n = hash2(x // 2, y // 2, seed) / 65535.0
        return shade(base, 1.0 - depth / 2 + depth * n)

    canvas.rect(0, 0, canvas.width, canvas.height, paint)


def backdrop(base, seed, frame=None):
    c = Canvas(256, 192)
    textured(c, base, seed)
    if frame:
        for i in range(4):
            c.rect(i, i, 256 - i, 192 - i, (*frame, 0))
        c.rect(0, 0, 256, 4, frame)
        c.rect(0, 188, 256, 192, frame)
        c.rect(0, 0, 4, 192, frame)
        c.rect(252, 0, 256, 192, frame)
    return c


# --- fan: the magnet maze -------------------------------------------------------------------------

def fan_pictures():
    board = backdrop((150, 160, 150), 3, STEEL_DARK)
    # Vent slots behind the maze.
    for k in range(6):
        board.rect(24, 24 + k * 26, 232, 34 + k * 26, (90, 98, 92))
    wall = Canvas(32, 32)
    wall.rect(0, 0, 32, 32, STEEL_DARK)
    wall.rect(2, 2, 30, 30, STEEL)
    magnet = Canvas(48, 48)
    magnet.ring(24, 24, 22, 12, RED)
    magnet.rect(2, 24, 46, 48, (0, 0, 0, 0))
    magnet.shape((0, 0, 48, 48), lambda x, y: y >= 24 and (2 <= x <= 12 or 36 <= x <= 46) and y <= 44, RED)
    magnet.rect(2, 36, 12, 44, STEEL)
    magnet.rect(36, 36, 46, 44, STEEL)
    key = key_picture(64, 32)
    return {"fan_board.png": board, "fan_wall.png": wall, "fan_magnet.png": magnet, "fan_key.png": key}


def key_picture(w, h, colour=BRASS):
    c = Canvas(w, h)
    r = h * 0.42
    c.ring(r + 2, h / 2, r, r * 0.45, colour)
    c.rect(r * 2, h / 2 - h * 0.1, w - 2, h / 2 + h * 0.1, colour)
    c.rect(w - h * 0.45, h / 2, w - h * 0.35, h * 0.85, colour)
    c.rect(w - h * 0.25, h / 2, w - h * 0.15, h * 0.75, colour)
    return c


# --- fingers --------------------------------------------------------------------------------------

FINGER_COLOURS = [(214, 170, 140), (204, 158, 128), (224, 180, 150), (196, 150, 120), (230, 188, 160)]


def fingers_pictures():
    back = backdrop((70, 60, 80), 5, (40, 30, 50))
    out = {"fingers_back.png": back}
    for n in range(1, 6):
        piece = Canvas(32, 80)
        length = 50 + n * 5
        skin = FINGER_COLOURS[n - 1]
        piece.line(16, 80 - length + 12, 16, 78, 24, skin)
        piece.ellipse(16, 80 - length + 16, 7, 5, (240, 220, 210))
        for k in range(n):
            piece.rect(8, 70 - k * 6, 24, 72 - k * 6, shade(skin, 0.7))
        out["fingers_piece%d.png" % n] = piece
        target = Canvas(32, 80)
        target.line(16, 80 - length + 12, 16, 78, 24, (*RED, 110))
        for k in range(n):
            target.rect(8, 70 - k * 6, 24, 72 - k * 6, RED)
        out["fingers_target%d.png" % n] = target
    return out


# --- glass: nine rings ----------------------------------------------------------------------------

def glass_pictures():
    back = backdrop((34, 46, 70), 7, (20, 26, 40))
    out = {"glass_back.png": back}
    for n in range(1, 10):
        size = 64
        c = Canvas(size, size)
        tint = mix((170, 214, 220), (120, 160, 230), n / 9.0)
        c.ring(32, 32, 30, 20, (*tint, 200))
        # The stage's number as notches on the ring.
        for k in range(n):
            a = 2 * math.pi * k / 9
            c.line(32 + 22 * math.cos(a), 32 + 22 * math.sin(a), 32 + 28 * math.cos(a), 32 + 28 * math.sin(a),
                   2, (255, 255, 255))
        out["glass_ring%d.png" % n] = c
    return out


# --- globe ----------------------------------------------------------------------------------------

ANIMALS = ["withe_house", "eagle", "octopus", "alifant", "bear", "tiger", "camel", "shark"]


def animal(name, size=40):
    c = Canvas(size, size)
    s = size / 40.0
    if name == "withe_house":
        c.rect(8 * s, 18 * s, 32 * s, 36 * s, (240, 240, 236))
        c.polygon([(4 * s, 19 * s), (20 * s, 5 * s), (36 * s, 19 * s)], (210, 210, 214))
        c.rect(17 * s, 26 * s, 23 * s, 36 * s, (90, 110, 150))
    elif name == "eagle":
        c.polygon([(2 * s, 12 * s), (20 * s, 24 * s), (38 * s, 12 * s), (20 * s, 32 * s)], (120, 80, 40))
        c.ellipse(20 * s, 12 * s, 5 * s, 5 * s, (240, 240, 230))
    elif name == "octopus":
        c.ellipse(20 * s, 14 * s, 11 * s, 10 * s, (170, 60, 140))
        for k in range(5):
            x = 10 * s + k * 5 * s
            c.line(x, 20 * s, x + (k - 2) * 2 * s, 36 * s, 3 * s, (170, 60, 140))
    elif name == "alifant":
        c.ellipse(18 * s, 20 * s, 14 * s, 11 * s, (140, 140, 150))
        c.ellipse(30 * s, 14 * s, 7 * s, 7 * s, (150, 150, 160))
        c.line(35 * s, 16 * s, 36 * s, 34 * s, 4 * s, (150, 150, 160))
        c.rect(8 * s, 28 * s, 12 * s, 37 * s, (140, 140, 150))
        c.rect(22 * s, 28 * s, 26 * s, 37 * s, (140, 140, 150))
    elif name == "bear":
        c.ellipse(20 * s, 22 * s, 14 * s, 13 * s, (110, 70, 40))
        c.ellipse(9 * s, 10 * s, 5 * s, 5 * s, (110, 70, 40))
        c.ellipse(31 * s, 10 * s, 5 * s, 5 * s, (110, 70, 40))
    elif name == "tiger":
        c.ellipse(20 * s, 20 * s, 16 * s, 10 * s, (230, 140, 40))
        for k in range(5):
            c.rect(8 * s + k * 6 * s, 12 * s, 10 * s + k * 6 * s, 28 * s, (30, 20, 10))
    elif name == "camel":
        c.ellipse(14 * s, 18 * s, 7 * s, 8 * s, (200, 170, 110))
        c.ellipse(26 * s, 18 * s, 7 * s, 8 * s, (200, 170, 110))
        c.rect(8 * s, 20 * s, 32 * s, 28 * s, (200, 170, 110))
        c.line(32 * s, 22 * s, 37 * s, 8 * s, 4 * s, (200, 170, 110))
    elif name == "shark":
        c.ellipse(20 * s, 26 * s, 17 * s, 6 * s, (110, 130, 150))
        c.polygon([(16 * s, 21 * s), (22 * s, 6 * s), (26 * s, 21 * s)], (110, 130, 150))
    return c


def globe_pictures():
    out = {"globe_back.png": backdrop((92, 70, 50), 9, (50, 36, 24))}
    body = Canvas(256, 256)
    body.ellipse(128, 128, 124, 124, (40, 90, 150))
    for k in range(6):
        body.ellipse(60 + (k * 37) % 140, 70 + (k * 53) % 120, 24, 16, (80, 140, 70))
    body.ring(128, 128, 126, 120, BRASS)
    out["globe_body.png"] = body
    stand = Canvas(64, 128)
    stand.rect(26, 0, 38, 110, BRASS)
    stand.rect(4, 110, 60, 128, shade(BRASS, 0.7))
    out["globe_stand.png"] = stand
    # Short enough that, hanging over the globe, it stays clear of the description along the frame's
    # top (it slides down, never up).
    ruler = Canvas(32, GLOBE_RULER_LENGTH)
    ruler.rect(4, 0, 28, GLOBE_RULER_LENGTH, PAPER)
    for k in range(0, GLOBE_RULER_LENGTH, 16):
        ruler.rect(4, k, 14 if k % 64 else 22, k + 1, INK)
    out["globe_ruler.png"] = ruler
    nail = Canvas(24, 24)
    nail.ellipse(12, 12, 10, 10, STEEL_DARK)
    nail.ellipse(12, 12, 6, 6, BRASS_LIGHT)
    out["globe_nail.png"] = nail
    for name in ANIMALS:
        out["globe_%s.png" % name] = animal(name)
    # Each clue table shows the animal asked for next; the house card is the first, shown from the start.
    for table, shown in (("house", "withe_house"), ("sprut", "octopus"), ("alifant", "alifant"), ("tiger", "tiger"), ("shark", "shark")):
        c = Canvas(96, 64)
        c.rect(0, 0, 96, 64, (120, 90, 60))
        c.rect(4, 4, 92, 60, PAPER)
        pic = animal(shown, 48)
        for y in range(48):
            for x in range(48):
                i = (y * 48 + x) * 4
                a = pic.pixels[i + 3]
                if a:
                    c.blend(24 + x, 8 + y, tuple(pic.pixels[i:i + 3]), a / 255.0)
        out["globe_table_%s.png" % table] = c
    return out


# --- hammer ---------------------------------------------------------------------------------------

def hammer_pictures():
    out = {"hammer_back.png": backdrop((60, 56, 52), 11, (30, 28, 26))}
    stone = Canvas(128, 96)

    def rock(x, y):
        n = hash2(x // 3, y // 3, 13) / 65535.0
        return shade((130, 124, 116), 0.8 + 0.3 * n)

    stone.ellipse(64, 50, 60, 44, rock)
    out["hammer_stone.png"] = stone
    crack = Canvas(128, 96)
    crack.line(64, 10, 54, 40, 3, (30, 26, 22))
    crack.line(54, 40, 72, 60, 3, (30, 26, 22))
    crack.line(72, 60, 60, 88, 3, (30, 26, 22))
    out["hammer_crack.png"] = crack
    # The sign's tip starts at the meter's top and slides 200 pixels down over a whole second of
    # holding: green where letting go swings true, 0.2 to 0.55 s of holding.
    meter = Canvas(32, 192)
    for y in range(192):
        held = (y + 0.5) / 200.0
        colour = GREEN if 0.2 <= held <= 0.55 else RED
        meter.rect(4, y, 28, y + 1, colour)
    out["hammer_meter.png"] = meter
    sign = Canvas(48, 16)
    sign.polygon([(0, 8), (16, 0), (48, 0), (48, 16), (16, 16)], BRASS_LIGHT)
    out["hammer_sign.png"] = sign
    hammer = Canvas(96, 128)
    hammer.rect(42, 30, 54, 128, (112, 74, 44))
    hammer.rect(8, 4, 88, 36, STEEL)
    out["hammer_hammer.png"] = hammer
    strike = Canvas(64, 64)
    for k in range(8):
        a = 2 * math.pi * k / 8
        strike.line(32, 32, 32 + 28 * math.cos(a), 32 + 28 * math.sin(a), 3, (255, 230, 150, 220))
    out["hammer_strike.png"] = strike
    return out


# --- key ------------------------------------------------------------------------------------------

def key_pictures():
    out = {"key_back.png": backdrop((90, 70, 50), 15, (50, 36, 24)), "key_key.png": key_picture(256, 96)}
    dirt = Canvas(64, 64)

    def mud(x, y):
        n = hash2(x // 2, y // 2, 17) / 65535.0
        return (*shade(DIRT, 0.7 + 0.5 * n), 255)

    dirt.ellipse(32, 32, 31, 29, mud)
    out["key_dirt.png"] = dirt
    cloth = Canvas(64, 64)
    cloth.polygon([(4, 8), (56, 2), (60, 58), (8, 62)], (210, 210, 230))
    for k in range(4, 60, 8):
        cloth.line(6, k, 58, k + 2, 1, (170, 170, 200))
    out["key_cloth.png"] = cloth
    fill = Canvas(32, 128)
    fill.rect(0, 0, 32, 128, STEEL_DARK)
    fill.rect(4, 4, 28, 124, GREEN)
    out["key_fill.png"] = fill
    return out


# --- keypads --------------------------------------------------------------------------------------

def button(label, size=48, colour=STEEL, lit=False):
    c = Canvas(size, size)
    c.rect(0, 0, size, size, shade(colour, 0.6))
    c.rect(2, 2, size - 2, size - 2, colour)
    if lit:
        c.ellipse(size - 8, 8, 4, 4, (250, 220, 80))
    if label.isdigit():
        w = size * 0.3
        for i, ch in enumerate(label):
            digit(c, ch, size / 2 - w / 2 * len(label) - (len(label) - 1) * 2 + i * (w + 4), size * 0.2, w, 3, INK)
    else:
        c.line(size * 0.25, size / 2, size * 0.75, size / 2, 4, INK)
    return c


def keypad_pictures():
    out = {}
    panel = backdrop((56, 62, 72), 19, (30, 34, 40))
    # The terminal's clue: a lamp lit over each of the two places that open it.
    for place in range(6):
        lit = place in TERMINAL_PAIR
        panel.ellipse(40 + place * 35, 40, 8, 8, (250, 220, 80) if lit else (40, 40, 44))
    out["terminal_panel.png"] = panel
    for n in range(6):
        out["terminal_button%d.png" % n] = button(str(n))
    out["terminal_button_in.png"] = button("in", colour=(150, 120, 110))
    out["terminal_button_number.png"] = button("number", colour=(110, 130, 150))

    box = backdrop((100, 70, 50), 23, (60, 40, 26))
    out["box_back.png"] = box
    for n in range(10):
        out["box_button%d.png" % n] = button(str(n), colour=BRASS)
    out["box_button_p.png"] = button("p", colour=(180, 100, 80))
    out["box_button_on.png"] = button("on", colour=(90, 160, 90))
    note = Canvas(96, 64)
    note.rect(0, 0, 96, 64, PAPER)
    for i, ch in enumerate(BOX_CODE):
        digit(note, ch, 10 + i * 21, 12, 12, 3, INK)
    out["box_note.png"] = note

    phone = backdrop((30, 30, 36), 29, (14, 14, 18))
    out["phone_back.png"] = phone
    for n in range(10):
        out["phone_button%d.png" % n] = button(str(n), size=40, colour=(200, 200, 206))
    for name in ("lt", "t", "rt", "b", "talk", "end", "lb", "rb"):
        colour = GREEN if name == "talk" else RED if name == "end" else (160, 160, 170)
        out["phone_button_%s.png" % name] = button(name, size=40, colour=colour)
    return out


# --- lock -----------------------------------------------------------------------------------------

def lock_pictures():
    out = {"lock_back.png": backdrop((80, 60, 46), 31, (44, 32, 24))}
    lock = Canvas(192, 192)
    lock.ring(96, 96, 92, 80, BRASS)
    lock.ellipse(96, 96, 80, 80, shade(BRASS, 0.8))
    lock.ellipse(96, 80, 14, 14, (20, 16, 12))
    lock.polygon([(88, 84), (104, 84), (110, 130), (82, 130)], (20, 16, 12))
    out["lock_lock.png"] = lock
    pick = Canvas(128, 16)
    pick.line(4, 8, 112, 8, 4, STEEL)
    pick.line(112, 8, 124, 2, 3, STEEL)
    pick.ellipse(8, 8, 7, 7, STEEL_DARK)
    out["lock_pick.png"] = pick
    return out


def pictures():
    """File name below data/puzzles -> Canvas."""
    out = {}
    for make in (fan_pictures, fingers_pictures, glass_pictures, globe_pictures, hammer_pictures, key_pictures,
                 keypad_pictures, lock_pictures):
        out.update(make())
    return out
