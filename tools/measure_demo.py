#!/usr/bin/env python3
"""Plays the demo's walkthrough headless and reports what it cost, or plays it in a loop (soak).

    python3 tools/measure_demo.py [--binary BIN] [--steps STEPS...] [--times N] [--layers-reference]
    python3 tools/measure_demo.py --soak MINUTES [--binary BIN] [--steps STEPS...]

BIN is the game built in Release (default build/bench/bin/kv2: cmake -S . -B build/bench -G Ninja
-DCMAKE_BUILD_TYPE=Release -DKV2_TESTS=OFF, then ninja -C build/bench kv2). STEPS are the
walkthrough's steps files, each played by one run of the game on the same HOME, one after the
other (default: those of tests/game/test_demo_playthrough.cpp), turned into recorded input by
tools/make_input.py. The game runs on a copy of demo/ with a HOME of its own, with
SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy, frames of 1/16 s, both removed at the end.

One play-through prints, over all its runs:
- the main thread's CPU time per frame, average, median and worst, over the frames in which nothing
  loaded, the worst against the median (the largest of its runs'), and the worst frame while
  something loaded (the game's own "Frame CPU time" log line), with the machine's load average;
- the peak resident memory of the process;
- every log line of level 2 or 3 ("Error:", "PROGRAM ABORTING!").

With --times N the play-through is played N times and a last line sums them up: the range of the
worst frame outside loading, in how many it passed 16 ms, and the ranges of the median frame and
of the worst against the median. After each play-through the plainest frame loop
(tools/frame_reference.cpp: the same work in every frame, as much as the play-through's median
frame, as many frames) runs under the same load, and its worst against its median is printed too:
what the machine alone adds to a frame.

The soak plays the walkthrough again and again. With one steps file it loops in one process: the
steps from the first "click mainmenu:start" on are the loop (they must end back in the main menu,
the story finished, so that the next "Set sail" starts it anew); the steps before it (logos, the
keeper's name) run once. A walkthrough of several runs is played whole in each loop, on a fresh
HOME. The resident memory is read when each loop's last picture is saved; loops go on until
MINUTES have gone by. It prints each loop's resident memory, the last against the first, and the
log lines of level 2 or 3.

Beside the CPU time it prints what a player sees: the wall-clock time from one presented frame to
the next (the game's "Frame time between presents" log line), outside loading and with the loading
frames, as median, 99th percentile, worst and count over 33 ms; it holds the work of the driver's
own threads and the waits on them, which the main thread's CPU time leaves out. With
--layers-reference, a first play-through counts the fragments every frame draws (KV2_COUNT_FRAGMENTS),
and after each play-through tools/layers_reference.cpp, the plainest GL program, draws as many
full-screen textured layers a frame for as many frames under the same driver; its times between
presents are printed beside the game's, and its frames' CPU time on its own thread, worst against
median, beside the game's worst against median: what the driver and the machine add to frames that
all do the same.

Loading each location on the loader thread is timed by bench/bench_location.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, os.pardir))
STEP = "0.0625"
LOOP_START = "click mainmenu:start"


def environment(home):
    env = dict(os.environ)
    env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "share"), "XDG_RUNTIME_DIR": home,
                "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy"})
    env.pop("KV2_LOG_STDERR", None)
    return env


def make_input(steps_text, folder, name):
    """The recorded input of the steps: (path, last frame with an event, last screenshot name)."""
    steps = os.path.join(folder, name + ".steps")
    out = os.path.join(folder, name + ".input")
    with open(steps, "w", encoding="utf-8") as f:
        f.write(steps_text)
    subprocess.run([sys.executable, os.path.join(HERE, "make_input.py"), steps, out], check=True)
    last = 0
    shot = None
    with open(out, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and words[0].isdigit():
                last = max(last, int(words[0]))
                if len(words) > 2 and words[1] == "screenshot":
                    shot = words[2]
    return out, last, shot


def bad_lines(log):
    """The log's lines of level 2 ("Error:") and 3 ("PROGRAM ABORTING!")."""
    return [line for line in log.splitlines() if "Error: " in line or "PROGRAM ABORTING!" in line]


def resident_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


MEMORY_KINDS = [
    ("LLVM library (file pages)", lambda path: "libLLVM" in path),
    ("the driver's other libraries", lambda path: any(k in path for k in ("gallium", "/dri/", "swrast", "libGL",
                                                                           "libEGL", "libgbm", "mesa"))),
    ("other libraries and the game's code", lambda path: path.startswith("/")),
    ("C library heap ([heap])", lambda path: path == "[heap]"),
    ("stacks", lambda path: path.startswith("[stack")),
    ("anonymous maps: texture storage, the driver's blocks, sound rings, large blocks", lambda path: path == ""),
    ("other", lambda path: True),
]


