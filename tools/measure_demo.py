#!/usr/bin/env python3
"""Plays the demo's walkthrough headless and reports what it cost, or plays it in a loop (soak).

    python3 tools/measure_demo.py [--binary BIN] [--steps STEPS...] [--times N]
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


def run_game(binary, game, home, input_path, frames, shots, on_poll=None):
    """Runs the game to its end; (exit status, peak resident kB, log text)."""
    command = [binary, "--frames", str(frames), "--fixed-step", STEP, "--input", input_path,
               "--screenshot", os.path.join(shots, "last.png")]
    process = subprocess.Popen(command, cwd=game, env=environment(home), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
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
    return process.returncode, usage.ru_maxrss, log


def prepare(work):
    game = os.path.join(work, "game")
    home = os.path.join(work, "home")
    shots = os.path.join(work, "shots")
    shutil.copytree(os.path.join(ROOT, "demo"), game)
    os.makedirs(home)
    os.makedirs(shots)
    return game, home, shots


FRAME_LINE = re.compile(r"Frame CPU time: (\d+) frames, average ([\d.]+) ms, median ([\d.]+) ms, worst ([\d.]+) ms "
                        r"\(frame (\d+)\); (\d+) frames while loading, worst ([\d.]+) ms")
# A frame outside loading over this is a hitch a player sees at 60 frames a second.
HITCH_MS = 16.0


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
        # (frames, median ms, worst ms) of each run of the game.
        self.runs = []

    def add(self, name, status, peak_kb, log):
        self.failed |= status != 0
        self.peak_kb = max(self.peak_kb, peak_kb)
        self.bad += bad_lines(log)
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
        print("peak resident memory: %.1f MB" % (self.peak_kb / 1024.0))
        print("log lines of level 2 or 3: %d" % len(self.bad))
        for line in self.bad[:20]:
            print("  " + line)


def play_walk(binary, inputs, work, totals, on_last=None):
    """Plays each recorded input in turn on one copy of the game and one HOME."""
    game, home, shots = prepare(work)
    for index, (name, input_path, last, shot) in enumerate(inputs):
        poll = None
        if on_last and index + 1 == len(inputs) and shot:
            def poll(pid, shot=shot):
                path = os.path.join(shots, shot + ".png")
                if os.path.exists(path):
                    os.remove(path)
                    on_last(resident_kb(pid))
        status, peak_kb, log = run_game(binary, game, home, input_path, last + 2, shots, poll)
        totals.add(name, status, peak_kb, log)
    shutil.rmtree(work, ignore_errors=True)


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


def play_once(binary, walk, work, times=1):
    inputs = [(name,) + make_input(text, work, "run%d" % i) for i, (name, text) in enumerate(walk)]
    reference = build_frame_reference(work) if times > 1 else None
    failed = False
    rows = []
    plain = []
    for n in range(1, times + 1):
        totals = Totals()
        started = time.monotonic()
        load = load_average()
        play_walk(binary, inputs, os.path.join(work, "walk%d" % n), totals)
        print("play-through%s: %d runs in %.1f s, %s%s" %
              (" %d of %d" % (n, times) if times > 1 else "", len(inputs), time.monotonic() - started, load,
               ", a run failed" if totals.failed else ""))
        totals.report()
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
        print("over %d play-throughs: worst frame outside loading %.3f-%.3f ms, over %.0f ms in %d of %d; "
              "median frame %.3f-%.3f ms; worst against median %.1f-%.1f (the plain frame loop's %.1f-%.1f); %s" %
              (times, min(worst), max(worst), HITCH_MS, sum(w > HITCH_MS for w in worst), times, min(medians),
               max(medians), min(ratios), max(ratios), min(plain), max(plain), load_average()))
    return 1 if failed else 0


def soak(binary, walk, work, minutes):
    totals = Totals()
    rss = []
    started = time.monotonic()

    def note(kb):
        rss.append(kb)
        print("loop %d: resident %.1f MB at %.0f s" % (len(rss), (kb or 0) / 1024.0, time.monotonic() - started),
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

        status, peak_kb, log = run_game(binary, game, home, input_path, last + 2, shots, poll)
        totals.add("soak", status, peak_kb, log)
    else:
        inputs = [(name,) + make_input(text, work, "run%d" % i) for i, (name, text) in enumerate(walk)]
        while time.monotonic() - started < minutes * 60:
            play_walk(binary, inputs, os.path.join(work, "loop%d" % (len(rss) + 1)), totals, note)
    print("soak: %d loops in %.1f min%s" % (len(rss), (time.monotonic() - started) / 60.0,
                                            ", a run failed" if totals.failed else ""))
    seen = [kb for kb in rss if kb]
    if len(seen) >= 2:
        print("resident at the end of the last loop against the first: %.1f MB against %.1f MB (%+.1f %%)" %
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
    args = parser.parse_args()
    walk = []
    for path in args.steps:
        with open(path, encoding="utf-8") as f:
            walk.append((os.path.basename(path), f.read()))
    work = tempfile.mkdtemp(prefix="kv2_measure_")
    try:
        if args.soak:
            return soak(os.path.abspath(args.binary), walk, work, args.soak)
        return play_once(os.path.abspath(args.binary), walk, work, max(1, args.times))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
