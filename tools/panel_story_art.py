#!/usr/bin/env python3
"""Draws the pictures and synthesizes the sounds of the game panel and the story windows.

The panel's pictures go to data/panel (the strip, its slots and buttons, the hint charge, the aims
list, the search list with its stroke and silhouettes, the inventory items), the story's to
data/story (two speakers and their cloud, the skip button, the help window and arrows, the selection
light, a comic, a movie and the credits, the map/diary with its entries and pages, two characters and
the small "_low" texture of one). The templates, "effects_desc" and the texts that use them are
written by hand; the models come from kv2_modeltool (PanelStoryModels.h), the particle files from
kv2_modeltool --effects:

    python3 tools/panel_story_art.py            # writes below demo/ next to this folder
    python3 tools/panel_story_art.py OUT_DIR    # writes below OUT_DIR instead

make_demo.py runs it too. Every run writes the same bytes.
"""

import math
import os
import sys

import make_demo
import room_art
from make_sounds import RATE, Noise, envelope, note, wav_bytes

INK = (40, 30, 24)
PAPER = (232, 220, 190)
WOOD = (110, 74, 44)
WOOD_DARK = (70, 46, 28)
BRASS = (206, 164, 70)
BRASS_LIGHT = (240, 210, 130)
SEA = (36, 84, 120)
SKY = (120, 170, 210)
ROPE = (170, 130, 80)
STEEL = (150, 160, 172)
GREEN = (80, 160, 90)
RED = (190, 60, 50)
WHITE = (250, 248, 240)


def canvas(width, height, fill=(0, 0, 0, 0)):
    return room_art.Canvas(width, height, fill)


def framed(width, height, fill, edge, thickness=3):
    c = canvas(width, height, fill + (255,))
    c.rect(0, 0, width, thickness, edge)
    c.rect(0, height - thickness, width, height, edge)
    c.rect(0, 0, thickness, height, edge)
    c.rect(width - thickness, 0, width, height, edge)
    return c


