#!/usr/bin/env python3
"""Synthesizes the sounds of the board, sequence and beam puzzles into demo/data/sounds.

Built from the same sines, plucked notes and noise generator as make_sounds.py, as short mono
22050 Hz WAV files (one-shot effects need no more), so the set can be rebuilt anywhere and every
run writes the same bytes:

    python3 tools/make_board_puzzle_sounds.py            # writes below demo/ next to this folder
    python3 tools/make_board_puzzle_sounds.py OUT_DIR    # writes OUT_DIR/data/sounds instead

The platens' six rollers sound a pentatonic scale ("melody1" to "melody6") and the flute's five
valves five breathy notes ("flute1" to "flute5"), so a player can tell them apart by ear.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import Noise, envelope, note, wav_bytes  # noqa: E402

RATE = 22050


def render(seconds, sample):
    """Mono frames of sample(t) over seconds, at RATE."""
    return [(sample(i / RATE),) for i in range(int(seconds * RATE))]


def knock(seconds, freq, seed, hardness, level=0.8):
    """A struck body: a decaying low tone under a burst of filtered noise."""
    noise = Noise(seed)
    low = [0.0]

    def sample(t):
        low[0] += hardness * (noise.next() - low[0])
        e = envelope(t, seconds, 0.002, 0.03)
        body = math.sin(2 * math.pi * freq * t) * math.exp(-t * 18.0)
        return level * e * (0.6 * body + 0.7 * low[0] * math.exp(-t * 40.0))

    return render(seconds, sample)


def scrape(seconds, seed, freq, level=0.5):
    """Metal dragged over metal: noise with a wobbling ring."""
    noise = Noise(seed)

    def sample(t):
        e = envelope(t, seconds, 0.03, 0.15)
        ring = math.sin(2 * math.pi * (freq + 30 * math.sin(2 * math.pi * 6 * t)) * t)
        return level * e * (0.5 * noise.next() * (0.6 + 0.4 * math.sin(2 * math.pi * 23 * t)) + 0.4 * ring)

    return render(seconds, sample)


def tones(seconds, freqs, spacing, decay=3.0, level=0.3):
    def sample(t):
        return sum(note(f, t - n * spacing, seconds - n * spacing, decay) for n, f in enumerate(freqs)) * level

    return render(seconds, sample)


def flute(freq, seed, seconds=0.6):
    """A breathy held tone: a sine with a little second harmonic and noise, slow attack."""
    noise = Noise(seed)

    def sample(t):
        e = envelope(t, seconds, 0.06, 0.12)
        vibrato = 1.0 + 0.004 * math.sin(2 * math.pi * 5.5 * t)
        w = 2 * math.pi * freq * vibrato * t
        return 0.45 * e * (math.sin(w) + 0.2 * math.sin(2 * w) + 0.08 * noise.next())

    return render(seconds, sample)


def motor(seconds, freq):
    """A low hum that rises and settles: the periscope moving."""

    def sample(t):
        e = envelope(t, seconds, 0.05, 0.1)
        f = freq * (1.0 + 0.15 * min(1.0, t / 0.1))
        return 0.4 * e * (math.sin(2 * math.pi * f * t) + 0.4 * math.sin(2 * math.pi * 3 * f * t))

    return render(seconds, sample)


def sounds():
    """File name -> frames (mono, RATE). "error" and "keys" are shared with the keypad puzzles and
    made by make_puzzle_sounds.py."""
    pentatonic = [392.0, 440.0, 523.25, 587.33, 659.25, 783.99]
    made = {
        "moving9loc.wav": motor(0.45, 70.0),
        "wood_take.wav": knock(0.25, 180.0, 11, 0.35),
        "bingo.wav": tones(0.7, [523.25, 659.25, 783.99, 1046.5], 0.08),
        "safe_rotate.wav": knock(0.06, 1800.0, 23, 0.9, 0.5),
        "connect.wav": knock(0.18, 900.0, 29, 0.7, 0.6),
        "stone_take.wav": knock(0.3, 110.0, 37, 0.2),
        "metal_cut.wav": scrape(0.35, 41, 1400.0, 0.6),
        "metal_move_hard.wav": scrape(0.6, 43, 320.0),
    }
    for n, f in enumerate(pentatonic):
        made["melody%d.wav" % (n + 1)] = tones(0.5, [f], 0.0, 3.5, 0.4)
    for n, f in enumerate([587.33, 659.25, 739.99, 880.0, 987.77]):
        made["flute%d.wav" % (n + 1)] = flute(f, 50 + n)
    return made


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "demo")
    out = os.path.join(root, "data", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, frames in sorted(sounds().items()):
        path = os.path.join(out, name)
        with open(path, "wb") as f:
            f.write(wav_bytes(1, RATE, frames))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
