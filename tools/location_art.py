"""The pictures of the demo's locations, drawn with the standard library only.

"location1" is the keeper's cabin at the foot of the lighthouse, "location1_closeup" the top of
its writing desk seen from close by, "location2" the harbour below the lighthouse with "location2_closeup" the chandler's crate on its
quay, "location3" the lighthouse stair with "location3_closeup" the keeper's cupboard, and
"location4" the lamp room at the top with "location4_closeup" the clockwork that turns the lamp. Every picture
is a Canvas of room_art.py (straight RGBA, top row first); the backgrounds are filled row by row,
the objects are drawn with the canvas's antialiased shapes. The output is the same bytes on
every run.
"""

import math

from room_art import (BRASS, BRASS_DARK, BRASS_LIGHT, Canvas, INK, PAPER, WOOD, WOOD_DARK, brass, hash2, mix,
                      shade, wood_grain)

ROPE = (176, 148, 96)
IRON = (70, 74, 82)
RED = (168, 52, 40)
WHITE = (236, 232, 222)
SKY_TOP = (86, 132, 190)
SKY_LOW = (214, 196, 170)
WATER = (36, 92, 124)
SHELL = (232, 196, 176)
CRAB = (196, 78, 44)
GOLD = (232, 190, 70)
MORTAR_GREY = (92, 88, 82)
LAMP_FLAME = (255, 200, 90)
NIGHT_TOP = (10, 16, 44)
NIGHT_LOW = (44, 66, 118)


def fill_rows(c, paint):
    """Sets every pixel of the canvas from paint(x, y) -> (r, g, b), opaque."""
    p = c.pixels
    for y in range(c.height):
        for x in range(c.width):
            i = (y * c.width + x) * 4
            r, g, b = paint(x, y)
            p[i], p[i + 1], p[i + 2], p[i + 3] = r, g, b, 255


# ---------------------------------------------------------------------------------------------
# location1: the keeper's cabin. 1024 x 768, floor from y 560 down.

