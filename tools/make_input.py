#!/usr/bin/env python3
"""Turns a readable list of steps into a recorded input file for the game's --input replay.

    python3 tools/make_input.py STEPS OUT [--data DIR]

A play-through is written as what a player does, and this tool turns it into the replay's frames
(one event a line, see README "--input"), so that a walkthrough can change without recording it
by hand. Objects are found by their names in the scene templates of the game's data (DIR, default
demo/data next to this folder): a step never reads the running game, as a player never does.

One step a line, "#" starts a comment; every step starts on the frame after the previous one ends:

    wait N                  N frames go by
    wait loading            the game blocks until no location loads ("FRAME wait_loading")
    wait location NAME      the same, for the location whose template is NAME (checked to exist)
    move TARGET             the pointer rests on the target (one frame)
    click TARGET            the pointer moves there, the left button goes down, then up (3 frames)
    rightclick TARGET       the same with the right button (3 frames)
    drag TARGET to TARGET   pressed on the first, moved over four frames, released on the second
    type TEXT               each letter a key pressed for one frame and released the next
    press KEY               a key pressed for one frame; KEY is a name of platform/KeyCodes.h
                            without its "Key" (Enter, Escape, Backspace, F3, A, Space, Left...)
    close                   the window's close button (one frame)
    screenshot NAME         the picture of this frame is saved as NAME (".png" added when missing),
                            beside the game's --screenshot file or in its folder (one frame)

A TARGET is either two numbers, a pixel "X Y" of the 1024 x 768 screen (y down), or an object of a template,
"TEMPLATE:PATH" or just "PATH": PATH is the object's name, or the end of its path of names below
the template ("options:music/thumb"). It must name one object only; the pointer goes to the middle
of its rectangle on the screen. Templates are laid out on the 1024 x 768 screen, y up, as the
windows, menus and puzzles are: the rectangle is the object's model box (or, for an object without
a model, the union of its children's) carried through the "local" matrices of it and its parents.

A step that does not read, or a name that no object or more than one has, stops the tool with the
line's number and nothing written (status 1). The output is the same bytes for the same steps and
data.
"""

import glob
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN_HEIGHT = 768
# A drag goes from its start to its end over this many frames of movement.
DRAG_MOVES = 4
# Tags that belong to the object they stand in, not objects of their own.
NOT_OBJECTS = {"add_motion", "animation"}


class StepError(Exception):
    pass


def key_codes():
    """Key name (lower case, without "Key") -> code, read from the engine's own list."""
    path = os.path.join(HERE, os.pardir, "platform", "KeyCodes.h")
    with open(path, encoding="utf-8") as source:
        text = source.read()
    return {name.lower(): int(value, 16) for name, value in re.findall(r"\bKey(\w+) = (0x[0-9A-Fa-f]+)", text)}


# ---------------------------------------------------------------------------------------------
# Where objects are: scene templates and model boxes.

def parse_local(text):
    """The 3 x 3 part and the translation of a "local" matrix; missing numbers keep the identity."""
    values = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0]
    for i, word in enumerate((text or "").split()[:12]):
        try:
            values[i] = float(word)
        except ValueError:
            break
    return values


def multiply(a, b):
    """a then b, for row vectors: the matrix of a point first placed by a, then by b."""
    out = []
    for row in range(4):
        r = a[row * 3:row * 3 + 3]
        for column in range(3):
            v = sum(r[k] * b[k * 3 + column] for k in range(3))
            if row == 3:
                v += b[9 + column]
            out.append(v)
    return out


def apply(m, x, y, z):
    return (x * m[0] + y * m[3] + z * m[6] + m[9], x * m[1] + y * m[4] + z * m[7] + m[10])


