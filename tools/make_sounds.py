#!/usr/bin/env python3
"""Generates the game's own sound effects and music loops as small WAV files.

Everything is synthesised here from sine, square and noise voices with simple
envelopes, with a fixed random seed, so running the script again gives the same
bytes. Output: content/audio/<name>.wav and content/audio/music/<name>.wav,
22050 Hz mono 16-bit.

    python3 tools/make_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
SEED = 20261223


def envelope(i, n, attack=0.01, release=0.1):
    t = i / RATE
    length = n / RATE
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(freq, seconds, volume=0.5, shape="sine", slide=0.0, attack=0.005, release=0.08, vibrato=0.0):
    """One voice; `slide` moves the frequency by that many Hz over the note."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq + slide * (i / max(1, n - 1))
        if vibrato:
            f *= 1.0 + 0.01 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(shape)
        out.append(v * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, volume, rng, decay=8.0, lowpass=0.3):
    """Decaying filtered noise for hits and whooshes."""
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        last += lowpass * (rng.uniform(-1, 1) - last)
        out.append(last * volume * math.exp(-decay * i / RATE))
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    length = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * length
    for track, offset in zip(tracks, offsets):
        start = int(offset * RATE)
        for i, v in enumerate(track):
            out[start + i] += v
    return out


def sequence(notes):
    """Notes as (frequency or 0 for rest, seconds, volume, shape)."""
    out = []
    for freq, seconds, volume, shape in notes:
        if freq <= 0:
            out.extend([0.0] * int(seconds * RATE))
        else:
            out.extend(tone(freq, seconds, volume, shape, release=min(0.08, seconds / 3)))
    return out


def note(name):
    """Frequency of a note such as 'A4' or 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.89 / peak)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples))


def music_loop(rng, root, scale, bars, tempo):
    """A short loop: bass on the beat, a picked melody over it, soft hats."""
    beat = 60.0 / tempo
    bass, lead, hats = [], [], []
    progression = [0, 5, 3, 4]
    for bar in range(bars):
        degree = progression[bar % len(progression)]
        bass_freq = root * 2 ** (scale[degree % len(scale)] / 12) / 2
        for _ in range(4):
            bass.extend(tone(bass_freq, beat, 0.35, "triangle", release=beat * 0.4))
        for _ in range(8):
            step = scale[(degree + rng.choice([0, 2, 4, 7])) % len(scale)]
            octave = rng.choice([1, 1, 2])
            freq = root * 2 ** (step / 12) * octave / 2
            if rng.random() < 0.2:
                lead.extend([0.0] * int(beat / 2 * RATE))
            else:
                lead.extend(tone(freq, beat / 2, 0.18, "square", release=beat * 0.2))
        for _ in range(8):
            hats.extend(noise(beat / 2, 0.08, rng, decay=40.0, lowpass=0.9))
    length = min(len(bass), len(lead), len(hats))
    # Short fades at both ends so the loop restarts without a click.
    fade = int(0.02 * RATE)
    out = [bass[i] + lead[i] + hats[i] for i in range(length)]
    for i in range(fade):
        out[i] *= i / fade
        out[-1 - i] *= i / fade
    return out


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", "content", "audio"))
    rng = random.Random(SEED)
    sounds = {
        "capture": mix(tone(note("C5"), 0.12, 0.5, "square"), tone(note("G5"), 0.22, 0.5, "square"),
                       offsets=[0.0, 0.1]),
        "hit": mix(noise(0.12, 0.8, rng, decay=30.0), tone(160, 0.08, 0.5, "sine", slide=-80)),
        "fly": mix(noise(0.25, 0.35, rng, decay=6.0, lowpass=0.08), tone(500, 0.25, 0.15, "sine", slide=400)),
        "go": sequence([(note("A4"), 0.12, 0.5, "square"), (0, 0.04, 0, "sine"), (note("A5"), 0.3, 0.5, "square")]),
        "victory": sequence([(note("C5"), 0.14, 0.45, "square"), (note("E5"), 0.14, 0.45, "square"),
                             (note("G5"), 0.14, 0.45, "square"), (note("C6"), 0.5, 0.45, "square")]),
        "defeat": sequence([(note("G4"), 0.22, 0.45, "triangle"), (note("E4"), 0.22, 0.45, "triangle"),
                            (note("C4"), 0.6, 0.45, "triangle")]),
        "upgrade": tone(note("E5"), 0.35, 0.45, "sine", slide=note("E6") - note("E5"), vibrato=8),
        "lootbox": mix(*[tone(note(n), 0.5 - 0.06 * k, 0.3, "sine") for k, n in enumerate(["C6", "E6", "G6", "B6"])],
                       offsets=[0.0, 0.06, 0.12, 0.18]),
        "click": tone(1800, 0.03, 0.5, "square", attack=0.001, release=0.02),
    }
    for name, samples in sounds.items():
        write(os.path.join(root, name + ".wav"), samples)
    # Two loops of about 20 s each: a calm one in A minor and a brighter one in C major.
    minor = [0, 2, 3, 5, 7, 8, 10]
    major = [0, 2, 4, 5, 7, 9, 11]
    write(os.path.join(root, "music", "calm_loop.wav"), music_loop(rng, note("A3"), minor, 10, 120))
    write(os.path.join(root, "music", "bright_loop.wav"), music_loop(rng, note("C4"), major, 11, 132))
    print("wrote", len(sounds), "sounds and 2 music loops under", root)


if __name__ == "__main__":
    main()