def cabin_back():
    c = Canvas(1024, 768)
    floor_top = 560

    def paint(x, y):
        if y >= floor_top:
            plank = (y - floor_top) // 26
            seam = (y - floor_top) % 26 < 2 or (x + plank * 173) % 230 < 2
            colour = shade(WOOD_DARK, 0.7) if seam else shade(WOOD, 0.78 + (hash2(plank, (x + plank * 173) // 230, 3)
                                                                                 % 30) / 150.0)
            return shade(colour, 0.65 + 0.35 * (y - floor_top) / (768 - floor_top))
        # Vertical boards of the wall, lit from the window on the left.
        board = x // 64
        seam = x % 64 < 2
        base = shade((128, 96, 64), 0.85 + (hash2(board, 1, 9) % 20) / 100.0)
        colour = shade(WOOD_DARK, 0.6) if seam else shade(base, 0.95 + (hash2(x // 3, y // 9, board) % 4) * 0.02)
        return shade(colour, max(0.5, 1.05 - abs(x - 300) / 1400.0 - y / 3000.0))

    fill_rows(c, paint)
    # A small round window on the left with the evening sea.
    c.ellipse(140, 220, 84, 84, shade(WOOD_DARK, 0.8))
    c.shape((56, 136, 224, 304), lambda x, y: (x - 140) ** 2 + (y - 220) ** 2 <= 70 * 70,
            lambda x, y: mix(SKY_TOP, SKY_LOW, (y - 150) / 80.0) if y < 232 else mix(WATER, shade(WATER, 0.6),
                                                                                    (y - 232) / 60.0))
    c.ring(140, 220, 74, 66, BRASS)
    # The skirting board.
    c.rect(0, floor_top - 12, 1024, floor_top, shade(WOOD_DARK, 0.9))
    return c


def door():
    """160 x 300: a plank door with iron bands and a ring."""
    c = Canvas(160, 300)
    c.rect(0, 0, 160, 300, shade(WOOD_DARK, 0.7))
    c.rect(8, 8, 152, 300, wood_grain(WOOD, 41))
    for x in (44, 80, 116):
        c.rect(x, 8, x + 2, 300, shade(WOOD_DARK, 0.8))
    for y in (40, 240):
        c.rect(8, y, 152, y + 14, IRON)
    c.ring(126, 160, 12, 8, IRON)
    return c


def chest():
    """200 x 120: a sea chest with a brass lock."""
    c = Canvas(200, 120)
    c.rect(0, 30, 200, 120, wood_grain(shade(WOOD, 0.9), 42))
    c.polygon([(0, 30), (10, 4), (190, 4), (200, 30)], wood_grain(shade(WOOD, 1.1), 43))
    for x in (24, 168):
        c.rect(x, 4, x + 10, 120, IRON)
    c.rect(88, 30, 112, 60, brass(88, 112))
    c.ellipse(100, 46, 4, 6, INK)
    return c


def desk():
    """260 x 150: a writing desk with papers on it."""
    c = Canvas(260, 150)
    c.rect(14, 40, 34, 150, wood_grain(WOOD_DARK, 44))
    c.rect(226, 40, 246, 150, wood_grain(WOOD_DARK, 45))
    c.rect(150, 40, 226, 110, wood_grain(shade(WOOD, 0.8), 46))
    c.ellipse(188, 75, 8, 4, BRASS)
    c.polygon([(10, 14), (250, 14), (260, 40), (0, 40)], wood_grain(shade(WOOD, 1.15), 47))
    c.polygon([(60, 2), (120, 6), (116, 30), (54, 26)], PAPER)
    c.polygon([(140, 8), (180, 4), (186, 28), (146, 32)], shade(PAPER, 0.9))
    c.line(200, 4, 214, 30, 3, INK)
    return c


def lamp():
    """80 x 120: an oil lamp hanging from a bracket."""
    c = Canvas(80, 120)
    c.line(40, 0, 40, 30, 4, IRON)
    c.polygon([(20, 30), (60, 30), (66, 44), (14, 44)], brass(14, 66))
    c.rect(22, 44, 58, 96, (200, 220, 220, 120))
    c.ellipse(40, 80, 6, 12, (250, 200, 90))
    c.rect(16, 96, 64, 110, brass(16, 64))
    c.ellipse(40, 112, 18, 6, BRASS_DARK)
    return c


def soft_disc(size, rgb, power, alpha):
    """size x size: a light fading from its centre to a rim 2 pixels inside the square."""
    c = Canvas(size, size)
    centre = size // 2
    radius = centre - 2

    def inside(x, y):
        return (x - centre) ** 2 + (y - centre) ** 2 <= radius * radius

    def paint(x, y):
        d = math.sqrt((x - centre) ** 2 + (y - centre) ** 2) / float(radius)
        return rgb + (int(max(0.0, 1.0 - d) ** power * alpha),)

    c.shape((0, 0, size, size), inside, paint)
    return c


def glow():
    """120 x 120: the lamp's light, a soft disc."""
    return soft_disc(120, (255, 214, 120), 1.5, 200)


def shelf():
    """240 x 40: a shelf board on two brackets."""
    c = Canvas(240, 40)
    c.rect(0, 0, 240, 14, wood_grain(WOOD, 48))
    c.polygon([(20, 14), (36, 14), (20, 40)], IRON)
    c.polygon([(204, 14), (220, 14), (220, 40)], IRON)
    return c


def shell():
    """48 x 32: a scallop shell."""
    c = Canvas(48, 32)
    c.shape((0, 0, 48, 32), lambda x, y: (x - 24) ** 2 / 576.0 + (y - 30) ** 2 / 784.0 <= 1 and y < 30, SHELL)
    for k in range(-3, 4):
        c.line(24, 30, 24 + k * 6, 6 + abs(k) * 2, 1.2, shade(SHELL, 0.75))
    c.rect(18, 26, 30, 32, shade(SHELL, 0.8))
    return c


def coin():
    """40 x 40: a gold coin with a ship's wheel."""
    c = Canvas(40, 40)
    c.ellipse(20, 20, 19, 19, shade(GOLD, 0.7))
    c.ellipse(20, 20, 16, 16, GOLD)
    c.ring(20, 20, 9, 7, shade(GOLD, 0.6))
    for a in range(6):
        t = a * math.pi / 3
        c.line(20, 20, 20 + 12 * math.cos(t), 20 + 12 * math.sin(t), 1.5, shade(GOLD, 0.6))
    return c


def anchor():
    """64 x 80: a small iron anchor."""
    c = Canvas(64, 80)
    c.ring(32, 10, 8, 4, IRON)
    c.line(32, 18, 32, 70, 6, IRON)
    c.line(14, 28, 50, 28, 5, IRON)
    c.shape((4, 44, 60, 80), lambda x, y: 22 * 22 <= (x - 32) ** 2 + (y - 48) ** 2 <= 28 * 28 and y > 54, IRON)
    c.polygon([(2, 56), (12, 50), (10, 62)], IRON)
    c.polygon([(62, 56), (52, 50), (54, 62)], IRON)
    return c


def crab():
    """64 x 48: a red crab."""
    c = Canvas(64, 48)
    for k in (-1, 1):
        for leg in range(3):
            c.line(32 + k * 12, 30, 32 + k * (26 + leg * 2), 36 + leg * 5, 3, shade(CRAB, 0.8))
        c.line(32 + k * 12, 22, 32 + k * 22, 8, 4, CRAB)
        c.ellipse(32 + k * 24, 6, 7, 5, CRAB)
    c.ellipse(32, 28, 18, 12, CRAB)
    c.ellipse(27, 20, 2, 2, INK)
    c.ellipse(37, 20, 2, 2, INK)
    return c


def glint():
    """32 x 32: a star of light, drawn only while a help points at it."""
    c = Canvas(32, 32)
    c.polygon([(16, 0), (19, 13), (32, 16), (19, 19), (16, 32), (13, 19), (0, 16), (13, 13)], (255, 250, 220, 220))
    return c


# ---------------------------------------------------------------------------------------------
# location1_closeup: the desk top from close by, 640 x 420, with a close button.

def desk_top():
    c = Canvas(640, 420)
    c.rect(0, 0, 640, 420, shade(WOOD_DARK, 0.6))
    c.rect(10, 10, 630, 410, wood_grain(shade(WOOD, 1.05), 51))
    # A blotter and an inkwell.
    c.rect(60, 60, 400, 330, (64, 88, 72))
    c.rect(66, 66, 394, 324, (76, 104, 84))
    c.ellipse(500, 110, 40, 40, shade(INK, 0.6))
    c.ellipse(500, 104, 28, 24, (30, 30, 48))
    c.line(470, 60, 560, 20, 4, (220, 210, 190))
    return c


def drawer():
    """220 x 80: the desk's drawer front with a brass pull."""
    c = Canvas(220, 80)
    c.rect(0, 0, 220, 80, wood_grain(shade(WOOD, 0.85), 52))
    c.rect(4, 4, 216, 76, wood_grain(WOOD, 53))
    c.rect(90, 34, 130, 46, brass(90, 130))
    return c


def letter():
    """140 x 100: a folded letter with a red seal."""
    c = Canvas(140, 100)
    c.polygon([(4, 6), (136, 2), (138, 96), (2, 98)], PAPER)
    for y in range(24, 86, 12):
        c.line(16, y, 120 - (y % 24), y, 1.5, shade(INK, 1.2))
    c.ellipse(110, 80, 10, 10, RED)
    return c


def close_button():
    """96 x 96: a round brass button with a cross, in the four cells of a button's atlas (normal,
    hovered; pressed, disabled), each 48 x 48."""
    c = Canvas(96, 96)
    cells = [(0, 0, BRASS_LIGHT, 0), (48, 0, (250, 226, 150), 0), (0, 48, BRASS, 2), (48, 48, (150, 140, 120), 0)]
    for x, y, face, sink in cells:
        c.ellipse(x + 24, y + 24, 23, 23, BRASS_DARK)
        c.ellipse(x + 24, y + 24 + sink, 19, 19, face)
        c.line(x + 15, y + 15 + sink, x + 33, y + 33 + sink, 5, INK)
        c.line(x + 33, y + 15 + sink, x + 15, y + 33 + sink, 5, INK)
    return c


# ---------------------------------------------------------------------------------------------
# location2: the harbour. 1024 x 768, horizon at y 330, quay from y 560 down.

def harbour_back():
    c = Canvas(1024, 768)
    horizon, quay = 330, 560

    def paint(x, y):
        if y < horizon:
            colour = mix(SKY_TOP, SKY_LOW, (y / float(horizon)) ** 1.4)
            # A low sun behind thin clouds.
            d = math.sqrt((x - 760) ** 2 + (y - 270) ** 2)
            if d < 140:
                colour = mix(colour, (255, 236, 190), (1 - d / 140.0) ** 2)
            return colour
        if y < quay:
            t = (y - horizon) / float(quay - horizon)
            colour = mix(shade(WATER, 1.25), WATER, t)
            if (y * 7 + (x // 11) * 5) % 23 < 2:
                colour = mix(colour, WHITE, 0.25 * (1 - t))
            return colour
        stone = hash2(x // 48 + ((y - quay) // 24) * 3, (y - quay) // 24, 13) % 30
        seam = (y - quay) % 24 < 2 or (x + ((y - quay) // 24) * 24) % 48 < 2
        return shade((120, 116, 108), 0.55 if seam else 0.8 + stone / 150.0)

    fill_rows(c, paint)
    # The lighthouse on the headland, far off.
    c.polygon([(0, 330), (0, 250), (120, 240), (260, 300), (330, 330)], (70, 82, 78))
    c.polygon([(84, 244), (112, 244), (106, 150), (90, 150)], WHITE)
    c.rect(88, 190, 108, 204, RED)
    c.rect(86, 138, 110, 150, (250, 220, 140))
    c.polygon([(84, 138), (112, 138), (98, 122)], RED)
    # Bollards on the quay.
    for x in (180, 620, 900):
        c.rect(x, 590, x + 30, 640, IRON)
        c.ellipse(x + 15, 590, 19, 7, shade(IRON, 1.2))
    return c


def boat():
    """300 x 200: a rowing boat with a mast."""
    c = Canvas(300, 200)
    c.line(150, 10, 150, 130, 6, WOOD_DARK)
    c.polygon([(156, 16), (250, 118), (156, 118)], WHITE)
    c.polygon([(0, 130), (300, 130), (260, 196), (40, 196)], wood_grain(shade(WOOD, 1.1), 61))
    c.rect(20, 130, 280, 140, RED)
    return c


def net():
    """160 x 120: a fishing net hung over a pole."""
    c = Canvas(160, 120)
    c.line(4, 8, 156, 8, 6, WOOD_DARK)
    for k in range(0, 160, 16):
        c.line(k + 4, 8, k + 12, 116, 1.5, ROPE)
    for y in range(20, 120, 16):
        c.line(6, y, 154, y + 4, 1.5, ROPE)
    c.ellipse(40, 60, 8, 8, (230, 120, 60))
    return c


def gull():
    """80 x 50: a gull in flight."""
    c = Canvas(80, 50)
    c.polygon([(0, 14), (30, 22), (40, 30), (22, 30)], WHITE)
    c.polygon([(80, 10), (50, 22), (40, 30), (58, 30)], WHITE)
    c.ellipse(40, 30, 10, 6, WHITE)
    c.polygon([(48, 28), (56, 30), (48, 32)], GOLD)
    return c


def buoy():
    """60 x 90: a red and white buoy."""
    c = Canvas(60, 90)
    c.line(30, 0, 30, 20, 3, IRON)
    c.polygon([(30, 16), (54, 70), (6, 70)], RED)
    c.rect(14, 40, 46, 52, WHITE)
    c.ellipse(30, 74, 28, 12, shade(RED, 0.8))
    return c


# ---------------------------------------------------------------------------------------------
# location2's additions: the chandler's crate on the quay, the path up to the lighthouse, and the
# crate's close-up (its inside, 640 x 420, and the padlock).

def crate():
    """130 x 100: a wooden crate with rope handles."""
    c = Canvas(130, 100)
    c.rect(0, 0, 130, 100, shade(WOOD_DARK, 0.8))
    c.rect(4, 4, 126, 96, wood_grain(shade(WOOD, 1.1), 71, 24))
    for x in (4, 118):
        c.rect(x, 4, x + 8, 96, shade(WOOD_DARK, 0.9))
    c.ring(65, 30, 10, 6, ROPE)
    c.rect(55, 50, 75, 70, IRON)
    return c


def path_sign():
    """90 x 150: a signpost pointing up the path to the lighthouse."""
    c = Canvas(90, 150)
    c.line(30, 20, 30, 150, 8, WOOD_DARK)
    c.polygon([(4, 20), (70, 20), (88, 38), (70, 56), (4, 56)], wood_grain(shade(WOOD, 1.2), 72))
    c.line(14, 38, 64, 38, 3, INK)
    c.polygon([(64, 30), (76, 38), (64, 46)], INK)
    return c


def crate_inside():
    c = Canvas(640, 420)
    c.rect(0, 0, 640, 420, shade(WOOD_DARK, 0.6))
    c.rect(12, 12, 628, 408, wood_grain(shade(WOOD, 0.8), 73, 40))
    # Straw and a few goods of the chandler.
    for k in range(60):
        x, y = 40 + hash2(k, 1, 74) % 560, 60 + hash2(k, 2, 74) % 320
        c.line(x, y, x + 30 - hash2(k, 3, 74) % 60, y + 10 - hash2(k, 4, 74) % 20, 2, (214, 188, 110))
    c.rect(60, 60, 200, 200, wood_grain(shade(WOOD, 1.2), 75))
    c.ellipse(470, 300, 70, 40, ROPE)
    c.ellipse(470, 300, 40, 22, shade(ROPE, 0.7))
    return c


def padlock():
    """90 x 110: a brass padlock with six number wheels."""
    c = Canvas(90, 110)
    c.ring(45, 34, 30, 22, IRON)
    c.rect(8, 36, 82, 108, brass(8, 82, 76))
    for k in range(3):
        c.rect(16 + k * 22, 58, 30 + k * 22, 86, shade(IRON, 1.4))
    c.ellipse(45, 98, 5, 5, INK)
    return c


# ---------------------------------------------------------------------------------------------
# location3: the lighthouse stair. 1024 x 768: a round stone wall with a stair winding up to the
# hatch of the lamp room.

def stair_back():
    c = Canvas(1024, 768)

    def paint(x, y):
        row = y // 40
        stone = hash2((x + row * 37) // 90, row, 81) % 40
        seam = y % 40 < 3 or (x + row * 37) % 90 < 3
        colour = shade(MORTAR_GREY, 0.8) if seam else shade((150, 144, 132), 0.7 + stone / 160.0)
        # The wall curves away: darker towards both sides.
        return shade(colour, max(0.45, 1.0 - abs(x - 512) / 900.0 - (768 - y) / 4000.0))

    fill_rows(c, paint)
    # A narrow window with the sea far below.
    c.rect(96, 150, 196, 360, shade(MORTAR_GREY, 0.6))
    c.shape((106, 160, 186, 350), lambda x, y: y > 200 or (x - 146) ** 2 + (y - 200) ** 2 <= 40 * 40,
            lambda x, y: mix(SKY_TOP, SKY_LOW, (y - 160) / 110.0) if y < 270 else mix(WATER, shade(WATER, 0.6),
                                                                                       (y - 270) / 80.0))
    # The stair: steps winding up from the lower right to the hatch at the top.
    for k in range(9):
        x0 = 900 - k * 80
        y0 = 740 - k * 62
        c.polygon([(x0 - 130, y0), (x0 + 20, y0), (x0 + 40, y0 + 20), (x0 - 110, y0 + 20)],
                  shade((170, 160, 140), 1.0 - k * 0.04))
        c.rect(x0 - 110, y0 + 20, x0 + 40, y0 + 34, shade((110, 100, 90), 1.0 - k * 0.04))
    c.line(980, 760, 330, 190, 6, IRON)
    # A torch bracket on the wall (its fire is a particle emitter).
    c.rect(620, 430, 660, 446, IRON)
    c.polygon([(624, 446), (656, 446), (646, 480), (634, 480)], shade(IRON, 1.2))
    return c


def hatch():
    """220 x 90: the hatch to the lamp room, seen from below, with its latch."""
    c = Canvas(220, 90)
    c.rect(0, 0, 220, 90, shade(IRON, 0.7))
    c.rect(8, 8, 212, 82, wood_grain(WOOD, 82, 20))
    c.rect(8, 38, 212, 50, IRON)
    c.rect(96, 28, 124, 60, brass(96, 124, 83))
    c.ellipse(110, 44, 5, 7, INK)
    return c


def cupboard():
    """170 x 250: a wall cupboard of the keeper."""
    c = Canvas(170, 250)
    c.rect(0, 0, 170, 250, shade(WOOD_DARK, 0.8))
    c.rect(8, 8, 82, 242, wood_grain(shade(WOOD, 1.05), 84))
    c.rect(88, 8, 162, 242, wood_grain(shade(WOOD, 1.0), 85))
    c.ellipse(76, 126, 4, 8, BRASS)
    c.ellipse(94, 126, 4, 8, BRASS)
    return c


def basket():
    """150 x 100: a wicker basket of odds and ends."""
    c = Canvas(150, 100)
    c.polygon([(0, 20), (150, 20), (136, 100), (14, 100)], (176, 140, 80))
    for y in range(26, 100, 10):
        c.line(6, y, 144, y, 2, (136, 100, 52))
    for x in range(14, 140, 14):
        c.line(x, 20, x + 2, 100, 1.5, (150, 112, 60))
    c.ring(75, 22, 60, 54, (136, 100, 52))
    return c


def bell():
    """48 x 48: a small brass bell."""
    c = Canvas(48, 48)
    c.polygon([(14, 12), (34, 12), (42, 40), (6, 40)], BRASS)
    c.ellipse(24, 12, 10, 6, BRASS_LIGHT)
    c.ellipse(24, 42, 5, 5, BRASS_DARK)
    return c


def spoon():
    """48 x 48: a pewter spoon."""
    c = Canvas(48, 48)
    c.line(8, 42, 30, 18, 4, (170, 170, 176))
    c.ellipse(34, 14, 10, 7, (190, 190, 196))
    return c


def candle():
    """32 x 56: a tallow candle."""
    c = Canvas(32, 56)
    c.rect(9, 18, 23, 56, (236, 226, 196))
    c.line(16, 18, 16, 10, 2, INK)
    c.ellipse(16, 8, 4, 7, LAMP_FLAME)
    return c


def cup():
    """48 x 40: a tin cup."""
    c = Canvas(48, 40)
    c.rect(6, 6, 34, 38, (150, 156, 164))
    c.ring(38, 22, 10, 6, (150, 156, 164))
    c.ellipse(20, 6, 14, 4, (120, 124, 132))
    return c


def spyglass():
    """64 x 24: a folded spyglass."""
    c = Canvas(64, 24)
    c.rect(2, 6, 40, 18, BRASS)
    c.rect(40, 8, 62, 16, BRASS_DARK)
    c.rect(2, 5, 6, 19, BRASS_LIGHT)
    return c


def cupboard_inside():
    """640 x 420: the cupboard open, its shelves."""
    c = Canvas(640, 420)
    c.rect(0, 0, 640, 420, shade(WOOD_DARK, 0.7))
    c.rect(14, 14, 626, 406, wood_grain(shade(WOOD, 0.7), 86, 30))
    for y in (140, 280):
        c.rect(14, y, 626, y + 14, wood_grain(shade(WOOD, 1.2), 87))
    # Jars and books on the shelves.
    for k in range(5):
        c.rect(40 + k * 44, 70, 74 + k * 44, 140, (90 + k * 20, 120, 100 - k * 10, 255))
    for k in range(7):
        c.rect(380 + k * 30, 200 - (k % 3) * 10, 404 + k * 30, 280, (120 + (k * 37) % 100, 60, 50 + k * 12, 255))
    return c


def strongbox():
    """170 x 120: an iron strongbox with a dial."""
    c = Canvas(170, 120)
    c.rect(0, 0, 170, 120, shade(IRON, 0.8))
    c.rect(6, 6, 164, 114, IRON)
    c.ellipse(85, 60, 30, 30, shade(IRON, 1.5))
    c.ellipse(85, 60, 22, 22, shade(IRON, 1.1))
    c.line(85, 60, 85, 40, 4, BRASS_LIGHT)
    for x in (20, 150):
        c.ellipse(x, 20, 5, 5, BRASS)
        c.ellipse(x, 100, 5, 5, BRASS)
    return c


# ---------------------------------------------------------------------------------------------
# location4: the lamp room at the top of the lighthouse, at night. 1024 x 768.

def lamp_room_back():
    c = Canvas(1024, 768)
    floor_top = 600

    def paint(x, y):
        if y >= floor_top:
            ring = (y - floor_top) // 30
            seam = (y - floor_top) % 30 < 2
            return shade(IRON, 0.6 if seam else 0.9 + (hash2(x // 64, ring, 91) % 20) / 100.0)
        # Tall windows between iron mullions on the night sea.
        if x % 256 < 14 or y < 60 or y > 560:
            return shade(IRON, 0.8 + 0.2 * (x % 256 < 6))
        if y < 360:
            colour = mix(NIGHT_TOP, NIGHT_LOW, (y - 60) / 300.0)
            if hash2(x // 3, y // 3, 92) % 400 == 0:
                colour = (236, 236, 210)
            return colour
        t = (y - 360) / 200.0
        colour = mix(shade(NIGHT_LOW, 0.7), (8, 20, 40), t)
        if (y * 5 + (x // 13) * 3) % 29 < 2:
            colour = mix(colour, (200, 210, 230), 0.2 * (1 - t))
        return colour

    fill_rows(c, paint)
    c.rect(0, 560, 1024, 600, shade(IRON, 1.1))
    c.ellipse(850, 140, 30, 30, (244, 236, 200))
    return c


def great_lamp():
    """260 x 360: the great lamp on its pedestal, its lens rings around the burner."""
    c = Canvas(260, 360)
    c.polygon([(70, 360), (190, 360), (170, 250), (90, 250)], shade(IRON, 1.1))
    c.rect(40, 230, 220, 254, brass(40, 220, 93))

    def lens(x, y):
        d = abs(x - 130) / 110.0
        band = (y // 14) % 2
        return mix((190, 226, 236), (120, 170, 190), d * 0.8 + band * 0.1) + (190,)

    c.shape((20, 30, 240, 230), lambda x, y: abs(x - 130) <= 110 - abs(y - 130) * 0.2, lens)
    c.rect(110, 110, 150, 180, brass(110, 150, 94))
    c.polygon([(40, 30), (220, 30), (130, 0)], brass(40, 220, 95))
    return c


def lamp_flame():
    """160 x 160: the great lamp's light, once lit."""
    return soft_disc(160, (255, 226, 140), 1.2, 230)


def panes():
    """180 x 220: a salt-crusted pane of the lantern."""
    c = Canvas(180, 220)
    c.rect(0, 0, 180, 220, shade(IRON, 0.9))

    def crust(x, y):
        return (214, 222, 226, 90 + hash2(x // 6, y // 6, 96) % 80)

    c.shape((8, 8, 172, 212), lambda x, y: True, crust)
    return c


def clockwork():
    """150 x 170: the clockwork that turns the lamp, in its case."""
    c = Canvas(150, 170)
    c.rect(0, 0, 150, 170, wood_grain(WOOD_DARK, 97))
    c.rect(10, 10, 140, 160, shade(IRON, 0.7))
    for cx, cy, r in ((50, 60, 34), (104, 96, 26), (70, 128, 20)):
        c.ellipse(cx, cy, r, r, BRASS)
        c.ellipse(cx, cy, r - 8, r - 8, BRASS_DARK)
        for a in range(10):
            t = a * math.pi / 5
            c.ellipse(cx + r * math.cos(t), cy + r * math.sin(t), 4, 4, BRASS)
    return c


def horn():
    """180 x 110: the fog horn by the window."""
    c = Canvas(180, 110)
    c.polygon([(10, 40), (120, 10), (120, 100), (10, 70)], brass(10, 120, 98))
    c.ellipse(120, 55, 16, 45, BRASS_DARK)
    c.ellipse(120, 55, 10, 36, shade(INK, 0.7))
    c.rect(0, 44, 14, 66, IRON)
    c.rect(150, 46, 180, 64, IRON)
    return c


def toolbox():
    """160 x 90: the keeper's toolbox, open."""
    c = Canvas(160, 90)
    c.polygon([(0, 20), (160, 20), (150, 90), (10, 90)], (150, 40, 34))
    c.rect(10, 20, 150, 30, shade((150, 40, 34), 0.7))
    c.line(40, 20, 80, 0, 4, IRON)
    c.line(120, 20, 80, 0, 4, IRON)
    return c


def cog():
    """48 x 48: a loose brass cog."""
    c = Canvas(48, 48)
    for a in range(8):
        t = a * math.pi / 4
        c.ellipse(24 + 17 * math.cos(t), 24 + 17 * math.sin(t), 5, 5, BRASS)
    c.ellipse(24, 24, 16, 16, BRASS)
    c.ellipse(24, 24, 5, 5, shade(INK, 0.6))
    return c


def spanner():
    """64 x 32: a spanner."""
    c = Canvas(64, 32)
    c.line(12, 16, 52, 16, 6, (160, 164, 170))
    c.ring(10, 16, 9, 4, (160, 164, 170))
    c.ring(54, 16, 9, 4, (160, 164, 170))
    return c


def oilcan():
    """48 x 56: a small oil can with a long spout."""
    c = Canvas(48, 56)
    c.ellipse(20, 40, 16, 14, (80, 110, 60))
    c.line(26, 30, 46, 4, 3, (80, 110, 60))
    c.rect(14, 20, 26, 28, (60, 90, 50))
    return c


def gears_closeup():
    """640 x 420: the clockwork's case open, the chain off its wheels."""
    c = Canvas(640, 420)
    c.rect(0, 0, 640, 420, wood_grain(WOOD_DARK, 99))
    c.rect(16, 16, 624, 404, shade(IRON, 0.6))
    for cx, cy, r in ((160, 150, 90), (420, 220, 70), (260, 320, 50)):
        c.ring(cx, cy, r, r - 14, BRASS)
        c.ellipse(cx, cy, 16, 16, BRASS_DARK)
        for a in range(4):
            t = a * math.pi / 2
            c.line(cx, cy, cx + (r - 10) * math.cos(t), cy + (r - 10) * math.sin(t), 6, BRASS)
    return c


def chain():
    """200 x 140: the drive chain, lying loose (the puzzle puts it back)."""
    c = Canvas(200, 140)
    for k in range(16):
        x, y = 14 + k * 11, 70 + 40 * math.sin(k * 0.6)
        c.ring(x, y, 8, 4, IRON)
    return c


def pictures():
    """File name (below data/locations) -> Canvas of every picture of the locations."""
    return {
        "loc1_back.png": cabin_back(),
        "loc1_door.png": door(),
        "loc1_chest.png": chest(),
        "loc1_desk.png": desk(),
        "loc1_lamp.png": lamp(),
        "loc1_glow.png": glow(),
        "loc1_shelf.png": shelf(),
        "loc1_shell.png": shell(),
        "loc1_coin.png": coin(),
        "loc1_anchor.png": anchor(),
        "loc1_crab.png": crab(),
        "loc1_glint.png": glint(),
        "loc1c_desk_top.png": desk_top(),
        "loc1c_drawer.png": drawer(),
        "loc1c_letter.png": letter(),
        "loc1c_close.png": close_button(),
        "loc2_back.png": harbour_back(),
        "loc2_boat.png": boat(),
        "loc2_net.png": net(),
        "loc2_gull.png": gull(),
        "loc2_buoy.png": buoy(),
        "loc2_crate.png": crate(),
        "loc2_path.png": path_sign(),
        "loc2c_back.png": crate_inside(),
        "loc2c_padlock.png": padlock(),
        "loc3_back.png": stair_back(),
        "loc3_hatch.png": hatch(),
        "loc3_cupboard.png": cupboard(),
        "loc3_basket.png": basket(),
        "loc3_bell.png": bell(),
        "loc3_spoon.png": spoon(),
        "loc3_candle.png": candle(),
        "loc3_cup.png": cup(),
        "loc3_spyglass.png": spyglass(),
        "loc3c_back.png": cupboard_inside(),
        "loc3c_strongbox.png": strongbox(),
        "loc4_back.png": lamp_room_back(),
        "loc4_lamp.png": great_lamp(),
        "loc4_flame.png": lamp_flame(),
        "loc4_panes.png": panes(),
        "loc4_clock.png": clockwork(),
        "loc4_horn.png": horn(),
        "loc4_toolbox.png": toolbox(),
        "loc4_cog.png": cog(),
        "loc4_spanner.png": spanner(),
        "loc4_oilcan.png": oilcan(),
        "loc4c_back.png": gears_closeup(),
        "loc4c_chain.png": chain(),
    }
