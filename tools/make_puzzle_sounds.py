#!/usr/bin/env python3
"""Synthesizes the sounds of the drag, timing and keypad puzzles into demo/data/sounds.

Built from the same sines, envelopes and 15-bit noise as make_sounds.py, as 44.1 kHz stereo WAV
files; the three loops ("vents", "cloth_rub", "shpilka_loop") repeat without a seam. "button_click"
is the menus' click of make_sounds.py:

    python3 tools/make_puzzle_sounds.py            # writes below demo/ next to this folder
    python3 tools/make_puzzle_sounds.py OUT_DIR    # writes OUT_DIR/data/sounds instead

The output is the same bytes on every run.
"""

import math
import os
import sys

from make_sounds import RATE, Noise, envelope, note, wav_bytes, whole_cycles


def tone(seconds, freqs, level, attack=0.005, release=0.05, decay=0.0):
    frames = int(seconds * RATE)
    out = []
    for i in range(frames):
        t = i / RATE
        e = envelope(t, seconds, attack, release) * math.exp(-decay * t) * level
        v = e * sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        out.append((v, v))
    return out


def error():
    """Two low buzzing steps down."""
    out = []
    for n, f in enumerate((220.0, 165.0)):
        seconds = 0.16
        for i in range(int(seconds * RATE)):
            t = i / RATE
            w = 2 * math.pi * f * t
            v = envelope(t, seconds, 0.005, 0.03) * 0.3 * (math.sin(w) + 0.5 * math.sin(3 * w) + 0.25 * math.sin(5 * w))
            out.append((v, v))
        out += [(0.0, 0.0)] * int(0.03 * RATE) if n == 0 else []
    return out


def bip():
    return tone(0.12, [1318.5, 2637.0], 0.35, decay=12.0)


def filtered_noise(seconds, seed, smooth, level, shape):
    """Low-passed noise under an envelope function of t."""
    noise = Noise(seed)
    low = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        low += smooth * (noise.next() - low)
        v = low * shape(t) * level
        out.append((v, v * 0.9))
    return out


def seamless(frames, fade):
    """Cross-fades the tail into the head so that the loop has no seam."""
    n = int(fade * RATE)
    body = frames[:len(frames) - n]
    for i in range(n):
        a = i / n
        head = body[i]
        tail = frames[len(frames) - n + i]
        body[i] = tuple(h * a + t * (1 - a) for h, t in zip(head, tail))
    return body


def vents():
    """A steady air hum: a low drone with whole cycles over rushing noise."""
    seconds = 1.5
    hum = [whole_cycles(f, seconds - 0.2) for f in (60.0, 90.0, 120.0)]
    air = filtered_noise(seconds, 41, 0.08, 0.7, lambda t: 1.0)
    out = []
    for i, (l, r) in enumerate(air):
        t = i / RATE
        h = sum(math.sin(2 * math.pi * f * t) for f in hum) * 0.06
        out.append((l + h, r + h))
    return seamless(out, 0.2)


def glass_crash():
    """A sharp crack, then falling shards as decaying high tones over noise."""
    seconds = 0.9
    noise = Noise(53)
    shards = [(2793.0, 0.0), (3520.0, 0.05), (4186.0, 0.11), (3136.0, 0.2), (4699.0, 0.33)]
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        crack = noise.next() * math.exp(-t * 25.0) * 0.6
        ring = sum(note(f, t - s, seconds - s, 14.0) for f, s in shards) * 0.12
        v = (crack + ring) * envelope(t, seconds, 0.001, 0.1)
        out.append((v, v * 0.85))
    return out


def roll():
    """A rolling rumble with a ticking pulse."""
    seconds = 0.8
    noise = Noise(67)
    low = 0.0
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        low += 0.05 * (noise.next() - low)
        tick = 0.6 + 0.4 * max(0.0, math.sin(2 * math.pi * 14.0 * t)) ** 4
        v = (low * 2.0 + 0.15 * math.sin(2 * math.pi * 80.0 * t)) * tick * envelope(t, seconds, 0.03, 0.25) * 0.6
        out.append((v, v))
    return out


def keys():
    """A bunch of keys jingling: short metal pings at irregular times."""
    seconds = 0.7
    pings = [(3951.0, 0.0), (5274.0, 0.06), (4435.0, 0.1), (6272.0, 0.19), (4978.0, 0.27), (5588.0, 0.38)]
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = sum(note(f, t - s, seconds - s, 20.0) for f, s in pings) * 0.15
        out.append((v * 0.8, v))
    return out


def stone_stroke():
    """A hammer on stone: a thud with a gritty crack."""
    seconds = 0.5
    noise = Noise(79)
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        thud = math.sin(2 * math.pi * (70.0 + 90.0 * math.exp(-t * 30.0)) * t) * math.exp(-t * 9.0) * 0.7
        grit = noise.next() * math.exp(-t * 18.0) * 0.35
        v = (thud + grit) * envelope(t, seconds, 0.001, 0.1)
        out.append((v, v))
    return out


def cloth_rub():
    """Soft rubbing: noise swelling with the strokes, four strokes a second."""
    seconds = 1.0
    return seamless(filtered_noise(seconds + 0.15, 83, 0.3, 0.8,
                                   lambda t: 0.35 + 0.65 * math.sin(math.pi * 4.0 * t) ** 2), 0.15)


def shpilka_loop():
    """A pick scratching in a lock: fast metal ticks over faint noise."""
    seconds = 0.6
    noise = Noise(97)
    out = []
    for i in range(int((seconds + 0.05) * RATE)):
        t = i / RATE
        phase = (t * 25.0) % 1.0
        tick = math.exp(-phase * 40.0) * math.sin(2 * math.pi * 3300.0 * t) * 0.3
        v = tick + noise.next() * 0.04
        out.append((v, v * 0.9))
    return seamless(out, 0.05)


def key_use():
    """A key pushed and turned: a scrape and a click."""
    seconds = 0.45
    noise = Noise(101)
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        scrape = noise.next() * 0.25 * envelope(t, 0.25, 0.02, 0.05)
        snap = 0.0
        if t >= 0.3:
            s = t - 0.3
            snap = math.exp(-s * 80.0) * (0.5 * noise.next() + 0.5 * math.sin(2 * math.pi * 1800.0 * s))
        out.append((scrape + snap, scrape * 0.8 + snap))
    return out


def latch_click():
    """A latching button: a duller, lower click than the menus' "button_click"."""
    noise = Noise(11)
    seconds = 0.08
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        e = math.exp(-t * 70.0) * envelope(t, seconds, 0.0005, 0.01)
        v = e * (0.4 * noise.next() + 0.7 * math.sin(2 * math.pi * 900 * t))
        out.append((v * 0.7, v * 0.7))
    return out


SOUNDS = {
    "error.wav": error,
    "vents.wav": vents,
    "bip.wav": bip,
    "glass_crash.wav": glass_crash,
    "roll.wav": roll,
    "keys.wav": keys,
    "stone_stroke.wav": stone_stroke,
    "cloth_rub.wav": cloth_rub,
    "click.wav": latch_click,
    "shpilka_loop.wav": shpilka_loop,
    "key_use.wav": key_use,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "..", "demo")
    out = os.path.join(root, "data", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in sorted(SOUNDS.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(wav_bytes(2, RATE, make()))


if __name__ == "__main__":
    main()
