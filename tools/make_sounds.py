#!/usr/bin/env python3
"""Synthesizes the demo game's sounds into demo/data/sounds.

Everything is made here from sines and our own noise generator, so the set can be rebuilt
anywhere; the Ogg Vorbis files are encoded with oggenc (vorbis-tools) under a fixed serial
number per file, so every run writes the same bytes with the same encoder:

    python3 tools/make_sounds.py            # writes below demo/ next to this folder
    python3 tools/make_sounds.py OUT_DIR    # writes OUT_DIR/data/sounds instead

The set covers what the engine must read: stereo 44.1 kHz music longer than the 3 s ring that
loops without a seam, short one-shot effects, a mono 22050 Hz WAV, a WAV with a "LIST" chunk
before its "data", a mono Ogg, and a looping ambience over 500,000 bytes (stored uncompressed
in packs and streamed).
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RATE = 44100
# Each file has its own fixed stream serial, so that files joined into one chained stream stay
# distinct links.
SERIAL = 1103


class Noise:
    """The project's 15-bit generator, as a noise source in [-1, 1)."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.state >> 16) & 0x7FFF) / 16384.0 - 1.0


def to16(x):
    return max(-32768, min(32767, int(round(x * 32767.0))))


def wav_bytes(channels, rate, frames, bits=16, chunks_before_data=b""):
    """A PCM WAV; frames is a list of per-channel tuples in [-1, 1]."""
    if bits == 16:
        data = b"".join(struct.pack("<" + "h" * channels, *(to16(s) for s in f)) for f in frames)
    else:
        data = bytes(max(0, min(255, int(round(s * 127.0)) + 128)) for f in frames for s in f)
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + chunks_before_data
    body += b"data" + struct.pack("<I", len(data)) + data
    if len(data) & 1:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def list_chunk(text):
    info = text.encode("ascii") + b"\0"
    if len(info) & 1:
        info += b"\0"
    sub = b"ISFT" + struct.pack("<I", len(info)) + info
    body = b"INFO" + sub
    return b"LIST" + struct.pack("<I", len(body)) + body


def envelope(t, length, attack=0.01, release=0.05):
    """Rises over attack, falls to exactly 0 at length."""
    if t < 0 or t >= length:
        return 0.0
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    fall = min(1.0, (length - t) / release) if release > 0 else 1.0
    return rise * fall


def note(freq, t, length, decay=3.0):
    """A plucked tone with two overtones, silent outside [0, length)."""
    e = envelope(t, length, 0.008, 0.08) * math.exp(-decay * t)
    w = 2 * math.pi * freq * t
    return e * (math.sin(w) + 0.35 * math.sin(2 * w) + 0.12 * math.sin(3 * w))


def music(seconds, pad, melody, step, pan_seed):
    """A loop of seconds: pad tones complete whole cycles and melody notes end before the loop
    does, so the last frame runs into the first without a seam."""
    frames = int(seconds * RATE)
    out = []
    for i in range(frames):
        t = i / RATE
        # A whole number of cycles per loop, and a swell that is also periodic.
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * t / seconds)
        p = sum(math.sin(2 * math.pi * f * t) for f in pad) * 0.07 * swell
        k = int(t / step)
        m = note(melody[k % len(melody)], t - k * step, step) * 0.28 if melody[k % len(melody)] else 0.0
        left = p + m * (0.6 + 0.4 * math.sin(pan_seed + k))
        right = p + m * (0.6 - 0.4 * math.sin(pan_seed + k))
        out.append((left, right))
    return out


def whole_cycles(freq, seconds):
    """The nearest frequency with a whole number of cycles in seconds."""
    return round(freq * seconds) / seconds


def click():
    noise = Noise(7)
    frames = int(0.06 * RATE)
    out = []
    for i in range(frames):
        t = i / RATE
        e = math.exp(-t * 90.0) * envelope(t, 0.06, 0.0005, 0.01)
        v = e * (0.5 * noise.next() + 0.6 * math.sin(2 * math.pi * 2200 * t))
        out.append((v * 0.8, v * 0.7))
    return out


def sweep(seconds, f0, f1, level):
    frames = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(frames):
        t = i / RATE
        f = f0 + (f1 - f0) * t / seconds
        phase += 2 * math.pi * f / RATE
        e = envelope(t, seconds, 0.02, 0.15) * level
        out.append((e * math.sin(phase), e * math.sin(phase + 0.3)))
    return out


def chime(seconds, freqs, rate=RATE, channels=2):
    frames = int(seconds * rate)
    out = []
    for i in range(frames):
        t = i / rate
        v = 0.0
        for n, f in enumerate(freqs):
            v += note(f, t - n * 0.09, seconds - n * 0.09, 2.5) * 0.22
        out.append((v, v * 0.9) if channels == 2 else (v,))
    return out


