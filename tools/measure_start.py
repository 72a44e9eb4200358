#!/usr/bin/env python3
"""Times the game's start against the plainest SDL2 + OpenGL program that opens the same window.

    python3 tools/measure_start.py [--runs N] [--binary BIN...] [--no-build] [--jobs J] [--click-logos] [--verbose]
                                   [--x-screen WxHxD [--windowed] [--window-manager PROGRAM]]

The reference is tools/start_reference.cpp: it opens a 1024 x 768 window with the game's pixel
format, clears it, swaps once and exits. It is compiled into the build folder with the system's
C++ compiler, SDL2 and OpenGL. The game is the Release build of ./play (build/release/bin/kv2,
built first unless --no-build or --binary is given). Several binaries (a build before a change and
one after it) take turns with the reference, so that all are measured under the same load.

Both programs run one after the other, N times each (default 10), so that the machine's load
falls on both alike; each game run gets a fresh copy of demo/ and a HOME of its own, with
SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy. Every moment is read on the monotonic clock:
the script notes it just before it starts a process, the reference prints it after its swap and
the game logs it in kv2.txt ("First frame presented ...", "Main menu shown ..."). A game run ends
once its menu is shown.

It prints the medians of: process start to the first frame presented, for the reference and the
game, and their ratio; the CPU time each process (all its threads) had used by then, which the
load changes less; the game's first frame to its main menu; and the load average over the
measurement. The menu comes after the logos and the loading screen, whose clips in the demo's
data last a few seconds by design. With --click-logos the game is played by a player in a hurry:
recorded input clicks the left button in a corner of the screen every few frames, which cuts each
logo short as soon as it takes a click; the loading screen's bar still fills at its own pace.

With --x-screen both programs run in a real X window instead: each run starts an X server of its
own (Xvfb, with a screen of that size, "1280x960x24") and, with --window-manager, that window
manager on it (openbox, for one), then the reference and the game on it. The game starts in full
screen, as its default configuration has it, or in a window with --windowed; the reference opens
its window the same way (full screen at the screen's size, or 1024 x 768). There the start also
holds the window system's work: the window's changes of mode, each of which SDL waits for.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, os.pardir))
BUILD = os.path.join(ROOT, "build", "release")
REFERENCE_SOURCE = os.path.join(HERE, "start_reference.cpp")
# Seconds a game run may take to reach its menu before it counts as failed.
TIMEOUT = 120.0

FIRST_FRAME = re.compile(r"First frame presented.*?([\d.]+) s of CPU \(monotonic clock ([\d.]+) s\)")
MENU_SHOWN = re.compile(r"Main menu shown .*\(monotonic clock ([\d.]+) s\)")


def build_game(jobs):
    """Builds the game as ./play does (Release, no tests or benchmarks), saying so first: a first
    build takes minutes."""
    print("Building the Release game in %s first (minutes on a first build; --binary BIN or --no-build "
          "time one already built)" % os.path.relpath(BUILD), flush=True)
    command = ["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DKV2_TESTS=OFF",
               "-DKV2_BENCH=OFF"]
    if shutil.which("ccache"):
        command += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    ninja = ["ninja", "-C", BUILD] + (["-j", str(jobs)] if jobs else []) + ["kv2"]
    subprocess.run(ninja, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(BUILD, "bin", "kv2")


def build_reference(folder):
    """Compiles the reference program when it is missing or older than its source."""
    binary = os.path.join(folder, "start_reference")
    if os.path.exists(binary) and os.path.getmtime(binary) >= os.path.getmtime(REFERENCE_SOURCE):
        return binary
    os.makedirs(folder, exist_ok=True)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True, capture_output=True,
                           text=True).stdout.split()
    compiler = os.environ.get("CXX", "c++")
    subprocess.run([compiler, "-O2", "-o", binary, REFERENCE_SOURCE] + flags + ["-lGL"], check=True)
    return binary


class XServer:
    """An X server of the run's own (Xvfb on a free display number), with a window manager on it when
    one is named. The display's name is in display; stop() ends both."""

    def __init__(self, screen, window_manager=None):
        self.processes = []
        read_end, write_end = os.pipe()
        try:
            self.processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        except FileNotFoundError:
            raise RuntimeError("Xvfb is not installed (Debian package xvfb)")
        finally:
            os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                os.close(read_end)
                self.stop()
                raise RuntimeError("Xvfb did not say which display it took")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        if window_manager:
            env = dict(os.environ, DISPLAY=self.display)
            self.processes.append(subprocess.Popen([window_manager], env=env, stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL))
            # It takes the screen over before the first window comes.
            time.sleep(1.0)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