def memory_by_kind(pid):
    """Resident kB of the process by kind of mapping, from /proc/PID/smaps; None when it cannot be read."""
    kinds = dict((name, 0) for name, _ in MEMORY_KINDS)
    path = ""
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                first = line.split(None, 1)[0]
                if first.endswith(":"):
                    if first == "Rss:":
                        kb = int(line.split()[1])
                        for name, test in MEMORY_KINDS:
                            if test(path):
                                kinds[name] += kb
                                break
                    continue
                # A mapping's first line: address range, permissions, offset, device, inode, path.
                parts = line.split(None, 5)
                path = parts[5].strip() if len(parts) > 5 else ""
    except (OSError, ValueError, IndexError):
        return None
    return kinds


class PeakMemory:
    """What the resident memory was made of when it was highest, read as the process runs."""

    def __init__(self):
        self.peak_kb = 0
        self.kinds = None

    def poll(self, pid):
        kb = resident_kb(pid)
        # A new peak by more than a megabyte is read again.
        if kb and kb > self.peak_kb + 1024:
            kinds = memory_by_kind(pid)
            if kinds:
                self.peak_kb, self.kinds = kb, kinds

    def report(self):
        if not self.kinds:
            return
        print("resident memory near its peak (%.1f MiB), by kind:" % (self.peak_kb / 1024.0))
        for name, _ in MEMORY_KINDS:
            if self.kinds[name]:
                print("  %6.1f MiB  %s" % (self.kinds[name] / 1024.0, name))


def run_game(binary, game, home, input_path, frames, shots, on_poll=None, count_fragments=False):
    """Runs the game to its end; (exit status, peak resident kB, log text, standard error text)."""
    command = [binary, "--frames", str(frames), "--fixed-step", STEP, "--input", input_path,
               "--screenshot", os.path.join(shots, "last.png")]
    env = environment(home)
    if count_fragments:
        env["KV2_COUNT_FRAGMENTS"] = "1"
    errors = tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace")
    process = subprocess.Popen(command, cwd=game, env=env, stdout=subprocess.DEVNULL, stderr=errors)
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if on_poll:
            on_poll(process.pid)
        time.sleep(0.05)
    process.returncode = os.waitstatus_to_exitcode(status)
    with open(os.path.join(game, "kv2.txt"), encoding="utf-8", errors="replace") as f:
        log = f.read()
    errors.seek(0)
    stderr = errors.read()
    errors.close()
    return process.returncode, usage.ru_maxrss, log, stderr


def prepare(work):
    game = os.path.join(work, "game")
    home = os.path.join(work, "home")
    shots = os.path.join(work, "shots")
    # Not the log of a game played in demo/ (./play): a run that died before opening its own would
    # be read from that one's lines.
    shutil.copytree(os.path.join(ROOT, "demo"), game, ignore=shutil.ignore_patterns("kv2.txt"))
    os.makedirs(home)
    os.makedirs(shots)
    return game, home, shots


FRAME_LINE = re.compile(r"Frame CPU time: (\d+) frames, average ([\d.]+) ms, median ([\d.]+) ms, worst ([\d.]+) ms "
                        r"\(frame (\d+)\); (\d+) frames while loading, worst ([\d.]+) ms")
PRESENT_PART = r"(\d+) frames, median ([\d.]+) ms, 99th percentile ([\d.]+) ms, worst ([\d.]+) ms \(frame (\d+)\), " \
               r"(\d+) over 33 ms"
PRESENT_LINE = re.compile(r"Frame time between presents: outside loading " + PRESENT_PART + r"; with loading " +
                          PRESENT_PART)
TEXTURES_LINE = re.compile(r"texture storage at most ([\d.]+) MiB")
FRAGMENTS_LINE = re.compile(r"fragments drawn: (\d+) frames, ([\d.]+) full screens")
# A frame outside loading over this is a hitch a player sees at 60 frames a second.
HITCH_MS = 16.0
# The worst frame outside loading against the median frame that a busy machine should stay within.
WORST_GOAL = 3.0


