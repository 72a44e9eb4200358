"""The pictures of the demo's lantern room, drawn with the standard library only.

Every picture is a Canvas of straight (not premultiplied) RGBA bytes, top row first. Shapes
are filled per pixel over their bounding box; edges get a little coverage antialiasing from
four sub-samples, so that the scaled-down objects do not look jagged. Noise comes from an
integer hash, so the output is the same bytes on every run.
"""

import math


def hash2(x, y, seed=0):
    """A well-mixed 16-bit value for an integer position."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFFFF


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3])


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(fill) * (width * height))

    def rows(self):
        w = self.width * 4
        return [[tuple(self.pixels[y * w + x * 4:y * w + x * 4 + 4]) for x in range(self.width)]
                for y in range(self.height)]

    def blend(self, x, y, rgb, alpha):
        """Source-over of one pixel; alpha in 0..1."""
        if alpha <= 0 or x < 0 or y < 0 or x >= self.width or y >= self.height:
            return
        i = (y * self.width + x) * 4
        p = self.pixels
        if alpha >= 1:
            p[i], p[i + 1], p[i + 2], p[i + 3] = rgb[0], rgb[1], rgb[2], 255
            return
        da = p[i + 3] / 255.0
        oa = alpha + da * (1 - alpha)
        for k in range(3):
            p[i + k] = int((rgb[k] * alpha + p[i + k] * da * (1 - alpha)) / oa + 0.5)
        p[i + 3] = int(oa * 255 + 0.5)

    def shape(self, box, inside, colour):
        """Fills the pixels of box (x0, y0, x1, y1) whose sub-samples pass inside(x, y).

        colour is an (r, g, b) or (r, g, b, a) tuple, or a function of the pixel position that
        returns one."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])), int(math.ceil(box[2])),
                          int(math.ceil(box[3])))
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        paint = colour if callable(colour) else (lambda x, y: colour)
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = (inside(x + 0.25, y + 0.25) + inside(x + 0.75, y + 0.25) + inside(x + 0.25, y + 0.75)
                        + inside(x + 0.75, y + 0.75))
                if hits:
                    c = paint(x, y)
                    a = (c[3] / 255.0 if len(c) > 3 else 1.0) * hits / 4.0
                    self.blend(x, y, c, a)

    def rect(self, x0, y0, x1, y1, colour):
        self.shape((x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shape((cx - rx, cy - ry, cx + rx, cy + ry),
                   lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return r_in * r_in <= d <= r_out * r_out

        self.shape((cx - r_out, cy - r_out, cx + r_out, cy + r_out), inside, colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            # Even-odd crossings of a ray to the right.
            crossings = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    crossings = not crossings
                j = i
            return crossings

        self.shape((min(xs), min(ys), max(xs), max(ys)), inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        """A thick segment with round ends."""
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1.0
        r = width / 2.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= r * r

        self.shape((min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r), inside, colour)


# ---------------------------------------------------------------------------------------------
# Palette.

STONE = (74, 82, 98)
MORTAR = (44, 48, 58)
WOOD = (112, 74, 44)
WOOD_DARK = (70, 44, 26)
BRASS = (196, 150, 62)
BRASS_DARK = (128, 92, 36)
BRASS_LIGHT = (236, 204, 120)
GLASS = (170, 214, 220)
PAPER = (230, 218, 188)
INK = (60, 44, 30)
NIGHT_TOP = (10, 16, 44)
NIGHT_LOW = (44, 66, 118)
SEA = (18, 42, 74)
MOON = (244, 236, 200)



# A push button's picture is a 2 x 2 atlas whose cell the button picks by its state: normal, hovered
# (top row), pressed, disabled (bottom row). Each cell is the face, lit, darkened or greyed.
BUTTON_CELLS = [(1.0, False), (1.2, False), (0.75, False), (0.8, True)]


def button_atlas(face):
    c = Canvas(face.width * 2, face.height * 2)
    for k, (light, grey) in enumerate(BUTTON_CELLS):
        x0, y0 = (k % 2) * face.width, (k // 2) * face.height
        for y in range(face.height):
            for x in range(face.width):
                at = (y * face.width + x) * 4
                r, g, b, a = face.pixels[at:at + 4]
                if grey:
                    r = g = b = (r * 30 + g * 59 + b * 11) // 100
                    a = a * 3 // 4
                out = ((y0 + y) * c.width + x0 + x) * 4
                c.pixels[out:out + 4] = bytes((min(255, int(r * light)), min(255, int(g * light)),
                                               min(255, int(b * light)), a))
    return c


def wood_grain(base, seed, plank_height=None):
    """Streaky wood: lightness bands along x that waver with y, plus fine noise."""

    def paint(x, y):
        streak = math.sin(y * 0.9 + math.sin(x * 0.05 + seed) * 2.0) * 0.06
        noise = (hash2(x // 4, y // 2, seed) % 4) * 0.02
        return shade(base, 0.92 + streak + noise)

    return paint


def brass(x0, x1, seed=0):
    """A cylinder lit from the left: bright near a third of the width, dark at the edges."""

    def paint(x, y):
        t = (x - x0) / max(1.0, x1 - x0)
        light = 1.0 - abs(t - 0.33) * 1.4
        return mix(BRASS_DARK, BRASS_LIGHT, max(0.0, min(1.0, light)))

    return paint


# ---------------------------------------------------------------------------------------------
# The back wall: stone, an arched window on the night sea, a floor of planks. 1024 x 768.

WINDOW_LEFT, WINDOW_RIGHT, WINDOW_TOP, WINDOW_BOTTOM = 362, 662, 70, 430
WINDOW_ARCH_Y = WINDOW_TOP + 150
HORIZON = 340
FLOOR_TOP = 600


def in_window(x, y, grow=0.0):
    cx, r = (WINDOW_LEFT + WINDOW_RIGHT) / 2.0, (WINDOW_RIGHT - WINDOW_LEFT) / 2.0 + grow
    if y > WINDOW_BOTTOM + grow or abs(x - cx) > r:
        return False
    if y >= WINDOW_ARCH_Y:
        return True
    return (x - cx) ** 2 + (y - WINDOW_ARCH_Y) ** 2 <= r * r


def back_wall():
    c = Canvas(1024, 768)
    width, height = c.width, c.height
    p = c.pixels
    for y in range(height):
        row = y // 48
        for x in range(width):
            shift = 48 if row % 2 else 0
            bx = (x + shift) // 96
            in_mortar = (y % 48) < 3 or ((x + shift) % 96) < 3
            if y >= FLOOR_TOP:
                plank = (y - FLOOR_TOP) // 28
                seam = (y - FLOOR_TOP) % 28 < 2 or ((x + plank * 211) % 256) < 2
                base = shade(WOOD, 0.8 + (hash2(plank, (x + plank * 211) // 256, 7) % 40) / 200.0)
                colour = shade(WOOD_DARK, 0.7) if seam else wood_grain(base, plank)(x, y)
                # Darker towards the wall.
                colour = shade(colour, 0.7 + 0.3 * (y - FLOOR_TOP) / (height - FLOOR_TOP))
            elif in_mortar:
                colour = MORTAR
            else:
                block = hash2(bx, row, 3)
                grain = (hash2(x // 6, y // 6, 5) % 4) * 0.025
                colour = shade(STONE, 0.85 + (block % 30) / 100.0 + grain)
            # A vignette: the corners fall into shadow, the lamp side is a little brighter.
            dx, dy = (x - 560) / 700.0, (y - 360) / 560.0
            light = max(0.45, 1.0 - (dx * dx + dy * dy) * 0.9)
            colour = shade(colour, light)
            i = (y * width + x) * 4
            p[i:i + 4] = bytes(colour) + b"\xff"

    # The skirting board between wall and floor.
    c.rect(0, FLOOR_TOP - 10, width, FLOOR_TOP, wood_grain(WOOD_DARK, 11))
    c.rect(0, FLOOR_TOP - 12, width, FLOOR_TOP - 10, shade(WOOD, 1.2))

    # The window: a frame around the opening, then the night inside.
    c.shape((WINDOW_LEFT - 20, WINDOW_TOP - 20, WINDOW_RIGHT + 20, WINDOW_BOTTOM + 20),
            lambda x, y: in_window(x, y, 16), wood_grain(WOOD_DARK, 3))

    def night(x, y):
        if y >= HORIZON:
            t = (y - HORIZON) / float(WINDOW_BOTTOM - HORIZON)
            colour = mix(shade(SEA, 1.3), SEA, t)
            # Moonlight on the water below the moon.
            if abs(x - 590) < 30 - t * 10 and (y + (x // 7) * 3) % 9 < 3:
                colour = mix(colour, MOON, 0.5 - t * 0.3)
            return colour
        t = (y - WINDOW_TOP) / float(HORIZON - WINDOW_TOP)
        colour = mix(NIGHT_TOP, NIGHT_LOW, t * t)
        if hash2(x, y, 21) < 40:
            colour = mix(colour, (255, 255, 240), 0.5 + (hash2(x, y, 22) % 50) / 100.0)
        return colour

    c.shape((WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM), in_window, night)
    c.ellipse(590, 150, 34, 34, (70, 86, 140, 90))  # the halo
    c.ellipse(590, 150, 24, 24, MOON)
    c.ellipse(598, 144, 20, 20, (226, 214, 170))
    # A far headland with a second light.
    c.polygon([(WINDOW_LEFT, HORIZON), (WINDOW_LEFT, HORIZON - 22), (420, HORIZON - 30), (470, HORIZON - 12),
               (500, HORIZON)], (16, 24, 40))
    c.ellipse(430, HORIZON - 33, 3, 3, (255, 220, 140))

    # Glazing bars and the sill.
    cx = (WINDOW_LEFT + WINDOW_RIGHT) / 2.0
    c.shape((cx - 5, WINDOW_TOP, cx + 5, WINDOW_BOTTOM), lambda x, y: in_window(x, y), wood_grain(WOOD_DARK, 4))
    c.shape((WINDOW_LEFT, 286, WINDOW_RIGHT, 296), lambda x, y: in_window(x, y), wood_grain(WOOD_DARK, 5))
    c.rect(WINDOW_LEFT - 34, WINDOW_BOTTOM + 8, WINDOW_RIGHT + 34, WINDOW_BOTTOM + 24, wood_grain(WOOD, 6))
    c.rect(WINDOW_LEFT - 34, WINDOW_BOTTOM + 24, WINDOW_RIGHT + 34, WINDOW_BOTTOM + 28, shade(WOOD_DARK, 0.8))
    return c


# ---------------------------------------------------------------------------------------------
# Furniture and objects, each on a transparent ground.

def table():
    """448 x 224: a plank top seen a little from above, an apron and two legs."""
    c = Canvas(448, 224)
    c.rect(34, 84, 62, 224, wood_grain(WOOD_DARK, 31))
    c.rect(386, 84, 414, 224, wood_grain(WOOD_DARK, 32))
    c.rect(18, 60, 430, 90, wood_grain(shade(WOOD, 0.75), 33))
    c.polygon([(30, 10), (418, 10), (448, 48), (0, 48)], wood_grain(shade(WOOD, 1.15), 34))
    c.rect(0, 48, 448, 62, wood_grain(WOOD, 35))
    c.rect(0, 62, 448, 64, shade(WOOD_DARK, 0.6))
    return c


def lamp():
    """224 x 384: the lighthouse lens on its brass pedestal."""
    c = Canvas(224, 384)
    # Pedestal and base plate.
    c.polygon([(72, 300), (152, 300), (176, 364), (48, 364)], brass(48, 176))
    c.rect(30, 362, 194, 384, brass(30, 194))
    # The lens: glass drum with prism rings, brass bands top and bottom.
    def glass(x, y):
        t = (x - 32) / 160.0
        edge = abs(t - 0.5) * 2
        colour = mix(GLASS, (90, 140, 160), edge * edge)
        if (y - 60) % 18 < 4:
            colour = mix(colour, (250, 255, 255), 0.5)
        return colour + (215,)

    c.rect(32, 64, 192, 296, glass)
    c.ellipse(112, 180, 44, 44, (250, 246, 210, 120))
    c.ring(112, 180, 46, 40, BRASS_DARK)
    for x in (32, 72, 112, 152, 188):
        c.rect(x, 64, x + 4, 296, BRASS_DARK)
    c.rect(26, 52, 198, 66, brass(26, 198))
    c.rect(26, 294, 198, 308, brass(26, 198))
    # The dome and its vent.
    c.shape((30, 10, 194, 54), lambda x, y: y <= 54 and ((x - 112) / 82.0) ** 2 + ((y - 54) / 42.0) ** 2 <= 1,
            brass(30, 194))
    c.rect(104, 0, 120, 14, brass(104, 120))
    return c


FLAME_CELL = (48, 64)


def flame_sheet():
    """4 x 2 cells of 48 x 64: a flame that flickers, one cell per frame."""
    cw, ch = FLAME_CELL
    c = Canvas(cw * 4, ch * 2)
    for k in range(8):
        ox, oy = (k % 4) * cw, (k // 4) * ch
        height = 44 + 10 * math.sin(k * math.pi / 4)
        sway = 4 * math.sin(k * math.pi / 2 + 0.6)
        base_y = oy + ch - 6

        def flame(scale, colour, ox=ox, height=height, sway=sway, base_y=base_y):
            top = base_y - height * scale
            cx = ox + cw / 2.0

            def inside(x, y):
                if y < top or y > base_y:
                    return False
                t = (base_y - y) / (base_y - top)  # 0 at the wick, 1 at the tip
                r = 13 * scale * math.sin(math.pi * (0.15 + 0.85 * (1 - t)) ** 0.8) * (1 - t) ** 0.35
                return abs(x - (cx + sway * t * t)) <= r

            c.shape((ox, top, ox + cw, base_y + 1), inside, colour)

        # The glow first, then the flame from the outside in.
        c.ellipse(ox + cw / 2.0, base_y - height / 2.0, 22, height / 2.0 + 6, (255, 190, 80, 60))
        flame(1.0, (240, 120, 30))
        flame(0.75, (255, 190, 60))
        flame(0.45, (255, 246, 200))
        c.rect(ox + 22, base_y - 2, ox + 26, base_y + 4, (40, 30, 24))
    return c


def logbook():
    """128 x 72: an open log book."""
    c = Canvas(128, 72)
    c.polygon([(6, 14), (64, 20), (122, 14), (128, 66), (64, 72), (0, 66)], (96, 30, 24))
    c.polygon([(10, 8), (64, 14), (64, 64), (6, 58)], PAPER)
    c.polygon([(64, 14), (118, 8), (122, 58), (64, 64)], shade(PAPER, 0.92))
    for i in range(6):
        y = 22 + i * 6
        c.line(14, y - 1, 56, y + 3, 1.2, INK)
        c.line(72, y + 3, 112 - (i % 3) * 8, y - 1, 1.2, INK)
    c.line(64, 14, 64, 64, 1.5, shade(PAPER, 0.6))
    return c


def telescope():
    """160 x 48: a brass spyglass lying on its side."""
    c = Canvas(160, 48)
    c.polygon([(4, 18), (70, 14), (70, 38), (4, 34)], (82, 52, 34))

    def tube(x, y):
        t = (y - 10) / 32.0
        return mix(BRASS_LIGHT, BRASS_DARK, abs(t - 0.3) * 1.4)

    c.rect(70, 12, 118, 40, tube)
    c.rect(118, 8, 156, 44, tube)
    for x in (70, 114, 118, 150):
        c.rect(x, 8 if x >= 118 else 12, x + 4, 44 if x >= 118 else 40, BRASS_DARK)
    c.ellipse(156, 26, 4, 18, (40, 60, 80))
    return c


def oilcan():
    """72 x 96: a lamp-oil can with a long spout."""
    c = Canvas(72, 96)
    c.line(40, 40, 68, 4, 4, BRASS_DARK)
    c.rect(6, 40, 52, 92, lambda x, y: mix((150, 40, 34), (70, 18, 16), abs((x - 20) / 40.0)))
    c.ellipse(29, 40, 23, 7, (176, 60, 50))
    c.ellipse(29, 92, 23, 5, (70, 18, 16))
    c.rect(20, 56, 40, 76, PAPER)
    c.line(24, 62, 36, 62, 1.5, INK)
    c.line(24, 68, 33, 68, 1.5, INK)
    c.line(4, 48, 2, 76, 5, (60, 60, 60))
    return c


def key():
    """64 x 32: an iron key."""
    c = Canvas(64, 32)
    c.ring(14, 16, 12, 6, (120, 120, 130))
    c.rect(24, 13, 60, 19, (120, 120, 130))
    c.rect(48, 19, 52, 27, (120, 120, 130))
    c.rect(55, 19, 60, 25, (120, 120, 130))
    c.line(26, 14, 58, 14, 1, (190, 190, 200))
    return c


def compass():
    """64 x 64: a brass compass, its needle to the north."""
    c = Canvas(64, 64)
    c.ellipse(32, 32, 30, 30, brass(2, 62))
    c.ellipse(32, 32, 24, 24, (238, 232, 214))
    for i in range(8):
        a = i * math.pi / 4
        c.line(32 + 18 * math.cos(a), 32 + 18 * math.sin(a), 32 + 22 * math.cos(a), 32 + 22 * math.sin(a), 1.5,
               INK)
    c.polygon([(32, 12), (36, 32), (28, 32)], (200, 40, 36))
    c.polygon([(32, 52), (36, 32), (28, 32)], (60, 70, 90))
    c.ellipse(32, 32, 3, 3, BRASS_DARK)
    return c


def note():
    """96 x 112: a note pinned to the wall; it appears when the room opens."""
    c = Canvas(96, 112)
    c.polygon([(6, 10), (90, 4), (92, 106), (4, 110)], shade(PAPER, 0.6))
    c.polygon([(4, 6), (88, 2), (90, 102), (2, 106)], PAPER)
    for i in range(7):
        y = 30 + i * 10
        c.line(14, y, 78 - (i % 2) * 16, y - 1, 1.3, INK)
    c.ellipse(46, 12, 6, 6, (190, 40, 40))
    c.ellipse(44, 10, 2, 2, (250, 180, 170))
    return c


def frame():
    """176 x 136: a gilt picture frame; the painting's canvas covers its middle."""
    c = Canvas(176, 136)

    def gilt(x, y):
        edge = min(x, y, 175 - x, 135 - y)
        return mix(BRASS_LIGHT, BRASS_DARK, abs(edge - 3) / 6.0)

    c.rect(0, 0, 176, 136, gilt)
    c.rect(8, 8, 168, 128, (30, 24, 18))
    return c


def canvas():
    """160 x 120: bare linen, what the painting's quad shows when nothing is painted on it."""
    c = Canvas(160, 120)
    c.rect(0, 0, 160, 120, lambda x, y: shade((200, 190, 160), 0.95 + (hash2(x // 2, y // 2, 41) % 3) * 0.03))
    return c


def seascape():
    """256 x 192: a ship at dusk passing the lighthouse, painted in the room's own painting."""
    c = Canvas(256, 192)
    horizon = 120
    c.rect(0, 0, 256, horizon, lambda x, y: mix((250, 180, 110), (70, 70, 130), (horizon - y) / float(horizon)))
    c.ellipse(70, horizon - 4, 22, 22, (255, 226, 150))
    c.rect(0, horizon, 256, 192, lambda x, y: mix((60, 90, 120), (20, 40, 70), (y - horizon) / 72.0))
    for i in range(12):
        y = horizon + 6 + i * 6
        c.line(20 + (i * 37) % 180, y, 50 + (i * 37) % 180, y, 1.5, (200, 170, 120))
    # The rock and the lighthouse with its beam.
    c.polygon([(180, horizon + 10), (200, horizon - 6), (240, horizon - 10), (256, horizon + 12)], (40, 36, 40))
    c.polygon([(212, horizon - 8), (218, horizon - 64), (228, horizon - 64), (234, horizon - 8)], (236, 232, 220))
    c.rect(215, horizon - 48, 231, horizon - 40, (190, 50, 40))
    c.rect(215, horizon - 28, 231, horizon - 20, (190, 50, 40))
    c.rect(214, horizon - 76, 232, horizon - 64, (60, 50, 40))
    c.polygon([(223, horizon - 72), (120, horizon - 100), (120, horizon - 84)], (255, 240, 180, 110))
    c.ellipse(223, horizon - 70, 5, 5, (255, 240, 180))
    # The ship: hull, masts and sails.
    c.polygon([(60, horizon + 30), (150, horizon + 30), (136, horizon + 46), (72, horizon + 46)], (50, 30, 24))
    c.rect(88, horizon - 34, 91, horizon + 30, (50, 30, 24))
    c.rect(118, horizon - 26, 121, horizon + 30, (50, 30, 24))
    c.polygon([(70, horizon - 26), (108, horizon - 26), (104, horizon + 22), (74, horizon + 22)], (240, 230, 206))
    c.polygon([(104, horizon - 18), (136, horizon - 18), (132, horizon + 22), (108, horizon + 22)], (232, 222, 196))
    return c


def pictures():
    """File name -> Canvas of every picture of the room."""
    return {
        "lamp_room_back.png": back_wall(),
        "lamp_room_table.png": table(),
        "lamp_room_lamp.png": lamp(),
        "lamp_room_flame.png": flame_sheet(),
        "lamp_room_logbook.png": logbook(),
        "lamp_room_telescope.png": telescope(),
        "lamp_room_oilcan.png": oilcan(),
        "lamp_room_key.png": key(),
        "lamp_room_compass.png": compass(),
        "lamp_room_note.png": note(),
        "lamp_room_frame.png": frame(),
        "lamp_room_canvas.png": canvas(),
        "lamp_room_seascape.png": seascape(),
    }