def environment(home, display=None):
    env = dict(os.environ)
    env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "share"), "XDG_RUNTIME_DIR": home,
                "XDG_CONFIG_HOME": os.path.join(home, "config"), "SDL_VIDEODRIVER": "offscreen",
                "SDL_AUDIODRIVER": "dummy"})
    if display:
        env.update({"SDL_VIDEODRIVER": "x11", "DISPLAY": display})
    env.pop("KV2_LOG_STDERR", None)
    return env


def write_window_setting(home, windowed):
    """The game's configuration, where it reads it with this HOME, choosing a window or full screen."""
    folder = os.path.join(home, "share", "Corlin's games", "kv2")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "kv2.xml"), "w", encoding="utf-8") as f:
        f.write('<config><config><item id="video.window" value="%s"/></config></config>\n' %
                ("true" if windowed else "false"))


def run_reference(binary, work, display=None, windowed=True):
    """(seconds from the process start to its presented frame, CPU seconds used by then)."""
    home = os.path.join(work, "reference-home")
    os.makedirs(home, exist_ok=True)
    env = environment(home, display)
    command = [binary] + ([] if windowed or not display else ["--full-screen"])
    start = time.monotonic()
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=TIMEOUT)
    match = FIRST_FRAME.search(result.stdout)
    if result.returncode != 0 or not match:
        raise RuntimeError("the reference program failed: " + result.stderr.strip())
    return float(match.group(2)) - start, float(match.group(1))


def write_clicks(path):
    """Recorded input that clicks in the screen's top left corner, where no window has a button,
    every 20 frames: the frames are not paced, so that is every few milliseconds."""
    with open(path, "w", encoding="utf-8") as f:
        f.write("0 move 4 4\n")
        for frame in range(10, 400000, 20):
            f.write("%d down left\n%d up left\n" % (frame, frame + 1))