class Presents:
    """The times between presents of one run, as the game logs them (times in ms)."""

    def __init__(self, groups):
        self.frames, self.median, self.p99, self.worst, self.at, self.slow = (
            int(groups[0]), float(groups[1]), float(groups[2]), float(groups[3]), int(groups[4]), int(groups[5]))

    def text(self):
        return "%d frames, median %.1f ms, 99th percentile %.1f ms, worst %.1f ms (frame %d), %d over 33 ms" % (
            self.frames, self.median, self.p99, self.worst, self.at, self.slow)


class Totals:
    """Frame times, memory and bad log lines over several runs."""

    def __init__(self):
        self.frames = 0
        self.cpu_ms = 0.0
        self.worst = (0.0, "")
        self.loading_frames = 0
        self.loading_worst = 0.0
        self.peak_kb = 0
        self.bad = []
        self.failed = False
        # (name, outside loading, with loading) Presents of each run.
        self.presents = []
        self.memory = PeakMemory()
        # (frames, median ms, worst ms) of each run of the game.
        self.runs = []

    def add(self, name, status, peak_kb, log):
        self.failed |= status != 0
        self.peak_kb = max(self.peak_kb, peak_kb)
        self.bad += bad_lines(log)
        presents = PRESENT_LINE.search(log)
        if presents:
            groups = presents.groups()
            self.presents.append((name, Presents(groups[:6]), Presents(groups[6:])))
        match = FRAME_LINE.search(log)
        if not match:
            self.failed = True
            return
        frames, average, median, worst, at, loading, loading_worst = match.groups()
        self.runs.append((int(frames), float(median), float(worst)))
        self.frames += int(frames)
        self.cpu_ms += int(frames) * float(average)
        if float(worst) > self.worst[0]:
            self.worst = (float(worst), "%s, frame %s" % (name, at))
        self.loading_frames += int(loading)
        self.loading_worst = max(self.loading_worst, float(loading_worst))

    def median(self):
        """The runs' medians weighted by their frames (each run logs its own)."""
        frames = sum(run[0] for run in self.runs)
        return sum(run[0] * run[1] for run in self.runs) / frames if frames else 0.0

    def ratio(self):
        """The largest ratio of a run's worst frame to its median frame."""
        return max([run[2] / run[1] for run in self.runs if run[1] > 0] or [0.0])

    def report(self):
        if self.frames:
            print("frame CPU (main thread), %d frames outside loading: average %.3f ms, median %.3f ms, "
                  "worst %.3f ms (%s), worst against median %.1f" %
                  (self.frames, self.cpu_ms / self.frames, self.median(), self.worst[0], self.worst[1],
                   self.ratio()))
        print("%d frames while loading, worst %.3f ms" % (self.loading_frames, self.loading_worst))
        for name, outside, every in self.presents:
            print("between presents (wall clock), %s: outside loading %s; with loading %s" %
                  (name, outside.text(), every.text()))
        print("peak resident memory: %.1f MiB" % (self.peak_kb / 1024.0))
        self.memory.report()
        print("log lines of level 2 or 3: %d" % len(self.bad))
        for line in self.bad[:20]:
            print("  " + line)


def play_walk(binary, inputs, work, totals, on_last=None, count_fragments=False):
    """Plays each recorded input in turn on one copy of the game and one HOME; with count_fragments,
    the full screens of fragments a frame each run drew, from the device's line on standard error."""
    game, home, shots = prepare(work)
    layers = []
    for index, (name, input_path, last, shot) in enumerate(inputs):
        last_run = on_last and index + 1 == len(inputs) and shot

        def poll(pid, shot=shot, last_run=last_run):
            totals.memory.poll(pid)
            path = os.path.join(shots, shot + ".png") if last_run else None
            if path and os.path.exists(path):
                os.remove(path)
                on_last(resident_kb(pid))
        status, peak_kb, log, errors = run_game(binary, game, home, input_path, last + 2, shots, poll,
                                                count_fragments)
        totals.add(name, status, peak_kb, log)
        counted = FRAGMENTS_LINE.search(errors)
        if counted:
            layers.append((int(counted.group(1)), float(counted.group(2))))
        textures = TEXTURES_LINE.search(errors)
        if textures:
            print("%s: texture storage at most %s MiB at a present (the driver's copies of the pictures)" %
                  (name, textures.group(1)))
    shutil.rmtree(work, ignore_errors=True)
    return layers


def load_average():
    return "load average %.1f %.1f %.1f on %d cores" % (os.getloadavg() + (os.cpu_count() or 1,))


