"""Scene templates of the drag and keypad puzzles, written by make_minigames.py beside its own.

Each template shows the pictures drawn by puzzle_art.py through the "puzzle_" quads of the model
tool, inside the frame every puzzle shares (make_minigames.border). Places follow the same rules as
make_minigames: the 1024 x 768 screen, y up, a quad's place is its lower left corner. Backdrops are
800 x 600 quads laid inside the frame. The names are the ones each puzzle looks up when it opens.
"""

from make_minigames import border, local, resource

# Inside the frame: the frame spans (112, 64) to (912, 704); its buttons sit along the bottom.
BACK_X, BACK_Y = 112, 84


def geometry(name, model, x, y, z=-1.0, sx=1.0, sy=1.0, extra=""):
    return '\t\t<geometry name="%s" model="puzzle_%s"%s local="%s"/>\n' % (
        name, model, extra, local(x, y, z, sx, sy))


def backdrop(name, model):
    return geometry(name, model, BACK_X, BACK_Y, 0.0)


def fan_template():
    # The magnet starts low on the left and the key waits high on the right; two steel walls make
    # the way an S: over the first wall's top, then under the second's bottom.
    body = border()
    body += backdrop("back", "fan_board")
    body += geometry("key_parent", "fan_key", 780, 600)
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
        body += geometry("red_%d" % n, "fingers_target%d" % n, 272 + (n - 1) * 112, 480)
    for i, n in enumerate([3, 5, 1, 4, 2]):
        body += geometry("finger_d%d" % n, "fingers_piece%d" % n, 272 + i * 112, 200, -2.0)
    return resource("fingers", body)


def glass_template():
    # Nine rings on a 3 x 3 grid, each its own stage.
    body = border()
    body += backdrop("back", "glass_back")
    for n in range(1, 10):
        row, column = divmod(n - 1, 3)
        body += geometry("ring_%d" % n, "glass_ring%d" % n, 352 + column * 128, 520 - row * 128, -1.0,
                         extra=' ring="%d"' % n)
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
    body += geometry("indicator", "key_fill", 840, 300)
    return resource("key", body)


def hammer_template():
    # The stone in the middle, the hammer over it with its strike point at the head, the power meter
    # on the right with its sign. No swing or meter clips yet: a swing counts as finished at once.
    body = border()
    body += backdrop("bg", "hammer_back")
    body += geometry("stone", "hammer_stone", 448, 260)
    body += ('\t\t<geometry name="molotok" model="puzzle_hammer_hammer" local="%s">\n'
             '\t\t\t<object name="emiter" local="%s"/>\n\t\t</geometry>\n'
             % (local(520, 340, -3.0), local(20, 10)))
    body += geometry("strike", "hammer_strike", 0, 0, -4.0)
    body += geometry("meter", "hammer_meter", 800, 260)
    body += geometry("indicator_sign", "hammer_sign", 792, 350, -2.0)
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