class Data:
    """The scene templates and model boxes of one data folder."""

    def __init__(self, folder):
        self.folder = os.path.normpath(folder)
        self.models = {}
        for path in sorted(glob.glob(os.path.join(folder, "**", "*.model"), recursive=True)):
            name = os.path.splitext(os.path.basename(path))[0].lower()
            self.models.setdefault(name, path)
        self.boxes = {}
        # (template, path of names, rectangle or None), in file order.
        self.objects = []
        self.templates = set()
        for path in sorted(glob.glob(os.path.join(folder, "**", "*.resource"), recursive=True)):
            try:
                root = ElementTree.parse(path).getroot()
            except ElementTree.ParseError:
                continue
            for resource in root.iter("resource"):
                if resource.get("type") != "scene_resource" or not resource.get("name"):
                    continue
                template = resource.get("name")
                self.templates.add(template.lower())
                identity = parse_local(None)
                for child in resource:
                    self._walk(template, child, [], identity)

    def box(self, model):
        """(min x, min y, min z, max x, max y, max z) of a model file, or None."""
        model = model.lower()
        if model not in self.boxes:
            path = self.models.get(model)
            box = None
            if path:
                with open(path, "rb") as f:
                    head = f.read(24)
                if len(head) == 24:
                    box = struct.unpack("<6f", head)
            self.boxes[model] = box
        return self.boxes[model]

    def _walk(self, template, element, parents, parent_matrix):
        """Records the element and its children; returns its rectangle in screen units (y up)."""
        if element.tag in NOT_OBJECTS:
            return None
        matrix = multiply(parse_local(element.get("local")), parent_matrix)
        names = parents + [element.get("name") or ""]
        rect = None
        if element.get("model"):
            box = self.box(element.get("model"))
            if box:
                corners = [apply(matrix, x, y, box[2]) for x in (box[0], box[3]) for y in (box[1], box[4])]
                rect = (min(c[0] for c in corners), min(c[1] for c in corners),
                        max(c[0] for c in corners), max(c[1] for c in corners))
        children = [r for r in (self._walk(template, child, names, matrix) for child in element) if r]
        if rect is None and children:
            rect = (min(r[0] for r in children), min(r[1] for r in children),
                    max(r[2] for r in children), max(r[3] for r in children))
        self.objects.append((template, names, rect))
        return rect

    def find(self, spec):
        """The screen pixel (x, y down) in the middle of the one object the target names."""
        template, _, path = spec.rpartition(":")
        wanted = [part for part in path.split("/") if part]
        if not wanted:
            raise StepError("\"%s\" names no object" % spec)
        found = [(t, names, rect) for t, names, rect in self.objects
                 if (not template or t.lower() == template.lower()) and names[-len(wanted):] == wanted]
        if not found:
            raise StepError("no object \"%s\" in the templates of %s" % (spec, self.folder))
        if len(found) > 1:
            places = ", ".join("%s:%s" % (t, "/".join(names)) for t, names, _ in found[:6])
            raise StepError("\"%s\" names %d objects (%s); say which" % (spec, len(found), places))
        t, names, rect = found[0]
        if rect is None:
            raise StepError("%s:%s has no model to click on" % (t, "/".join(names)))
        return (int(round((rect[0] + rect[2]) / 2.0)), int(round(SCREEN_HEIGHT - (rect[1] + rect[3]) / 2.0)))


# ---------------------------------------------------------------------------------------------
# Steps to frames.