def build_frame_reference(folder):
    binary = os.path.join(folder, "frame_reference")
    compiler = os.environ.get("CXX", "c++")
    subprocess.run([compiler, "-O2", "-o", binary, os.path.join(HERE, "frame_reference.cpp")], check=True)
    return binary


def run_frame_reference(binary, frames, median_ms):
    """(median ms, worst ms) of the plain frame loop doing the median frame's work in each frame."""
    out = subprocess.run([binary, str(max(1, frames)), "%.3f" % median_ms], check=True, capture_output=True,
                         text=True).stdout
    match = re.search(r"median ([\d.]+) ms, worst ([\d.]+) ms", out)
    return float(match.group(1)), float(match.group(2))


def build_layers_reference(folder):
    binary = os.path.join(folder, "layers_reference")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True, capture_output=True,
                           text=True).stdout.split()
    compiler = os.environ.get("CXX", "c++")
    subprocess.run([compiler, "-O2", "-o", binary, os.path.join(HERE, "layers_reference.cpp")] + flags + ["-lGL"],
                   check=True)
    return binary


def run_layers_reference(binary, frames, layers, work):
    """The plain GL loop's line for as many frames and layers, under the game's environment, and its
    worst frame against its median in CPU time."""
    home = os.path.join(work, "layers-home")
    os.makedirs(home, exist_ok=True)
    out = subprocess.run([binary, str(max(1, frames)), "%.3f" % layers], check=True, capture_output=True, text=True,
                         env=environment(home)).stdout
    match = re.search(r"frame CPU: median ([\d.]+) ms, worst ([\d.]+) ms", out)
    ratio = float(match.group(2)) / float(match.group(1)) if match and float(match.group(1)) > 0 else None
    return out.strip().replace("\n", "; "), ratio


def count_layers(binary, inputs, work):
    """Full screens of fragments a frame over the walk's frames, from a play-through of its own, so that
    the counting costs the measured play-throughs nothing."""
    counts = play_walk(binary, inputs, os.path.join(work, "count"), Totals(), count_fragments=True)
    frames = sum(count[0] for count in counts)
    if not frames:
        return None
    layers = sum(count[0] * count[1] for count in counts) / frames
    print("fragments drawn: %.2f full screens a frame over %d frames" % (layers, frames))
    return layers


def play_once(binary, walk, work, times=1, layers_reference=False):
    inputs = [(name,) + make_input(text, work, "run%d" % i) for i, (name, text) in enumerate(walk)]
    reference = build_frame_reference(work) if times > 1 else None
    layers_binary = layers = None
    if layers_reference:
        layers_binary = build_layers_reference(work)
        layers = count_layers(binary, inputs, work)
        if layers is None:
            print("the game counted no fragments (KV2_COUNT_FRAGMENTS): no layers reference", file=sys.stderr)
            return 1
    failed = False
    rows = []
    plain = []
    plain_gl = []
    for n in range(1, times + 1):
        totals = Totals()
        started = time.monotonic()
        load = load_average()
        play_walk(binary, inputs, os.path.join(work, "walk%d" % n), totals)
        print("play-through%s: %d runs in %.1f s, %s%s" %
              (" %d of %d" % (n, times) if times > 1 else "", len(inputs), time.monotonic() - started, load,
               ", a run failed" if totals.failed else ""))
        totals.report()
        if layers_binary:
            frames = sum(every.frames for _, _, every in totals.presents)
            line, ratio = run_layers_reference(layers_binary, frames, layers, work)
            if ratio is not None:
                plain_gl.append(ratio)
                line += ", worst against median %.1f" % ratio
            print("plain GL program, %s" % line)
        failed |= totals.failed or bool(totals.bad)
        rows.append((totals.worst[0], totals.median(), totals.ratio()))
        if reference:
            median, worst = run_frame_reference(reference, totals.frames, totals.median())
            plain.append(worst / median)
            print("plain frame loop, the same work in each of %d frames: median %.3f ms, worst %.3f ms, "
                  "worst against median %.1f" % (totals.frames, median, worst, plain[-1]))
        sys.stdout.flush()
    if times > 1:
        worst = [row[0] for row in rows]
        medians = [row[1] for row in rows]
        ratios = [row[2] for row in rows]
        # A single frame that the machine held up decides a play-through's ratio: how many stay within
        # the goal tells more than the range, beside the same count for the plain loop.
        print("over %d play-throughs: worst frame outside loading %.3f-%.3f ms, over %.0f ms in %d of %d; "
              "median frame %.3f-%.3f ms; worst against median %.1f-%.1f, within %.0f in %d of %d "
              "(the plain frame loop's %.1f-%.1f, within %.0f in %d of %d); %s" %
              (times, min(worst), max(worst), HITCH_MS, sum(w > HITCH_MS for w in worst), times, min(medians),
               max(medians), min(ratios), max(ratios), WORST_GOAL, sum(r <= WORST_GOAL for r in ratios), times,
               min(plain), max(plain), WORST_GOAL, sum(r <= WORST_GOAL for r in plain), len(plain),
               load_average()))
        if plain_gl:
            print("the plain GL program's frames in CPU time, worst against median %.1f-%.1f, within %.0f in %d of %d" %
                  (min(plain_gl), max(plain_gl), WORST_GOAL, sum(r <= WORST_GOAL for r in plain_gl), len(plain_gl)))
    return 1 if failed else 0


