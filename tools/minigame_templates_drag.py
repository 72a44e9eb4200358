"""Scene templates of the drag and keypad puzzles, written by make_minigames.py beside its own.

Each template shows the pictures drawn by puzzle_art.py through the "puzzle_" quads of the model
tool, inside the frame every puzzle shares (make_minigames.border). Places follow the same rules as
make_minigames: the 1024 x 768 screen, y up, a quad's place is its lower left corner. Backdrops are
800 x 600 quads laid inside the frame. The names are the ones each puzzle looks up when it opens.
"""

from make_minigames import border, local, resource

# Inside the frame: the frame spans (112, 64) to (912, 704); its buttons sit along the bottom.
BACK_X, BACK_Y = 112, 84
FRAME_Y, FRAME_HEIGHT = 64, 640


def geometry(name, model, x, y, z=-1.0, sx=1.0, sy=1.0, extra=""):
    return '\t\t<geometry name="%s" model="puzzle_%s"%s local="%s"/>\n' % (
        name, model, extra, local(x, y, z, sx, sy))


def moving(name, model, x, y, z, motion, clips, extra=""):
    """A picture with its motion and clips (name, first, last, length) on the motion's time line."""
    head = '\t\t<geometry name="%s" model="puzzle_%s" motion="%s"%s local="%s">\n' % (
        name, model, motion, extra, local(x, y, z))
    body = "".join('\t\t\t<add_motion name="%s" first="%g" last="%g" length="%g"/>\n' % clip for clip in clips)
    return head + body + "\t\t</geometry>\n"


def backdrop(name, model):
    # Stretched over the whole frame: several puzzles clip their camera to the backdrop, and the
    # frame, drawn by the same camera, must not be cut.
    return geometry(name, model, BACK_X, FRAME_Y, 0.0, 1.0, FRAME_HEIGHT / 600.0)


def fan_template():
    # The magnet starts low on the left and the key waits high on the right; two steel walls make
    # the way an S: over the first wall's top, then under the second's bottom.
    body = border()
    body += backdrop("back", "fan_board")
    # Touched by the magnet, the key flashes green.
    body += moving("key_parent", "fan_key", 780, 600, -1.0, "mg_flash", [("key", 0, 1, 0.5)])
    body += geometry("magnit", "fan_magnet", 170, 140, -2.0)
    body += geometry("col_4", "fan_wall", 380, 84, -1.0, 1.0, 14.0)
    body += geometry("col_5", "fan_wall", 620, 236, -1.0, 1.0, 14.0)
    body += geometry("col_6", "fan_wall", 412, 340, -1.0, 3.0, 1.0)
    return resource("fan", body)


def fingers_template():
    # The red outlines along the top; the loose pieces, shuffled, along the bottom.
    body = border()
    body += backdrop("background", "fingers_back")
    for n in range(1, 6):
        # A matched outline flashes green.
        body += moving("red_%d" % n, "fingers_target%d" % n, 272 + (n - 1) * 112, 480, -1.0, "mg_flash",
                       [("fadeon", 0, 1, 0.5)])
    for i, n in enumerate([3, 5, 1, 4, 2]):
        body += geometry("finger_d%d" % n, "fingers_piece%d" % n, 272 + i * 112, 200, -2.0)
    return resource("fingers", body)


def glass_template():
    # Nine rings on a 3 x 3 grid, each its own stage.
    body = border()
    body += backdrop("back", "glass_back")
    for n in range(1, 10):
        row, column = divmod(n - 1, 3)
        # Broken, a ring fades away ("brake" followed by its stage).
        body += moving("ring_%d" % n, "glass_ring%d" % n, 352 + column * 128, 520 - row * 128, -1.0, "mg_window",
                       [("brake%d" % n, 1, 2, 0.4)], extra=' ring="%d"' % n)
    return resource("glass", body)


def key_template():
    # Four patches of dirt on the key (stretched 1.5 times), two on the table beside it.
    body = border()
    body += backdrop("background", "key_back")
    body += geometry("key", "key_key", 320, 312, -1.0, 1.5, 1.5)
    patches = [(340, 352, True), (470, 352, True), (560, 352, True), (630, 352, True), (250, 180, False),
               (700, 560, False)]
    for i, (x, y, on_key) in enumerate(patches):
        body += geometry("dirt_part_%d" % (i + 1), "key_dirt", x, y, -2.0,
                         extra=' key="true"' if on_key else "")
    body += geometry("platok", "key_cloth", 780, 160, -3.0)
    # The indicator grows from nothing to its full height as the key comes clean.
    body += moving("indicator", "key_fill", 840, 300, -1.0, "mg_grow", [("fill_ind", 0, 1, 1)])
    return resource("key", body)


