"""The scene templates of the board, sequence and beam puzzles, for tools/make_minigames.py.

They go into their own list, data/minigames/board_minigames.resource, beside the first puzzles'
minigames.resource (the resource group reads every list in the folder). Each template sits in the
shared frame ("border" with close, skip, description and the skip bar's "fill" and "complete") and
holds the objects its puzzle refuses to open without, drawn with the puzzles' existing quads and
moved by their existing motions:

- "mg_roller" turns a tenth per second (the wire's blade, the platens' rollers, the safe's dial);
- "mg_flash" flashes green from 0 to 1 and red from 1 to 2 (screens and indicator lamps);
- "mg_lid" lifts a picture away while it fades out (placed statue parts, opened doors);
- "mg_window" fades a picture in from 0 to 1 and out from 1 to 2 (lamps and valves).

Every run writes the same bytes.
"""


def _templates(mm):
    local, border, resource = mm.local, mm.border, mm.resource

    def geometry(name, model, x, y, z=0.0, motion=None, clips=(), sx=1.0, sy=1.0, tag="geometry"):
        head = '\t\t<%s name="%s" model="%s"%s local="%s"' % (
            tag, name, model, ' motion="%s"' % motion if motion else "", local(x, y, z, sx, sy))
        if not clips:
            return head + "/>\n"
        body = "".join('\t\t\t<add_motion name="%s" first="%g" last="%g" length="%g"/>\n' % clip for clip in clips)
        return head + ">\n" + body + "\t\t</%s>\n" % tag

    def wire():
        body = border()
        body += geometry("cable", "mg_wire_h", 312, 380, -1, sx=5.0, sy=2.0)
        # Three blows, each a tenth of a turn of the blade, then its break a tenth further.
        clips = [("hit%d" % n, 2 * n - 2, 2 * n - 1, 0.5) for n in (1, 2, 3)]
        clips += [("break%d" % n, 2 * n - 1, 2 * n, 0.3) for n in (1, 2, 3)]
        body += geometry("blade", "mg_part3", 512, 460, -2, "mg_roller", clips)
        return resource("wire", body)

    def terminal():
        body = border()
        body += geometry("screen", "mg_screen", 152, 124, 0, "mg_flash",
                         [("correct", 0, 1, 1.5), ("mistake", 1, 2, 1)])
        for j in range(6):
            body += ('\t\t<text name="code%d" model="mg_word" font_id="0" alignment="cc" text="0" local="%s"/>\n'
                     % (j, local(212 + j * 100, 540, -1, 0.5)))
        # Buttons 0 to 9 in a keypad, the eleventh enters "10".
        for n in range(11):
            row, column = divmod(n, 4)
            body += ('\t\t<button_text name="button%d" model="mg_word" font_id="0" alignment="cc" text="%d" '
                     'local="%s"/>\n' % (n, n, local(232 + column * 160, 420 - row * 80, -1)))
        return resource("terminal", body)

    def periscope():
        body = border()
        body += geometry("scope", "mg_screen", 152, 124)
        # The view: a board seen through the scope, its window marking the route's end.
        body += ('\t\t<object name="esb" local="%s">\n\t\t\t<geometry name="board" model="mg_chess" local="%s"/>\n'
                 '\t\t\t<geometry name="window" model="mg_cell" local="%s"/>\n\t\t</object>\n'
                 % (local(288, 200, -1), local(0, 0), local(280, 224, -1)))
        for i, (name, x, y) in enumerate([("left", 760, 360), ("right", 840, 360), ("up", 800, 400),
                                          ("down", 800, 320), ("center", 800, 360)]):
            body += geometry("button_" + name, "mg_close", x, y, -2, tag="button")
        body += geometry("lamp", "mg_indicator", 792, 560, -2, "mg_flash", [("green", 0, 1, 0.25), ("red", 1, 2, 0.25)])
        return resource("periscope", body)

    def statue():
        body = border()
        body += geometry("doors", "mg_table", 192, 144, 0, "mg_lid", [("open_doors", 0, 1, 1)])
        body += '\t\t<object name="body" local="%s">\n' % local(0, 0, -1)
        parts = [("1_pero", 360, 520), ("2_pero", 440, 540), ("3_pero", 520, 550), ("4_pero", 600, 540),
                 ("5_pero", 680, 520), ("head", 480, 420), ("l_arm", 340, 320), ("r_arm", 640, 320)]
        for name, x, y in parts:
            body += "\t" + geometry(name, "mg_part2", x, y, -1, "mg_lid",
                                    [(name + "_hit1", 0, 1, 0.5)]).replace("\n\t\t", "\n\t\t\t")
        body += "\t\t</object>\n"
        return resource("statue", body)

    def safe():
        body = border()
        body += geometry("door", "mg_plate1", 302, 184)
        # The dial's "rotate" clip covers a whole turn; its position picks the time.
        body += geometry("handle", "mg_dial", 512, 384, -1, "mg_roller", [("rotate", 0, 10, 1)], 2.0, 2.0)
        for i in range(8):
            body += geometry("symbol_%d_active" % (i + 1), "mg_lamp", 272 + i * 64, 580, -1, "mg_flash",
                             [("light", 0, 1, 0.5)])
        return resource("safe", body)

    def platens():
        body = border()
        body += geometry("back", "mg_board", 192, 84)
        for k in range(6):
            body += geometry("walik_%d" % (k + 1), "mg_dial", 302 + k * 84, 360, -1, "mg_roller",
                             [("wal1", 0, 1, 0.4)])
        for colour, y in (("red", 560), ("green", 600)):
            for i in range(5):
                body += geometry("lamp_%s_%d" % (colour, i + 1), "mg_lamp", 400 + i * 48, y, -1, "mg_window",
                                 [("fadeon", 0, 1, 0.3)])
        return resource("platens", body)

    def tube():
        body = border()
        body += geometry("flute", "mg_board", 192, 84)
        # The five stages of the tune, each shown while it is the one to play.
        for k in range(1, 6):
            body += geometry("open_%d" % k, "mg_word", 412, 560 - k * 30, -1, "mg_window",
                             [("open_%d_on" % k, 0, 1, 0.3), ("open_%d_off" % k, 1, 2, 0.3)])
        # Each valve: its raised picture and its pressed one, faded into each other.
        for n in range(1, 6):
            x = 272 + (n - 1) * 110
            body += geometry("kapan_off_%d" % n, "mg_indicator", x, 300, -2, "mg_window",
                             [("klapan_%d_off_fadein" % n, 0, 1, 0.2), ("klapan_%d_off_fadeout" % n, 1, 2, 0.2)])
            body += geometry("kapan_on_%d" % n, "mg_lamp", x + 12, 312, -3, "mg_window",
                             [("klapan_%d_on_fadein" % n, 0, 1, 0.2), ("klapan_%d_on_fadeout" % n, 1, 2, 0.2)])
        body += geometry("key", "mg_part1", 512, 200, -2, "mg_lid", [("key", 0, 1, 1)])
        return resource("tube", body)

    return [wire(), terminal(), periscope(), statue(), safe(), platens(), tube()]


DESCRIPTIONS = {
    "wire": "Cut the wire: strike it three times.",
    "terminal": "Enter the six-digit code.",
    "periscope": "Steer the periscope along the route.",
    "statue": "Put the statue together in the right order.",
    "safe": "Turn the dial to the symbols of the combination.",
    "platens": "Play back the melody the rollers play.",
    "tube": "Play the tune on the flute's valves.",
}


def files(descriptions):
    """Adds the descriptions and returns the template list as (path below demo/, bytes)."""
    import make_minigames

    descriptions.update(DESCRIPTIONS)
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
            '\t<!-- Written by tools/minigame_templates_board.py, laid out like minigames.resource. -->\n'
            + "".join(_templates(make_minigames)) + "</resources>\n")
    return [("data/minigames/board_minigames.resource", text.encode("utf-8"))]
