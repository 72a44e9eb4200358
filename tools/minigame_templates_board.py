"""The scene templates of the board, sequence and beam puzzles, for tools/make_minigames.py.

They go into their own list, data/minigames/board_minigames.resource, beside the first puzzles'
minigames.resource (the resource group reads every list in the folder). Each template sits in the
shared frame ("border" with close, skip, description and the skip bar's "fill" and "complete") and
holds the objects its puzzle refuses to open without, drawn with the puzzles' existing quads and
moved by their existing motions:

- "mg_roller" turns a twentieth per second (the wire's blade, the platens' rollers);
- "mg_dial" turns a tenth per second (the safe's dial);
- "mg_flash" flashes green from 0 to 1 and red from 1 to 2 (screens and indicator lamps);
- "mg_lid" lifts a picture away while it fades out (placed statue parts, opened doors);
- "mg_window" fades a picture in from 0 to 1 and out from 1 to 2 (lamps and valves).

Every run writes the same bytes.
"""


import math


# The statue's parts and the pictures they show (every feather shows "feather").
STATUE_PICTURES = {"head": "head", "l_arm": "arm_l", "r_arm": "arm_r"}


def _templates(mm):
    local, border, resource = mm.local, mm.border, mm.resource

    def geometry(name, model, x, y, z=0.0, motion=None, clips=(), sx=1.0, sy=1.0, tag="geometry", clear=False):
        # clear: the object starts transparent, until a motion fades it in.
        head = '\t\t<%s name="%s"%s%s%s local="%s"' % (
            tag, name, ' model="%s"' % model if model else "", ' motion="%s"' % motion if motion else "",
            ' color="0"' if clear else "", local(x, y, z, sx, sy))
        if not clips:
            return head + "/>\n"
        body = "".join('\t\t\t<add_motion name="%s" first="%g" last="%g" length="%g"/>\n' % clip for clip in clips)
        return head + ">\n" + body + "\t\t</%s>\n" % tag

    def wire():
        body = border()
        body += geometry("cable", "puzzle_wire_cable", 312, 380, -1)
        # Three blows, each a tenth of a turn of the blade, then its break a tenth further.
        clips = [("hit%d" % n, 2 * n - 2, 2 * n - 1, 0.5) for n in (1, 2, 3)]
        clips += [("break%d" % n, 2 * n - 1, 2 * n, 0.3) for n in (1, 2, 3)]
        body += geometry("blade", "puzzle_wire_blade", 512, 460, -2, "mg_roller", clips)
        return resource("wire", body)

    def terminal():
        body = border()
        body += geometry("screen", "puzzle_codepad_panel", 152, 124, 0, "mg_flash",
                         [("correct", 0, 1, 1.5), ("mistake", 1, 2, 1)])
        for j in range(6):
            body += ('\t\t<text name="code%d" model="puzzle_codepad_digit" font_id="0" alignment="cc" text="0" local="%s"/>\n'
                     % (j, local(212 + j * 100, 540, -1, 0.5)))
        # Buttons 0 to 9 in a keypad, the eleventh enters "10".
        for n in range(11):
            row, column = divmod(n, 4)
            body += ('\t\t<button_text name="button%d" model="puzzle_codepad_key" font_id="0" alignment="cc" text="%d" '
                     'local="%s"/>\n' % (n, n, local(232 + column * 160, 420 - row * 80, -1)))
        return resource("terminal", body)

    def periscope():
        # The chart comes up to the frame's top bar: the description goes on one wide line, centred
        # on the bar, rather than wrapping onto the chart's edge.
        body = border(description=("widget_area_wide", 292, 653))
        # The camera is clipped to the scope: it spans the whole frame, so that the frame is not cut.
        body += geometry("scope", "puzzle_periscope_scope", 112, 64, 0, sx=800 / 720.0, sy=640 / 520.0)
        # The view: a chart seen through the scope, moved under the fixed sight one grid step (56 units)
        # a move; the chart's grid point of row r and column c lies at (28 + 56 c, 28 + 56 r) on it, and
        # its window marks the route's end, row 5 and column 4. The route starts with point (0, 0)
        # under the sight, placed so that the chart stays inside the scope across its columns and at
        # the start.
        sight_x, sight_y = 456, 244
        clips = "".join('\t\t\t<add_motion name="%s" first="%g" last="%g" length="%g"/>\n' % step_clip(name, k, 0.3)
                        for k, name in enumerate(("left", "right", "up", "down")))
        body += ('\t\t<object name="esb" motion="mg_scope_steps" local="%s">\n%s'
                 '\t\t\t<geometry name="board" model="puzzle_periscope_sea" local="%s"/>\n'
                 '\t\t\t<geometry name="window" model="puzzle_periscope_mark" local="%s"/>\n\t\t</object>\n'
                 % (local(sight_x - 28, sight_y - 28, -1), clips, local(0, 0), local(28 + 4 * 56 - 28, 28 + 5 * 56 - 28, -1)))
        # The chart shows only inside the scope's rim: the rim is drawn again in front of it.
        body += geometry("rim", "puzzle_periscope_rim", 112, 64, -2.5, sx=800 / 720.0, sy=640 / 520.0)
        body += geometry("sight", "puzzle_periscope_sight", sight_x - 28, sight_y - 28, -3)
        for i, (name, x, y) in enumerate([("left", 760, 360), ("right", 840, 360), ("up", 800, 400),
                                          ("down", 800, 320), ("center", 800, 360)]):
            body += geometry("button_" + name, "puzzle_periscope_" + name, x, y, -2, tag="button")
        body += geometry("lamp", "puzzle_periscope_lamp", 792, 560, -2, "mg_flash", [("green", 0, 1, 0.25), ("red", 1, 2, 0.25)])
        return resource("periscope", body)

    def statue():
        body = border()
        body += geometry("doors", "puzzle_statue_doors", 192, 144, 0, "mg_lid", [("open_doors", 0, 1, 1)])
        body += '\t\t<object name="body" local="%s">\n' % local(0, 0, -1)
        parts = [("1_pero", 360, 520), ("2_pero", 440, 540), ("3_pero", 520, 550), ("4_pero", 600, 540),
                 ("5_pero", 680, 520), ("head", 480, 420), ("l_arm", 340, 320), ("r_arm", 640, 320)]
        for name, x, y in parts:
            body += "\t" + geometry(name, "puzzle_statue_" + STATUE_PICTURES.get(name, "feather"), x, y, -1, "mg_lid",
                                    [(name + "_hit1", 0, 1, 0.5)]).replace("\n\t\t", "\n\t\t\t")
        body += "\t\t</object>\n"
        return resource("statue", body)

    def safe():
        body = mm.still_border()
        # The door shows the combination as a scratched note.
        body += geometry("door", "puzzle_safe_door", 302, 184)
        # The dial's "rotate" clip covers a whole turn; its position picks the time.
        body += geometry("handle", "puzzle_safe_dial", 512, 384, -1, "mg_dial", [("rotate", 0, 10, 1)], 2.0, 2.0)
        for i in range(8):
            body += geometry("symbol_%d_active" % (i + 1), "puzzle_safe_symbol%d" % (i + 1), 272 + i * 64, 580, -1,
                             "mg_flash",
                             [("light", 0, 1, 0.5)])
        return resource("safe", body)

    def platens():
        body = border()
        body += geometry("back", "mg_board", 192, 84)
        for k in range(6):
            body += geometry("walik_%d" % (k + 1), "puzzle_platens_roller", 302 + k * 84, 360, -1, "mg_roller",
                             [("wal1", 0, 1, 0.4)])
        # A row of five dark sockets for each colour; a lamp lights in its socket when its stage is
        # repeated right (green) or missed (red, from that stage on).
        for colour, y in (("red", 490), ("green", 524)):
            for i in range(5):
                body += geometry("socket_%s_%d" % (colour, i + 1), "puzzle_platens_socket", 400 + i * 48, y, -1)
                body += geometry("lamp_%s_%d" % (colour, i + 1), "puzzle_platens_lamp_" + colour, 400 + i * 48, y,
                                 -2, "mg_window", [("fadeon", 0, 1, 0.3)], clear=True)
        return resource("platens", body)

    def tube():
        body = border()
        body += geometry("flute", "puzzle_tube_flute", 192, 84)
        # The five stages of the tune, each shown while it is the one to play.
        for k in range(1, 6):
            body += geometry("open_%d" % k, "puzzle_tube_stage", 412, 560 - k * 30, -1, "mg_window",
                             [("open_%d_on" % k, 0, 1, 0.3), ("open_%d_off" % k, 1, 2, 0.3)], clear=True)
        # Each valve: its raised picture and its pressed one, faded into each other.
        for n in range(1, 6):
            x = 272 + (n - 1) * 110
            body += geometry("kapan_off_%d" % n, "puzzle_tube_valve", x, 300, -2, "mg_window",
                             [("klapan_%d_off_fadein" % n, 0, 1, 0.2), ("klapan_%d_off_fadeout" % n, 1, 2, 0.2)])
            body += geometry("kapan_on_%d" % n, "puzzle_tube_valve_pressed", x + 12, 312, -3, "mg_window",
                             [("klapan_%d_on_fadein" % n, 0, 1, 0.2), ("klapan_%d_on_fadeout" % n, 1, 2, 0.2)],
                             clear=True)
        # The prize shows only once the tune is played.
        body += geometry("key", "puzzle_tube_key", 512, 200, -2, "mg_window", [("key", 0, 1, 0.4)], clear=True)
        return resource("tube", body)

    return [wire(), terminal(), periscope(), statue(), safe(), platens(), tube()] + _later_templates(mm, geometry)