def page_rustle():
    """Mono 22050 Hz: filtered noise bursts, as a page turning."""
    rate = 22050
    noise = Noise(31)
    frames = int(0.5 * rate)
    out = []
    low = 0.0
    for i in range(frames):
        t = i / rate
        low += 0.25 * (noise.next() - low)
        e = envelope(t, 0.5, 0.03, 0.12) * (0.6 + 0.4 * math.sin(2 * math.pi * 7 * t))
        out.append((low * e * 0.9,))
    return out, rate


def ambience(seconds):
    """Wind-like: slowly beating tones with whole cycles, over 500,000 bytes as stereo 16-bit."""
    frames = int(seconds * RATE)
    tones = [whole_cycles(f, seconds) for f in (96.0, 143.0, 211.0, 317.0)]
    out = []
    for i in range(frames):
        t = i / RATE
        v = 0.0
        for n, f in enumerate(tones):
            depth = 0.5 + 0.5 * math.sin(2 * math.pi * (n + 1) * t / seconds)
            v += depth * math.sin(2 * math.pi * f * t) * 0.12
        out.append((v, -v * 0.8))
    return out


def serial_of(path):
    return SERIAL + sum(os.path.basename(path).encode("ascii"))


def encode_ogg(wav, path, quality=3):
    if not shutil.which("oggenc"):
        sys.exit("oggenc (vorbis-tools) is needed to encode the Ogg sounds")
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.wav")
        with open(source, "wb") as f:
            f.write(wav)
        subprocess.run(["oggenc", "-Q", "--serial", str(serial_of(path)), "-q", str(quality), "-o", path, source],
                       check=True)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "..", "demo")
    out = os.path.join(root, "data", "sounds")
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    # The menu music: 4 s in A minor, eight half-second notes over a pad.
    menu_pad = [whole_cycles(f, 4.0) for f in (110.0, 164.81, 220.0, 261.63)]
    menu_melody = [440.0, 523.25, 659.25, 587.33, 523.25, 493.88, 440.0, 0]
    encode_ogg(wav_bytes(2, RATE, music(4.0, menu_pad, menu_melody, 0.5, 0.3)),
               os.path.join(out, "track00menu.ogg"))
    # The second music, slower, in D: what the demo scene cross-fades to.
    map_pad = [whole_cycles(f, 4.8) for f in (73.42, 146.83, 220.0, 293.66)]
    map_melody = [587.33, 0, 440.0, 493.88, 0, 369.99, 440.0, 0]
    encode_ogg(wav_bytes(2, RATE, music(4.8, map_pad, map_melody, 0.6, 1.1)),
               os.path.join(out, "track07map.ogg"))
    # The lighthouse stair's music, low and climbing, in E minor; the lamp room's, bright, in G.
    stair_pad = [whole_cycles(f, 4.8) for f in (82.41, 123.47, 164.81, 246.94)]
    stair_melody = [329.63, 369.99, 392.0, 440.0, 493.88, 0, 440.0, 392.0]
    encode_ogg(wav_bytes(2, RATE, music(4.8, stair_pad, stair_melody, 0.6, 0.7)),
               os.path.join(out, "track03stair.ogg"))
    lamp_pad = [whole_cycles(f, 4.0) for f in (98.0, 146.83, 196.0, 293.66)]
    lamp_melody = [783.99, 659.25, 587.33, 0, 659.25, 783.99, 987.77, 0]
    encode_ogg(wav_bytes(2, RATE, music(4.0, lamp_pad, lamp_melody, 0.5, 1.9)),
               os.path.join(out, "track04lamp.ogg"))

    write("button_click.wav", wav_bytes(2, RATE, click()))
    write("menu_appear.wav", wav_bytes(2, RATE, sweep(0.4, 300.0, 900.0, 0.35),
                                       chunks_before_data=list_chunk("kv2 make_sounds.py")))
    encode_ogg(wav_bytes(2, RATE, chime(1.0, [659.25, 783.99, 987.77, 1318.5])),
               os.path.join(out, "mainmenuappear.ogg"))
    encode_ogg(wav_bytes(1, RATE, chime(1.2, [392.0, 523.25, 659.25, 783.99], channels=1)),
               os.path.join(out, "game_start.ogg"))
    rustle, rustle_rate = page_rustle()
    write("journal_page.wav", wav_bytes(1, rustle_rate, rustle))
    write("room_ambience.wav", wav_bytes(2, RATE, ambience(3.2)))


if __name__ == "__main__":
    main()
