#!/usr/bin/env python3
"""Rebuilds every picture, model, font, sound and effect file of the demo game from source.

The texts, lists and scene templates of the demo are written by hand (or by the tool named in
them); everything binary comes from our own tools, which this script runs one after another:
the pictures drawn here (a few tiny ones, the lantern room's by room_art.py, the particles'
texture by effect_art.py, the drag and timing puzzles' by puzzle_art.py,
the locations' by location_art.py), then each tool of
TOOLS below (the Python ones by their script, the models, motions and effects by kv2_modeltool),
then the fonts by kv2_fonttool from every text of the demo. The output is the same bytes on
every run.

    python3 tools/make_demo.py                  # writes below demo/ next to this folder
    python3 tools/make_demo.py OUT_DIR          # writes below OUT_DIR instead
    python3 tools/make_demo.py --only fonts     # only these steps ("pictures" and TOOLS' names)
    python3 tools/make_demo.py --check          # rebuilds into a temporary folder and compares

--tools BIN names the folder of the built kv2_modeltool and kv2_fonttool (default
build/release/bin, which ./play configures; when BIN's build folder is configured the two tools
are built there first). --check says which files differ from demo/ and which binary files of
demo/ no step writes, and ends with status 1 when there is any.
"""

import filecmp
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def png(width, height, pixel_rows):
    """An 8-bit RGBA PNG; pixel_rows holds height rows of width (r, g, b, a) tuples."""
    return png_bytes(width, height, b"".join(b"".join(bytes(p) for p in row) for row in pixel_rows))


def png_bytes(width, height, rgba):
    """An 8-bit RGBA PNG of rows of width * 4 bytes, top row first."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\x00" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def solid(width, height, colour):
    return png(width, height, [[colour] * width for _ in range(height)])


SEA = (32, 84, 122, 255)
DUSK = (92, 60, 110, 255)
LAMP = (250, 204, 92, 255)
PAPER = (222, 206, 170, 255)
INK = (60, 44, 30, 255)

# Path below the demo folder (with "/" separators), then the bytes.
FILES = [
    # The harbour backdrop; it hides the menu folder's image of the same name.
    ("data/back.png", solid(4, 4, SEA)),
    ("data/menu/back.png", solid(4, 4, DUSK)),
    # Mixed-case folder and extension: mounted under the lower-case name "button".
    ("data/Sprites/Button.PNG", png(2, 2, [[LAMP, SEA], [SEA, LAMP]])),
    # A dot inside the base name: mounted as "map.old".
    ("data/map.old.png", png(3, 2, [[PAPER, INK, PAPER], [INK, PAPER, INK]])),
]


def room_files():
    """The lantern room's pictures; the models that show them come from the model tool."""
    import room_art

    return [("data/room/" + name, png_bytes(canvas.width, canvas.height, canvas.pixels))
            for name, canvas in sorted(room_art.pictures().items())]


def effect_files():
    """The texture of the particle effects; the effect files themselves come from the model tool."""
    import effect_art

    return [("data/effects/" + name, png_bytes(width, height, pixels))
            for name, (width, height, pixels) in sorted(effect_art.pictures().items())]


def puzzle_files():
    """The pictures of the drag, timing and keypad puzzles, drawn by puzzle_art.py."""
    import puzzle_art

    return [("data/puzzles/" + name, png_bytes(canvas.width, canvas.height, canvas.pixels))
            for name, canvas in sorted(puzzle_art.pictures().items())]


def location_files():
    """The pictures of the demo's locations, drawn by location_art.py."""
    import location_art

    return [("data/locations/" + name, png_bytes(canvas.width, canvas.height, canvas.pixels))
            for name, canvas in sorted(location_art.pictures().items())]


def puzzle_room_files():
    """The pictures of the room of puzzles, drawn by puzzle_room_art.py."""
    import puzzle_room_art

    return [("data/locations/" + name, png_bytes(canvas.width, canvas.height, canvas.pixels))
            for name, canvas in sorted(puzzle_room_art.pictures().items())]


# The other tools, in the order they run, each writing its part below the demo folder. A tool
# added for the demo adds one line: its step name, then its program and arguments, where "{out}"
# is the demo folder being written and "{bin}" the folder of the built C++ tools. A name ending in
# ".py" is a script of this folder, run by this Python.
TOOLS = [
    ("textures", ["make_textures.py", "{out}"]),
    ("cursors", ["make_cursors.py", "{out}/data/cursors"]),
    ("sounds", ["make_sounds.py", "{out}"]),
    ("puzzle_sounds", ["make_puzzle_sounds.py", "{out}"]),
    ("board_puzzle_sounds", ["make_board_puzzle_sounds.py", "{out}"]),
    ("board_puzzle_art", ["board_puzzle_art.py", "{out}"]),
    ("minigames", ["make_minigames.py", "{out}"]),
    ("models", ["{bin}/kv2_modeltool", "{out}/data/models"]),
    ("motions", ["{bin}/kv2_modeltool", "--motions", "{out}/data/motions"]),
    ("effects", ["{bin}/kv2_modeltool", "--effects", "{out}/data/effects"]),
]

# The two fonts: name, pixel size. "font_small" is font 0 (texts, the statistics line),
# "font_story" font 1 (titles), as game_config numbers them; both cover every text of the demo.
FONTS = [("font_small", 16), ("font_story", 28)]
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # fonts-dejavu-core