# The step motions' offsets, in the order tools/modeltool/DemoMotions.h lists them: offset k runs from
# time 2k + 1 to 2k + 2.
TOWER_STEPS = [(0, 1), (0, -1), (-1, 0), (1, 0), (1, 1), (1, -1), (-1, 1), (-1, -1), (2, 2), (2, -2), (-2, 2),
               (-2, -2)]
PICTURE_STEPS = [-3, -2, -1, 1, 2, 3]


def step_clip(name, k, length):
    return (name, 2 * k + 1, 2 * k + 2, length)


def _later_templates(mm, geometry):
    local, border, resource = mm.local, mm.border, mm.resource
    back_x, back_y = 112, 84

    def backdrop(name, picture):
        return geometry(name, "puzzle_" + picture, back_x, back_y)

    def picture():
        # Three rows ("rings") of four pieces over a 480 x 360 picture; each piece starts in its row,
        # shuffled. A place lies under every position; place n of a row flies to place m by m - n steps.
        body = border()
        body += backdrop("back", "picture_back")
        shuffled = {1: [3, 1, 4, 2], 2: [2, 4, 3, 1], 3: [4, 3, 1, 2]}
        for r in range(1, 4):
            y = 564 - r * 120
            for n in range(1, 5):
                clips = [("start", 0, 1, 0.05)]
                for m in range(1, 5):
                    if m != n:
                        clips.append(step_clip("fly_to_%d" % m, PICTURE_STEPS.index(m - n), 0.5))
                body += geometry("dummy_%d_%d" % (r, n), "puzzle_picture_place", 272 + (n - 1) * 120, y, -1,
                                 "mg_picture_steps", clips)
            for n in range(1, 5):
                column = shuffled[r].index(n)
                body += geometry("ring_%d_%d" % (r, n), "puzzle_picture_piece_%d_%d" % (r, n),
                                 272 + column * 120, y, -2)
        return resource("picture", body)

    def skull():
        # Each laser needs the one tube that bends its beam onto its reflector: see skull_config.xml.
        body = border()
        # The camera is clipped to the background: it spans the whole frame, so the frame shows.
        body += geometry("background", "puzzle_skull_back", 112, 64, 0, sy=640 / 600.0)
        body += geometry("skill", "puzzle_skull_skill", 512, 384, -1)
        for n, (x, y) in enumerate([(340, 560), (684, 560), (684, 208), (340, 208)]):
            body += geometry("point_%d" % (n + 1), "puzzle_skull_socket", x, y, -1)
        lasers = [("blue", "blue", 160, 560, "right", 340, 650), ("red", "red", 684, 660, "down", 860, 560),
                  ("green", "green", 864, 208, "left", 684, 130), ("yello", "yellow", 340, 130, "up", 160, 208)]
        for name, colour, x, y, ray, rx, ry in lasers:
            body += ('\t\t<geometry name="laser_%s" model="puzzle_skull_emitter_%s" ray="%s" local="%s"/>\n'
                     % (name, colour, ray, local(x, y, -2)))
            body += geometry("reflector_%s_2" % name, "puzzle_skull_reflector_" + colour, rx, ry, -1)
        for n, x in ((3, 250), (1, 380), (4, 644), (2, 774)):
            body += geometry("tube_%d" % n, "puzzle_skull_tube%d" % n, x, 384, -3)
        return resource("skull", body)

    def tower():
        import board_puzzle_art as art

        body = border()
        body += backdrop("back", "tower_back")

        def at(place):
            x, y = art.TOWER_PLACES[place][1]
            return 512 + 70 * x, 384 + 70 * y

        for p in range(12):
            x, y = at(p)
            body += geometry("hole_%d" % p, "puzzle_tower_hole", x, y, -1)
        # The markers carry a ball to a neighbour; "reset" puts them back.
        markers = []
        for p, (marker, (x, y)) in enumerate(art.TOWER_PLACES):
            clips = [("reset", 0, 1, 0.05), ("start", 0, 1, 0.05)]
            for direction, n in zip(("up", "down", "left", "right"), art.TOWER_NEIGHBOURS[p]):
                if n is not None:
                    nx, ny = art.TOWER_PLACES[n][1]
                    clips.append(step_clip(direction, TOWER_STEPS.index((nx - x, ny - y)), 0.4))
            markers.append((marker, geometry("dummy_%d" % marker, None, *at(p), -1, "mg_tower_steps", clips,
                                             tag="object")))
        body += "".join(text for _, text in sorted(markers))
        balls = {1: "white_1", 7: "white_2", 3: "red_1", 4: "red_2", 6: "green_1", 10: "green_2", 2: "yellow_1",
                 9: "yellow_2"}
        for p, name in sorted(balls.items(), key=lambda item: item[1]):
            body += geometry("ball_" + name, "puzzle_tower_ball_" + name[:-2], *at(p), -3)
        clips = [("ring%d" % k, k, k + 1, 0.6) for k in range(4)] + [("start", 0, 0.001, 0.01)]
        body += geometry("ring", "puzzle_tower_carrier", 512, 384, -2, "mg_spin4", clips)
        return resource("tower", body)

    def triangles():
        side, height = 120.0, 120.0 * 0.8660254
        apex = 384 + 2 * height
        rows = [[0], [1, 2, 3], [4, 5, 6, 7, 8], [9, 10, 11, 12, 13, 14, 15]]
        # Neighbours left, right, bottom (pointing up) or top, right, left (pointing down), as the board
        # lists them; a name is a fixed light.
        neighbours = {0: ["light_green_0", "light_white_1", 2], 2: [0, 3, 1], 1: ["light_red_0", 2, 5],
                      3: [2, "light_yellow_4", 7], 5: [1, 6, 4], 7: [3, 8, 6], 6: [5, 7, 12],
                      4: ["light_yellow_0", 5, 10], 8: [7, "light_red_4", 14], 10: [4, 11, 9],
                      12: [6, 13, 11], 14: [8, 15, 13], 9: ["light_white_0", 10, "light_yellow_13"],
                      11: [10, 12, "light_green_16"], 13: [12, 14, "light_white_13"],
                      15: [14, "light_green_15", "light_red_13"]}
        colour_of = {}
        seed = 7
        names = ["red", "white", "green", "yellow"]
        for t in range(16):
            for k, n in enumerate(neighbours[t]):
                if isinstance(n, str):
                    colour = [c for c in names if c in n][0]
                else:
                    seed = (seed * 1103515245 + 12345) % 2147483648
                    colour = colour_of.get((n, t), names[(seed >> 16) % 4])
                colour_of[(t, n)] = colour
        body = border()
        body += backdrop("back", "triangles_back")
        # Lights sit towards the middle of each edge; in a triangle's own space (pointing up) its edges
        # are the left, the right and the bottom one.
        spots = [(-side / 4, height / 6), (side / 4, height / 6), (0, -height / 3)]
        fixed = ""
        for r, row in enumerate(rows):
            top = apex - r * height
            for i, t in enumerate(row):
                up = i % 2 == 0
                x = 512 + (i - r) * side / 2
                y = top - (2 * height / 3 if up else height / 3)
                flip = 1.0 if up else -1.0
                clips = [("rotation%d" % k, k, k + 1, 0.3) for k in range(3)]
                inner = ""
                # Turned half a turn, a triangle pointing down has its right edge where the left
                # one was, its left where the right one was and its top where the bottom was.
                spot_of = [0, 1, 2] if up else [2, 0, 1]
                for k, n in enumerate(neighbours[t]):
                    sx, sy = spots[spot_of[k]]
                    colour = colour_of[(t, n)]
                    inner += ('\t\t\t<geometry name="mark_%d" model="puzzle_triangles_light_%s" '
                              'color="1 0.35 0.35 0.35" local="%s"/>\n'
                              % (k, colour, local(sx * 0.6, sy * 0.6, -1)))
                    if isinstance(n, str):
                        fx, fy = x + flip * sx * 1.7, y + flip * sy * 1.7
                        # An unlit fixed light is hidden: its dim mark below still shows its colour.
                        fixed += ('\t\t<geometry name="mark_%s" model="puzzle_triangles_light_%s" '
                                  'color="1 0.35 0.35 0.35" local="%s"/>\n'
                                  % (n[len("light_"):], colour, local(fx, fy, -0.5)))
                        fixed += geometry(n, "puzzle_triangles_light_" + colour, fx, fy, -1)
                for k, n in enumerate(neighbours[t]):
                    sx, sy = spots[spot_of[k]]
                    inner += ('\t\t\t<geometry name="light_%d_%s" model="puzzle_triangles_light_%s" local="%s"/>\n'
                              % (k, colour_of[(t, n)], colour_of[(t, n)], local(sx * 0.6, sy * 0.6, -2)))
                text = geometry("triangle_%d" % t, "puzzle_triangles_tri", x, y, -1, "mg_spin3", clips, flip, flip)
                body += text.replace("\t\t</geometry>\n", inner + "\t\t</geometry>\n")
        body += fixed
        return resource("triangles", body)

    def globe():
        border = mm.still_border
        # Seen from above: the globe turns about its pole, the ruler slides its nail from the rim to
        # the pole, so that the nail can stand over any animal. The nail and the animals lie at the
        # same depth: the nail's flat box must meet the animal's.
        body = border()
        body += geometry("background", "puzzle_globe_back", 112, 64, 0, sy=640 / 600.0)
        cx, cy = 420, 360
        animals = [("withe_house", 90, 20), ("eagle", 60, 100), ("octopus", 200, 70), ("alifant", 300, 45),
                   ("bear", 150, 105), ("tiger", 20, 80), ("camel", 250, 95), ("shark", 130, 40)]
        inner = ""
        for name, degrees, radius in animals:
            a = math.radians(degrees)
            ax, ay = 128 + radius * math.sin(a), 128 + radius * math.cos(a)
            inner += '\t\t\t\t\t<geometry name="%s" model="puzzle_globe_%s" local="%s"/>\n' % (
                name, name, local(ax - 20, ay - 20, -1))
        body += '\t\t<object name="glob_stoika" motion="mg_lid" local="%s">\n' % local(0, 0)
        body += '\t\t\t<add_motion name="globopen" first="0" last="1" length="1"/>\n'
        body += '\t\t\t<geometry name="stand" model="puzzle_globe_stand" local="%s"/>\n' % local(cx - 32, cy - 200, 1)
        body += ('\t\t\t<object name="south_bottom" motion="mg_spin4" local="%s">\n'
                 '\t\t\t\t<add_motion name="globroot1" first="0" last="4" length="2"/>\n'
                 '\t\t\t\t<geometry name="sever_top" model="puzzle_globe_body" local="%s">\n%s'
                 '\t\t\t\t</geometry>\n\t\t\t</object>\n' % (local(cx, cy, -1), local(-128, -128), inner))
        body += ('\t\t\t<geometry name="ruller" model="puzzle_globe_ruler" motion="mg_slide" local="%s">\n'
                 '\t\t\t\t<add_motion name="rule_on" first="0" last="1" length="1"/>\n'
                 '\t\t\t\t<geometry name="nail" model="puzzle_globe_nail" motion="mg_shake" local="%s">\n'
                 '\t\t\t\t\t<add_motion name="nail_miss" first="0" last="4" length="0.2"/>\n'
                 '\t\t\t\t\t<add_motion name="nail_hit" first="0" last="4" length="0.4"/>\n'
                 '\t\t\t\t</geometry>\n\t\t\t</geometry>\n' % (local(cx - 16, cy + 150, -3), local(4, -22, 1)))
        body += "\t\t</object>\n"
        # The tables show the animal asked for next; the house card, first in the column, is there from the
        # start, and each table below it fades in when its turn comes.
        body += geometry("table_house", "puzzle_globe_table_house", 740, 560, -1)
        for i, table in enumerate(("sprut", "alifant", "tiger", "shark")):
            body += geometry("table_" + table, "puzzle_globe_table_" + table, 740, 470 - i * 90, -1, "mg_window",
                             [("fade_on", 0, 1, 0.4), ("fade_off", 1, 2, 0.4)]).replace(
                                 " local=", ' color="0 1 1 1" local=', 1)
        return resource("globe", body)

    def lock():
        border = mm.still_border
        # The pick lies in the keyhole; turned by the cursor about its middle, it finds the spot; a click
        # on the lock tries it.
        body = border()
        body += backdrop("background", "lock_back")
        body += ('\t\t<object name="lock_parent" motion="mg_shake" local="%s">\n'
                 '\t\t\t<add_motion name="shake" first="0" last="4" length="0.3"/>\n' % local(0, 0))
        body += "\t" + geometry("lock", "puzzle_lock_lock", 512, 384, -1, "mg_spin4",
                                 [("rotate_lock", 0, 1, 0.8)]).replace("\n\t\t", "\n\t\t\t")
        body += "\t\t</object>\n"
        # A clip runs between key times: the pick's range is its own motion's one radian, key 0 to key 1.
        body += geometry("shpilka", "puzzle_lock_pick", 560, 400, -3, "mg_pick_turn", [("rotate", 0, 1, 1)])
        return resource("lock", body)

    return [picture(), skull(), tower(), triangles(), globe(), lock()]