def run_game(binary, work, index, clicks=None, display=None, windowed=True):
    """(process start to first frame, CPU seconds used by then, first frame to main menu) in seconds."""
    run = os.path.join(work, "game-%d" % index)
    game = os.path.join(run, "game")
    home = os.path.join(run, "home")
    # Not the log of a game played in demo/ (./play): its lines would be read before this run's
    # start cuts the file.
    shutil.copytree(os.path.join(ROOT, "demo"), game, ignore=shutil.ignore_patterns("kv2.txt"))
    os.makedirs(home)
    if display:
        write_window_setting(home, windowed)
    log_path = os.path.join(game, "kv2.txt")
    # No frame limit would ask for a display; this one is never reached before the menu.
    command = [binary, "--frames", "1000000"] + (["--input", clicks] if clicks else [])
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=game, env=environment(home, display), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    log = ""
    first = menu = None
    try:
        while time.monotonic() - start < TIMEOUT:
            time.sleep(0.02)
            if os.path.exists(log_path):
                with open(log_path, encoding="utf-8", errors="replace") as f:
                    log = f.read()
                first = FIRST_FRAME.search(log)
                menu = MENU_SHOWN.search(log)
                if menu:
                    break
            if process.poll() is not None:
                break
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGKILL)
        process.wait()
    shutil.rmtree(run, ignore_errors=True)
    if not first or not menu:
        raise RuntimeError("the game run %d showed no %s; its log:\n%s" %
                           (index, "first frame" if not first else "main menu", log))
    first_at = float(first.group(2))
    return first_at - start, float(first.group(1)), float(menu.group(1)) - first_at


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=10, help="runs of each program (default 10)")
    parser.add_argument("--binary", nargs="+",
                        help="the game to time (default: build/release/bin/kv2, built first); several builds "
                        "given take turns with the reference")
    parser.add_argument("--no-build", action="store_true", help="time build/release/bin/kv2 as it is")
    parser.add_argument("--jobs", type=int, default=0, help="ninja's parallel jobs for the build")
    parser.add_argument("--click-logos", action="store_true", help="click each logo away as soon as it lets itself")
    parser.add_argument("--verbose", action="store_true", help="print every run's figures")
    parser.add_argument("--x-screen", metavar="WxHxD",
                        help="run both programs on an X server of this screen (Xvfb) instead of off screen")
    parser.add_argument("--windowed", action="store_true", help="with --x-screen: a window, not full screen")
    parser.add_argument("--window-manager", metavar="PROGRAM", help="with --x-screen: start this window manager")
    args = parser.parse_args()

    if args.binary:
        binaries = [os.path.abspath(b) for b in args.binary]
    elif args.no_build:
        binaries = [os.path.join(BUILD, "bin", "kv2")]
    else:
        binaries = [build_game(args.jobs)]
    reference = build_reference(BUILD)

    references, reference_cpus = [], []
    # Per game binary: first frames, their CPU times, menus.
    games = [([], [], []) for _ in binaries]
    loads = [os.getloadavg()[0]]
    work = tempfile.mkdtemp(prefix="kv2_start_")
    clicks = None
    if args.click_logos:
        clicks = os.path.join(work, "clicks.txt")
        write_clicks(clicks)
    try:
        for index in range(args.runs):
            server = XServer(args.x_screen, args.window_manager) if args.x_screen else None
            display = server.display if server else None
            try:
                seconds, cpu = run_reference(reference, work, display, args.windowed)
                references.append(seconds)
                reference_cpus.append(cpu)
                line = "run %2d: reference %.3f s (CPU %.3f s)" % (index + 1, seconds, cpu)
                for binary, (firsts, cpus, menus) in zip(binaries, games):
                    first, cpu, menu = run_game(binary, work, index, clicks, display, args.windowed)
                    firsts.append(first)
                    cpus.append(cpu)
                    menus.append(menu)
                    line += "; game first frame %.3f s (CPU %.3f s), menu %.3f s later" % (first, cpu, menu)
            finally:
                if server:
                    server.stop()
            loads.append(os.getloadavg()[0])
            if args.verbose:
                print(line + ", load %.1f" % loads[-1])
    finally:
        shutil.rmtree(work, ignore_errors=True)

    reference_median = statistics.median(references)
    reference_cpu = statistics.median(reference_cpus)
    print("Start of the game against a plain SDL2 + OpenGL program, %d runs each, alternately" % args.runs)
    if args.x_screen:
        print("  on an X server of its own, screen %s, %s, window manager: %s" %
              (args.x_screen, "windowed" if args.windowed else "full screen", args.window_manager or "none"))
    print("  load average (1 min) over the runs: %.1f to %.1f, median %.1f, on %d cores" %
          (min(loads), max(loads), statistics.median(loads), os.cpu_count() or 0))
    print("  reference, process start to first frame: median %.3f s (%.3f to %.3f), CPU %.3f s" %
          (reference_median, min(references), max(references), reference_cpu))
    for binary, (firsts, cpus, menus) in zip(binaries, games):
        first_median = statistics.median(firsts)
        first_cpu = statistics.median(cpus)
        print("  %s" % binary)
        print("    process start to first frame: median %.3f s (%.3f to %.3f), ratio to the reference %.2f "
              "(goal: at most 2)" % (first_median, min(firsts), max(firsts), first_median / reference_median))
        print("    CPU time of the process (all threads) by then: median %.3f s, ratio %.2f" %
              (first_cpu, first_cpu / reference_cpu))
        print("    first frame to main menu shown%s: median %.3f s (%.3f to %.3f)" %
              (", the logos clicked away" if clicks else "", statistics.median(menus), min(menus), max(menus)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