def hammer_template():
    # The stone in the middle, the hammer over it with its strike point at the head, the power meter
    # on the right with its sign. The hammer swings down and back on every "hit" clip; each good hit
    # shows more of the crack over the stone ("break" followed by the good hits so far); the backdrop
    # shakes and the spark flashes at the strike; the sign slides down the meter while the button is
    # held ("down" runs from the meter's foot to its top, so that its end is a full meter: clips play
    # only forward, so it takes "mg_slide"'s way back up, keys 1 to 2).
    body = border()
    body += moving("bg", "hammer_back", BACK_X, FRAME_Y, 0.0, "mg_shake", [("shake", 0, 4, 0.25)]).replace(
        local(BACK_X, FRAME_Y, 0.0), local(BACK_X, FRAME_Y, 0.0, 1.0, FRAME_HEIGHT / 600.0))
    body += geometry("stone", "hammer_stone", 448, 260)
    body += moving("crack", "hammer_crack", 448, 260, -1.5, "mg_window",
                   [("break%d" % n, 0, min(1.0, n / 6.0), 0.3) for n in range(1, 8)], extra=' color="0 1 1 1"')
    body += ('\t\t<geometry name="molotok" model="puzzle_hammer_hammer" motion="mg_swing" local="%s">\n'
             % local(520, 340, -3.0))
    body += "".join('\t\t\t<add_motion name="hit%d" first="0" last="2" length="%g"/>\n' % (n, 0.3 + 0.04 * n)
                    for n in range(1, 7))
    body += '\t\t\t<object name="emiter" local="%s"/>\n\t\t</geometry>\n' % local(20, 10)
    body += moving("strike", "hammer_strike", 0, 0, -4.0, "mg_window", [("strike", 0, 2, 0.3)],
                   extra=' color="0 1 1 1"')
    body += geometry("meter", "hammer_meter", 800, 260)
    body += moving("indicator_sign", "hammer_sign", 792, 444, -2.0, "mg_slide", [("down", 1, 2, 1)])
    return resource("hammer", body)


def keypad(prefix, names, x0, y0, columns, step):
    """Buttons named button_NAME on a grid, row by row from the top."""
    body = ""
    for i, name in enumerate(names):
        row, column = divmod(i, columns)
        body += geometry("button_%s" % name, "%s_button%s" % (prefix, name if name.isdigit() else "_" + name),
                         x0 + column * step, y0 - row * step)
    return body


def l10_terminal_template():
    # Six places under the panel's lamps, the two extras below them.
    body = border()
    body += backdrop("back", "terminal_panel")
    body += keypad("terminal", [str(n) for n in range(6)], 262, 420, 6, 96)
    body += keypad("terminal", ["in", "number"], 406, 300, 2, 96)
    return resource("l10_terminal", body)


def l6_box_template():
    # A telephone layout: 1 2 3 / 4 5 6 / 7 8 9 / p 0 on; the four places of the code above it.
    body = border()
    body += backdrop("back", "box_back")
    body += keypad("box", ["1", "2", "3", "4", "5", "6", "7", "8", "9", "p", "0", "on"], 420, 440, 3, 64)
    for n in range(1, 5):
        body += ('\t\t<text name="code%d" model="mg_word" font_id="0" alignment="cc" local="%s"/>\n'
                 % (n, local(300 + (n - 1) * 110, 540, -1.0, 0.6, 1.5)))
    body += geometry("note", "box_note", 700, 200)
    return resource("l6_box", body)


def phone_template():
    # The navigation keys and call keys over the digits.
    body = border()
    body += backdrop("back", "phone_back")
    body += keypad("phone", ["lt", "t", "rt", "talk", "b", "end", "lb", "rb"], 392, 560, 4, 64)
    body += keypad("phone", ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"], 432, 400, 3, 56)
    return resource("phone", body)


DESCRIPTIONS = {
    "fan": "Lead the magnet around the walls to the key.",
    "fingers": "Lay each finger on the outline that fits it.",
    "glass": "Break the rings one after another.",
    "hammer": "Hold the button and let go when the meter is right.",
    "key": "Rub the dirt off the key with the cloth.",
    "l10_terminal": "Press the two buttons the lamps show.",
    "l6_box": "Type the code from the note and press on.",
    "phone": "Dial a number.",
}


def templates():
    parts = [fan_template(), fingers_template(), glass_template(), hammer_template(), key_template(), l10_terminal_template(),
             l6_box_template(), phone_template()]
    return ('<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
            '\t<!-- Written by tools/minigame_templates_drag.py: the drag and keypad puzzles. -->\n'
            + "".join(parts) + "</resources>\n")


def files(descriptions):
    """Adds this module's descriptions to make_minigames' and returns its files to write."""
    descriptions.update(DESCRIPTIONS)
    return [("data/minigames/minigames_drag.resource", templates().encode("utf-8"))]