# Files of these kinds in demo/ are made by a step, never by hand.
MADE_KINDS = (".png", ".jpg", ".bmp", ".tga", ".dds", ".pvr", ".aimg", ".model", ".motion", ".psys",
              ".emitter", ".wav", ".ogg")

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.normpath(os.path.join(HERE, os.pardir, "demo"))


def write_pictures(root):
    for relative, data in FILES + room_files() + effect_files() + puzzle_files() + location_files() + puzzle_room_files():
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        print("wrote", os.path.normpath(path), len(data), "bytes")
    # The game panel's and the story windows' pictures and sounds.
    import panel_story_art

    panel_story_art.main(root)


def text_files(root):
    """Every text document and template of the demo, the written copy before the source's; the
    fonts' own lists are left out, so that a letter no text uses any more goes."""
    found = {}
    for tree in (DEMO, root):
        for group in ("data", "localization"):
            for folder, _, names in os.walk(os.path.join(tree, group)):
                relative = os.path.relpath(folder, tree)
                if relative.replace(os.sep, "/").startswith("data/fonts"):
                    continue
                for name in names:
                    if name.endswith((".xml", ".resource")):
                        found[os.path.join(relative, name)] = os.path.join(folder, name)
    return [found[k] for k in sorted(found)]


def write_fonts(root, tools):
    out = os.path.join(root, "data", "fonts")
    os.makedirs(out, exist_ok=True)
    for name, size in FONTS:
        run([os.path.join(tools, "kv2_fonttool"), "--font", FONT_FILE, "--size", str(size), "--name", name,
             "--out", out, "--texts"] + text_files(root))


def run(command):
    if command[0].endswith(".py"):
        command = [sys.executable, os.path.join(HERE, command[0])] + command[1:]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        sys.stdout.write(done.stdout.decode("utf-8", "replace"))
        raise SystemExit("failed (status %d): %s" % (done.returncode, " ".join(command)))


def build_tools(tools):
    """Builds the C++ tools when their build folder is configured; they must be there after."""
    build = os.path.dirname(os.path.normpath(tools))
    if os.path.exists(os.path.join(build, "CMakeCache.txt")):
        run(["cmake", "--build", build, "--target", "kv2_modeltool", "kv2_fonttool"])
    for tool in ("kv2_modeltool", "kv2_fonttool"):
        if not os.access(os.path.join(tools, tool), os.X_OK):
            raise SystemExit("no %s in %s: build it (./play configures build/release), or name its folder "
                             "with --tools" % (tool, tools))


def make(root, tools, only):
    steps = ["pictures"] + [name for name, _ in TOOLS] + ["fonts"]
    unknown = [name for name in only if name not in steps]
    if unknown:
        raise SystemExit("no step %s; the steps are %s" % (", ".join(unknown), ", ".join(steps)))
    chosen = [step for step in steps if not only or step in only]
    if any(step == "fonts" or "{bin}" in " ".join(dict(TOOLS).get(step, [])) for step in chosen):
        build_tools(tools)
    for step in chosen:
        print(step, flush=True)
        if step == "pictures":
            write_pictures(root)
        elif step == "fonts":
            write_fonts(root, tools)
        else:
            command = dict(TOOLS)[step]
            run([word.replace("{out}", root).replace("{bin}", tools) for word in command])


def check(tools):
    """Rebuilds into a temporary folder and compares with demo/; the number of problems."""
    root = tempfile.mkdtemp(prefix="kv2_demo_")
    try:
        make(root, tools, [])
        problems = 0
        written = set()
        for folder, _, names in os.walk(root):
            for name in names:
                relative = os.path.relpath(os.path.join(folder, name), root)
                written.add(relative)
                kept = os.path.join(DEMO, relative)
                if not os.path.exists(kept):
                    print("not in demo/:", relative.replace(os.sep, "/"))
                    problems += 1
                elif not filecmp.cmp(os.path.join(root, relative), kept, shallow=False):
                    print("differs from demo/:", relative.replace(os.sep, "/"))
                    problems += 1
        for folder, _, names in os.walk(DEMO):
            for name in names:
                relative = os.path.relpath(os.path.join(folder, name), DEMO)
                if name.lower().endswith(MADE_KINDS) and relative not in written:
                    print("no step writes:", relative.replace(os.sep, "/"))
                    problems += 1
        print("%d files written, %d problems" % (len(written), problems))
        return problems
    finally:
        shutil.rmtree(root)


def main(argv):
    args = argv[1:]
    tools = os.path.join(HERE, os.pardir, "build", "release", "bin")
    only = []
    if "--tools" in args:
        at = args.index("--tools")
        if at + 1 >= len(args):
            raise SystemExit("--tools needs a folder")
        tools = args[at + 1]
        del args[at:at + 2]
    if "--only" in args:
        at = args.index("--only")
        only = args[at + 1:]
        del args[at:]
    tools = os.path.abspath(tools)
    if args == ["--check"]:
        return 1 if check(tools) else 0
    if len(args) > 1 or (args and args[0].startswith("-")):
        raise SystemExit("usage: make_demo.py [OUT_DIR | --check] [--tools BIN] [--only STEP...]")
    make(os.path.abspath(args[0]) if args else DEMO, tools, only)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