def soak(binary, walk, work, minutes):
    totals = Totals()
    rss = []
    started = time.monotonic()

    def note(kb):
        rss.append(kb)
        print("loop %d: resident %.1f MiB at %.0f s" % (len(rss), (kb or 0) / 1024.0, time.monotonic() - started),
              flush=True)

    if len(walk) == 1:
        lines = walk[0][1].splitlines()
        starts = [i for i, line in enumerate(lines) if line.strip().startswith(LOOP_START)]
        if not starts:
            print("the walkthrough has no \"%s\" step to loop from" % LOOP_START, file=sys.stderr)
            return 1
        prefix, body = lines[:starts[0]], lines[starts[0]:]
        one = make_input("\n".join(prefix + body) + "\n", work, "one")
        # Frames of 1/16 s go by at about the pace of the first loop; enough loops for the time.
        probe = Totals()
        probe_start = time.monotonic()
        play_walk(binary, [(walk[0][0],) + one], os.path.join(work, "probe"), probe)
        loops = max(2, int(minutes * 60 / max(1.0, time.monotonic() - probe_start)))
        text = list(prefix)
        for n in range(1, loops + 1):
            text += body + ["screenshot loop%d" % n]
        input_path, last, _ = make_input("\n".join(text) + "\n", work, "soak")
        game, home, shots = prepare(os.path.join(work, "soak"))
        started = time.monotonic()

        def poll(pid):
            n = len(rss) + 1
            path = os.path.join(shots, "loop%d.png" % n)
            if os.path.exists(path):
                os.remove(path)
                note(resident_kb(pid))

        status, peak_kb, log, _ = run_game(binary, game, home, input_path, last + 2, shots, poll)
        totals.add("soak", status, peak_kb, log)
    else:
        inputs = [(name,) + make_input(text, work, "run%d" % i) for i, (name, text) in enumerate(walk)]
        while time.monotonic() - started < minutes * 60:
            play_walk(binary, inputs, os.path.join(work, "loop%d" % (len(rss) + 1)), totals, note)
    print("soak: %d loops in %.1f min%s" % (len(rss), (time.monotonic() - started) / 60.0,
                                            ", a run failed" if totals.failed else ""))
    seen = [kb for kb in rss if kb]
    if len(seen) >= 2:
        print("resident at the end of the last loop against the first: %.1f MiB against %.1f MiB (%+.1f %%)" %
              (seen[-1] / 1024.0, seen[0] / 1024.0, (seen[-1] - seen[0]) * 100.0 / seen[0]))
    totals.report()
    return 0 if not totals.failed and not totals.bad else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "bench", "bin", "kv2"))
    data = os.path.join(ROOT, "tests", "game", "data")
    parser.add_argument("--steps", nargs="+", default=[os.path.join(data, "playthrough_steps.txt"),
                                                       os.path.join(data, "playthrough_harbour_steps.txt")])
    parser.add_argument("--soak", type=float, metavar="MINUTES")
    parser.add_argument("--times", type=int, default=1, metavar="N", help="play the walkthrough N times")
    parser.add_argument("--layers-reference", action="store_true",
                        help="count the fragments a frame draws and time a plain GL program drawing as many")
    args = parser.parse_args()
    walk = []
    for path in args.steps:
        with open(path, encoding="utf-8") as f:
            walk.append((os.path.basename(path), f.read()))
    work = tempfile.mkdtemp(prefix="kv2_measure_")
    try:
        if args.soak:
            return soak(os.path.abspath(args.binary), walk, work, args.soak)
        return play_once(os.path.abspath(args.binary), walk, work, max(1, args.times), args.layers_reference)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