class Recorder:
    def __init__(self, data, keys):
        self.data = data
        self.keys = keys
        self.frame = 0
        self.lines = []

    def event(self, frame, text):
        self.lines.append("%d %s" % (frame, text))

    def target(self, words):
        if len(words) == 2 and all(re.fullmatch(r"-?\d+", w) for w in words):
            return int(words[0]), int(words[1])
        if len(words) != 1:
            raise StepError("a target is an object's name or two numbers, not \"%s\"" % " ".join(words))
        return self.data.find(words[0])

    def key(self, name):
        code = self.keys.get(name.lower())
        if code is None:
            raise StepError("no key named \"%s\"" % name)
        return code

    def step(self, line):
        words = line.split()
        kind, rest = words[0].lower(), words[1:]
        f = self.frame
        if kind == "wait":
            if len(rest) == 1 and rest[0].isdigit():
                self.frame += int(rest[0])
            elif rest == ["loading"]:
                self.event(f, "wait_loading")
                self.frame += 1
            elif len(rest) == 2 and rest[0] == "location":
                if rest[1].lower() not in self.data.templates:
                    raise StepError("no location template \"%s\"" % rest[1])
                self.event(f, "wait_loading")
                self.frame += 1
            else:
                raise StepError("wait takes a number of frames, \"loading\" or \"location NAME\"")
        elif kind == "move":
            x, y = self.target(rest)
            self.event(f, "move %d %d" % (x, y))
            self.frame += 1
        elif kind in ("click", "rightclick"):
            button = "left" if kind == "click" else "right"
            x, y = self.target(rest)
            self.event(f, "move %d %d" % (x, y))
            self.event(f + 1, "down " + button)
            self.event(f + 2, "up " + button)
            self.frame += 3
        elif kind == "drag":
            if "to" not in rest:
                raise StepError("drag takes \"TARGET to TARGET\"")
            at = rest.index("to")
            x0, y0 = self.target(rest[:at])
            x1, y1 = self.target(rest[at + 1:])
            self.event(f, "move %d %d" % (x0, y0))
            self.event(f + 1, "down left")
            for n in range(1, DRAG_MOVES + 1):
                self.event(f + 1 + n, "move %d %d" % (x0 + (x1 - x0) * n // DRAG_MOVES,
                                                      y0 + (y1 - y0) * n // DRAG_MOVES))
            self.event(f + 2 + DRAG_MOVES, "up left")
            self.frame += 3 + DRAG_MOVES
        elif kind == "type":
            text = line.split(None, 1)[1] if len(words) > 1 else ""
            if not text:
                raise StepError("type takes the text to type")
            for ch in text:
                code = self.keys.get(ch.lower(), self.keys["space"] if ch == " " else self.keys["a"])
                self.event(self.frame, "key_down 0x%02X" % code)
                self.event(self.frame, "text %s" % ch)
                self.event(self.frame + 1, "key_up 0x%02X" % code)
                self.frame += 2
        elif kind == "press":
            if len(rest) != 1:
                raise StepError("press takes one key name")
            code = self.key(rest[0])
            self.event(f, "key_down 0x%02X" % code)
            self.event(f + 1, "key_up 0x%02X" % code)
            self.frame += 2
        elif kind == "close":
            if rest:
                raise StepError("close takes nothing")
            self.event(f, "close")
            self.frame += 1
        elif kind == "screenshot":
            if len(rest) != 1 or rest[0] in (".", "..") or re.search(r"[/\\:]", rest[0]):
                raise StepError("screenshot takes one file name, without a folder")
            self.event(f, "screenshot %s" % rest[0])
            self.frame += 1
        else:
            raise StepError("\"%s\" is not a step" % words[0])


def convert(steps_text, source, data_folder):
    """The recorded input for the steps, as text; StepError names the line that failed."""
    recorder = Recorder(Data(data_folder), key_codes())
    out = ["# Made by tools/make_input.py from %s: change the steps there and run it again." % source]
    for number, raw in enumerate(steps_text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip() if not raw.lstrip().lower().startswith("type ") else raw.strip()
        if not line:
            continue
        recorder.lines.append("# " + line)
        try:
            recorder.step(line)
        except StepError as error:
            raise StepError("%s, line %d: %s" % (source, number, error))
    return "\n".join(out + recorder.lines) + "\n"


def main(argv):
    args = argv[1:]
    data = os.path.join(HERE, os.pardir, "demo", "data")
    if "--data" in args:
        at = args.index("--data")
        if at + 1 >= len(args):
            print("--data needs a folder", file=sys.stderr)
            return 1
        data = args[at + 1]
        del args[at:at + 2]
    if len(args) != 2:
        print("usage: make_input.py STEPS OUT [--data DIR]", file=sys.stderr)
        return 1
    steps, out = args
    try:
        with open(steps, encoding="utf-8") as f:
            text = convert(f.read(), os.path.basename(steps), data)
    except (OSError, UnicodeDecodeError) as error:
        print("cannot read %s: %s" % (steps, error), file=sys.stderr)
        return 1
    except StepError as error:
        print(error, file=sys.stderr)
        return 1
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