def atlas(width, height, faces, mark):
    """A button's 2 x 2 atlas: normal, hover / pressed, disabled; mark(c, x0, y0) draws its sign."""
    c = canvas(width * 2, height * 2)
    for k, face in enumerate(faces):
        x0, y0 = (k % 2) * width, (k // 2) * height
        c.rect(x0 + 2, y0 + 2, x0 + width - 2, y0 + height - 2, face + (255,))
        c.rect(x0 + 2, y0 + 2, x0 + width - 2, y0 + 5, INK)
        c.rect(x0 + 2, y0 + height - 5, x0 + width - 2, y0 + height - 2, INK)
        c.rect(x0 + 2, y0 + 2, x0 + 5, y0 + height - 2, INK)
        c.rect(x0 + width - 5, y0 + 2, x0 + width - 2, y0 + height - 2, INK)
        mark(c, x0, y0)
    return c


BUTTON_FACES = [(96, 128, 160), (130, 170, 205), (60, 88, 120), (128, 128, 128)]


# ---------------------------------------------------------------------------------------------
# The panel


def bar():
    c = canvas(128, 14, WOOD + (255,))
    for x in range(0, 128, 16):
        c.rect(x, 0, x + 1, 14, WOOD_DARK)
    c.rect(0, 0, 128, 2, BRASS)
    return c


def slot():
    c = canvas(36, 36)
    c.ellipse(18, 18, 17, 17, (30, 40, 56, 200))
    c.ring(18, 18, 17, 15, BRASS)
    return c


def menu_mark(c, x0, y0):
    for i in range(3):
        c.rect(x0 + 18, y0 + 20 + i * 10, x0 + 46, y0 + 25 + i * 10, WHITE)


def hint_mark(c, x0, y0):
    c.ellipse(x0 + 32, y0 + 28, 12, 12, BRASS_LIGHT)
    c.rect(x0 + 27, y0 + 40, x0 + 37, y0 + 48, STEEL)


def room_mark(c, x0, y0):
    c.rect(x0 + 16, y0 + 16, x0 + 48, y0 + 48, PAPER)
    c.line(x0 + 20, y0 + 40, x0 + 44, y0 + 22, 3, RED)


def aims_mark(c, x0, y0):
    for i in range(3):
        c.ellipse(x0 + 18, y0 + 20 + i * 12, 3, 3, WHITE)
        c.rect(x0 + 25, y0 + 18 + i * 12, x0 + 48, y0 + 22 + i * 12, WHITE)


def charge():
    """Eight cells of 32 x 8: the bar filled by an eighth more in each."""
    c = canvas(256, 8)
    for k in range(8):
        x0 = k * 32
        c.rect(x0 + 1, 1, x0 + 31, 7, (30, 30, 40, 255))
        c.rect(x0 + 2, 2, x0 + 2 + (k + 1) * 28 // 8, 6, BRASS_LIGHT)
    return c


def glow():
    c = canvas(56, 56)
    for r in range(27, 0, -3):
        c.ellipse(28, 28, r, r, (255, 220, 120, int(40 + (27 - r) * 6)))
    return c


def aims_back():
    c = framed(105, 62, PAPER, INK, 2)
    for y in range(12, 58, 10):
        c.rect(8, y, 97, y + 1, (200, 186, 150))
    return c


def aim_line():
    c = canvas(48, 6)
    c.rect(0, 5, 48, 6, (120, 100, 70, 160))
    return c


def aim_picture(colour, sign):
    c = canvas(48, 48)
    c.ellipse(24, 24, 22, 22, colour + (255,))
    c.ring(24, 24, 22, 19, INK)
    sign(c)
    return c


def aim_get():
    return aim_picture(BRASS, lambda c: (c.rect(21, 10, 27, 30, INK), c.rect(21, 34, 27, 40, INK)))


def aim_solve():
    return aim_picture(GREEN, lambda c: (c.line(13, 25, 21, 34, 4, WHITE), c.line(21, 34, 36, 14, 4, WHITE)))


def list_back():
    """Dark, so that the list's white lines read on it."""
    c = framed(75, 59, (46, 36, 30), WOOD_DARK, 2)
    c.rect(4, 4, 71, 6, (76, 60, 46))
    return c


def strike():
    """Four cells of 100 x 6: empty, then the stroke a third, two thirds and all the way across."""
    c = canvas(400, 6)
    for k in range(1, 4):
        x0 = k * 100
        c.line(x0 + 3, 3, x0 + 3 + 94 * k / 3.0, 3, 3, RED)
    return c


def scarf():
    c = canvas(32, 32)
    c.polygon([(4, 8), (28, 8), (24, 14), (8, 14)], RED)
    c.rect(8, 14, 13, 28, RED)
    c.rect(8, 26, 13, 28, WHITE)
    return c


def coat():
    c = canvas(32, 32)
    c.polygon([(8, 4), (24, 4), (28, 30), (4, 30)], SEA)
    c.line(16, 6, 16, 28, 1, INK)
    return c


def item_picture(draw):
    c = canvas(56, 56)
    draw(c)
    return c


ITEMS = {
    "tarred_rope": lambda c: (c.ring(28, 28, 22, 14, ROPE), c.ring(28, 28, 16, 13, WOOD_DARK)),
    "boat_hook": lambda c: (c.line(12, 48, 40, 12, 5, WOOD), c.ring(40, 16, 8, 5, STEEL)),
    "oil_flask": lambda c: (c.ellipse(28, 34, 16, 16, (90, 120, 60)), c.rect(24, 8, 32, 20, (90, 120, 60)),
                            c.rect(23, 6, 33, 9, WOOD_DARK)),
    "lens_shard1": lambda c: c.polygon([(8, 10), (40, 14), (20, 46)], (170, 214, 230)),
    "lens_shard2": lambda c: c.polygon([(14, 8), (48, 22), (30, 48)], (160, 206, 226)),
    "lens_shard3": lambda c: c.polygon([(10, 30), (44, 8), (46, 44)], (150, 200, 222)),
    "brass_lens": lambda c: (c.ellipse(28, 28, 24, 24, BRASS), c.ellipse(28, 28, 19, 19, (176, 218, 232)),
                             c.ellipse(22, 22, 5, 5, WHITE)),
    "gull_feather": lambda c: (c.polygon([(10, 46), (40, 8), (46, 14), (16, 50)], (236, 236, 230)),
                               c.line(12, 48, 44, 10, 1, (150, 150, 150))),
    "wick": lambda c: (c.line(10, 44, 46, 12, 5, (236, 228, 200)), c.ring(14, 42, 7, 3, (236, 228, 200))),
    "flint": lambda c: c.polygon([(10, 30), (22, 10), (44, 16), (46, 38), (24, 46)], (96, 100, 110)),
    "fire_steel": lambda c: (c.ring(28, 26, 18, 12, STEEL), c.rect(14, 38, 42, 46, STEEL)),
    "tinderbox": lambda c: (c.rect(8, 16, 48, 44, BRASS), c.rect(8, 12, 48, 18, WOOD_DARK),
                            c.ellipse(28, 30, 6, 6, (96, 100, 110))),
    "brass_key": lambda c: (c.ring(16, 28, 10, 5, BRASS), c.line(26, 28, 50, 28, 4, BRASS),
                            c.rect(40, 28, 44, 38, BRASS), c.rect(46, 28, 50, 36, BRASS)),
}


def silhouette(points):
    c = canvas(48, 48)
    c.polygon(points, (30, 30, 40, 200))
    return c


SILHOUETTES = {
    "starfish": [(24, 2), (29, 18), (46, 18), (32, 28), (38, 46), (24, 35), (10, 46), (16, 28), (2, 18),
                 (19, 18)],
    "bottle": [(19, 2), (29, 2), (29, 14), (36, 22), (36, 46), (12, 46), (12, 22), (19, 14)],
    "anchor": [(21, 2), (27, 2), (27, 34), (40, 26), (44, 30), (24, 46), (4, 30), (8, 26), (21, 34)],
}


# ---------------------------------------------------------------------------------------------
# The story


def speaker(coat_colour, hair, skin=(230, 190, 160)):
    c = canvas(100, 130)
    c.polygon([(10, 130), (22, 74), (78, 74), (90, 130)], coat_colour)
    c.ellipse(50, 48, 24, 28, skin)
    c.ellipse(50, 28, 26, 14, hair)
    c.ellipse(41, 48, 3, 3, INK)
    c.ellipse(59, 48, 3, 3, INK)
    c.line(43, 62, 57, 62, 2, (150, 80, 70))
    return c


def cloud():
    c = canvas(110, 30)
    c.ellipse(55, 15, 54, 14, (250, 248, 236, 235))
    c.polygon([(14, 22), (6, 30), (24, 24)], (250, 248, 236, 235))
    return c


def skip_mark(c, x0, y0):
    c.polygon([(x0 + 32, y0 + 8), (x0 + 44, y0 + 16), (x0 + 32, y0 + 24)], WHITE)
    c.polygon([(x0 + 46, y0 + 8), (x0 + 58, y0 + 16), (x0 + 46, y0 + 24)], WHITE)


def help_back():
    return framed(80, 24, (250, 240, 200), BRASS, 2)


def arrow(points):
    c = canvas(32, 32)
    c.polygon(points, (240, 190, 60))
    return c


def light():
    c = canvas(64, 20)
    for r in range(10, 0, -2):
        c.ellipse(32, 10, r * 3.1, r, (255, 230, 140, 30 + (10 - r) * 12))
    return c


def comic(k):
    """Panel k of the storm: the sky darkens, the waves rise, the lamp goes out, a light comes back."""
    sky = [(150, 190, 220), (110, 130, 160), (60, 70, 90), (40, 50, 80)][k]
    c = framed(55, 75, sky, INK, 2)
    c.rect(2, 50 - k * 4, 53, 73, SEA)
    c.polygon([(40, 50 - k * 4), (44, 18), (50, 18), (52, 50 - k * 4)], WHITE)
    lamp = [BRASS_LIGHT, BRASS_LIGHT, (60, 60, 60), (255, 240, 150)][k]
    c.ellipse(47, 16, 4, 4, lamp)
    return c


def movie():
    """Eight cells of 64 x 64: a ferry crossing from left to right under a setting sun."""
    c = canvas(512, 64)
    for k in range(8):
        x0 = k * 64
        c.rect(x0, 0, x0 + 64, 40, (200 - k * 12, 150 - k * 10, 120 + k * 4, 255))
        c.ellipse(x0 + 44, 14 + k * 3, 7, 7, (255, 210, 120))
        c.rect(x0, 40, x0 + 64, 64, SEA + (255,))
        bx = x0 + 4 + k * 6
        c.polygon([(bx, 40), (bx + 20, 40), (bx + 16, 46), (bx + 4, 46)], WOOD)
        c.rect(bx + 9, 28, bx + 11, 40, INK)
    return c


def credits():
    """Eight cells of 64 x 64: lines of a roll moving up."""
    c = canvas(512, 64, (20, 24, 36, 255))
    for k in range(8):
        x0 = k * 64
        for n in range(6):
            y = 70 - k * 8 - n * 12
            if 2 <= y < 60:
                c.rect(x0 + 12, y, x0 + 52 - (n % 3) * 8, y + 3, (220, 210, 180))
    return c


def diary():
    c = framed(105, 75, (150, 110, 70), WOOD_DARK, 3)
    c.rect(8, 6, 51, 69, PAPER)
    c.rect(54, 6, 97, 69, PAPER)
    c.rect(51, 4, 54, 71, WOOD_DARK)
    return c


def entry_mark(c, x0, y0):
    c.ellipse(x0 + 28, y0 + 28, 10, 10, RED)


def page(k):
    """The sketch map: the coast, and one more place marked on each page."""
    c = canvas(90, 75, PAPER + (255,))
    c.polygon([(0, 75), (0, 40), (20, 34), (34, 44), (52, 30), (70, 38), (90, 30), (90, 75)], (200, 186, 140))
    places = [(18, 50), (44, 56), (72, 48)]
    for n, (x, y) in enumerate(places[:k]):
        c.ellipse(x, y, 4, 4, RED)
        if n:
            px, py = places[n - 1]
            c.line(px, py, x, y, 1, INK)
    return c


def close_mark(c, x0, y0):
    c.line(x0 + 14, y0 + 14, x0 + 34, y0 + 34, 4, WHITE)
    c.line(x0 + 34, y0 + 14, x0 + 14, y0 + 34, 4, WHITE)


def compass():
    c = canvas(32, 32)
    c.ellipse(16, 16, 15, 15, BRASS)
    c.ellipse(16, 16, 12, 12, PAPER)
    c.polygon([(16, 5), (19, 16), (16, 27), (13, 16)], RED)
    return c


def gull(scale=1):
    """Four cells of 48 x 48 (scaled): the wings up, level, down, level."""
    s = scale
    c = canvas(192 * s, 48 * s)
    for k, lift in enumerate((-10, 0, 8, 0)):
        x0 = k * 48 * s
        c.ellipse(x0 + 24 * s, 28 * s, 10 * s, 6 * s, (240, 240, 236))
        c.line(x0 + 16 * s, 26 * s, x0 + 4 * s, (26 + lift) * s, 3 * s, (90, 90, 96))
        c.line(x0 + 32 * s, 26 * s, x0 + 44 * s, (26 + lift) * s, 3 * s, (90, 90, 96))
        c.ellipse(x0 + 33 * s, 25 * s, 2 * s, 2 * s, (240, 170, 40))
    return c


def cat():
    """Four cells of 48 x 48: a sitting cat whose tail sways."""
    c = canvas(192, 48)
    for k, sway in enumerate((0, 6, 10, 6)):
        x0 = k * 48
        c.ellipse(x0 + 22, 34, 11, 12, (60, 56, 52))
        c.ellipse(x0 + 22, 17, 8, 7, (60, 56, 52))
        c.polygon([(x0 + 15, 13), (x0 + 17, 4), (x0 + 21, 11)], (60, 56, 52))
        c.polygon([(x0 + 23, 11), (x0 + 27, 4), (x0 + 29, 13)], (60, 56, 52))
        c.line(x0 + 32, 42, x0 + 38 + sway * 0.4, 28 - sway, 3, (60, 56, 52))
        c.ellipse(x0 + 19, 16, 1.5, 1.5, (200, 220, 90))
        c.ellipse(x0 + 25, 16, 1.5, 1.5, (200, 220, 90))
    return c


def pictures():
    """Path below data/ -> canvas."""
    out = {
        "panel/gp_bar.png": bar(),
        "panel/gp_slot.png": slot(),
        "panel/gp_menu_button.png": atlas(64, 64, BUTTON_FACES, menu_mark),
        "panel/gp_hint_button.png": atlas(64, 64, BUTTON_FACES, hint_mark),
        "panel/gp_room_button.png": atlas(64, 64, BUTTON_FACES, room_mark),
        "panel/gp_aims_button.png": atlas(64, 64, BUTTON_FACES, aims_mark),
        "panel/gp_charge.png": charge(),
        "panel/gp_glow.png": glow(),
        "panel/gp_aims_back.png": aims_back(),
        "panel/gp_aim_line.png": aim_line(),
        "panel/gp_aim_get.png": aim_get(),
        "panel/gp_aim_solve.png": aim_solve(),
        "panel/gp_list_back.png": list_back(),
        "panel/gp_strike.png": strike(),
        "panel/gp_scarf.png": scarf(),
        "panel/gp_coat.png": coat(),
        "story/st_mira.png": speaker((60, 90, 130), (120, 70, 40)),
        "story/st_jorund.png": speaker((70, 70, 60), (210, 210, 205)),
        "story/st_cloud.png": cloud(),
        "story/st_skip.png": atlas(96, 32, BUTTON_FACES, skip_mark),
        "story/st_help_back.png": help_back(),
        "story/st_arrow_d.png": arrow([(8, 4), (24, 4), (24, 16), (30, 16), (16, 30), (2, 16), (8, 16)]),
        "story/st_arrow_lt.png": arrow([(28, 8), (28, 24), (16, 24), (16, 30), (2, 16), (16, 2), (16, 8)]),
        "story/st_arrow_rt.png": arrow([(4, 8), (16, 8), (16, 2), (30, 16), (16, 30), (16, 24), (4, 24)]),
        "story/st_light.png": light(),
        "story/st_movie.png": movie(),
        "story/st_credits.png": credits(),
        "story/st_diary.png": diary(),
        "story/st_entry.png": atlas(56, 56, BUTTON_FACES, entry_mark),
        "story/st_close.png": atlas(48, 48, BUTTON_FACES, close_mark),
        "story/st_compass.png": compass(),
        "story/st_gull.png": gull(2),
        "story/st_gull_low.png": gull(1),
        "story/st_cat.png": cat(),
    }
    for name, draw in ITEMS.items():
        out["panel/item_%s.png" % name] = item_picture(draw)
    for name, points in SILHOUETTES.items():
        out["panel/gp_sil_%s.png" % name] = silhouette(points)
    for k in range(4):
        out["story/st_comic%d.png" % (k + 1)] = comic(k)
        out["story/st_page%d.png" % k] = page(k)
    return out


# ---------------------------------------------------------------------------------------------
# Sounds: 44.1 kHz stereo WAV


def chord(seconds, freqs, step, decay, level):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = sum(note(f, t - n * step, seconds - n * step, decay) for n, f in enumerate(freqs)) * level
        out.append((v, v * 0.9))
    return out


def hint():
    """A rising shimmer: three quick bell notes."""
    return chord(0.7, [987.8, 1318.5, 1975.5], 0.07, 4.0, 0.25)


def hint_full():
    """The charge is full: a soft two-note chime."""
    return chord(0.9, [659.3, 987.8], 0.15, 3.0, 0.3)


def crossout():
    """A pen stroke: a short burst of noise sliding up."""
    noise = Noise(53)
    seconds = 0.25
    low = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        low += (0.1 + 0.6 * t / seconds) * (noise.next() - low)
        v = low * envelope(t, seconds, 0.01, 0.08) * 0.7
        out.append((v, v * 0.85))
    return out


def gull_cry():
    """Two falling cries."""
    out = []
    for n in range(2):
        seconds = 0.3
        phase = 0.0
        for i in range(int(seconds * RATE)):
            t = i / RATE
            f = 1500.0 - 700.0 * t / seconds
            phase += 2 * math.pi * f / RATE
            v = envelope(t, seconds, 0.02, 0.1) * 0.25 * (math.sin(phase) + 0.3 * math.sin(2 * phase))
            out.append((v * 0.8, v))
        out += [(0.0, 0.0)] * int(0.08 * RATE)
    return out


def comic_turn():
    """A card laid down: a low knock under a short rustle."""
    noise = Noise(61)
    seconds = 0.3
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = envelope(t, seconds, 0.002, 0.1) * (0.3 * noise.next() * math.exp(-t * 20) +
                                                0.4 * math.sin(2 * math.pi * 140 * t) * math.exp(-t * 14))
        out.append((v, v))
    return out


SOUNDS = {
    "panel/hint.wav": hint,
    "panel/hint_full.wav": hint_full,
    "panel/crossout.wav": crossout,
    "story/gull_cry.wav": gull_cry,
    "story/comic_turn.wav": comic_turn,
}


def files():
    """(path below the demo folder, bytes) of every picture and sound."""
    out = [("data/" + name, make_demo.png_bytes(c.width, c.height, c.pixels))
           for name, c in sorted(pictures().items())]
    out += [("data/" + name, wav_bytes(2, RATE, make())) for name, make in sorted(SOUNDS.items())]
    return out


def main(root=None):
    if root is None:
        here = os.path.dirname(os.path.abspath(__file__))
        root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "demo")
    for relative, data in files():
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")


if __name__ == "__main__":
    main()