DESCRIPTIONS = {
    "wire": "Cut the wire: strike it three times.",
    "terminal": "Enter the six-digit code.",
    "periscope": "Steer the periscope along the route.",
    "statue": "Take the statue apart from the top: the feathers, then the head, then the arms.",
    "safe": "Turn the dial to the symbols of the combination.",
    "platens": "Play back the melody the rollers play.",
    "tube": "Play the tune on the flute's valves.",
    "picture": "Put the picture together: swap two pieces of the same row.",
    "skull": "Set the tubes in the sockets so that each beam reaches its own colour.",
    "tower": "Roll the balls and turn the ring until the colours stand where the dots show.",
    "triangles": "Turn the triangles until every light shines.",
    "globe": "Turn the globe and slide the nail onto the animals the tables show.",
    "lock": "Turn the pick to the right spot, then try the lock.",
}


def files(descriptions):
    """Adds the descriptions and returns the template list as (path below demo/, bytes)."""
    import make_minigames

    descriptions.update(DESCRIPTIONS)
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
            '\t<!-- Written by tools/minigame_templates_board.py, laid out like minigames.resource. -->\n'
            + "".join(_templates(make_minigames)) + "</resources>\n")
    return [("data/minigames/board_minigames.resource", text.encode("utf-8"))]
