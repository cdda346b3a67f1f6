#!/usr/bin/env python3
"""Generates the demo game's sounds (all made here, nothing copied): the title
music as a Standard MIDI File, a looping stream for background sound and three
short effects as WAV files.

usage: make_sounds.py OUTDIR    (OUTDIR is the game's Data folder)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def blip(freqs, seconds, volume=0.5):
    """A tone gliding through `freqs`, with a quick attack and a decay."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = freqs[min(int(t * len(freqs)), len(freqs) - 1)]
        phase += 2 * math.pi * f / RATE
        env = min(1.0, i / 60) * (1 - t) ** 2
        out.append(volume * env * (0.7 * math.sin(phase) + 0.3 * math.sin(2 * phase)))
    return out


def stream(seconds):
    """A brook: filtered noise that swells slowly; its end meets its start, so it loops."""
    n = int(seconds * RATE)
    seed, low, out = 12345, 0.0, []
    for i in range(n):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        white = seed / 0x3FFFFFFF - 1.0
        low += 0.08 * (white - low)
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * 3 * i / n)
        out.append(0.5 * swell * low)
    fade = 400  # cross the seam smoothly
    for i in range(fade):
        a = i / fade
        out[i] = out[i] * a + out[n - fade + i] * (1 - a)
    return out[: n - fade]


def vlq(n):
    b = [n & 0x7F]
    n >>= 7
    while n:
        b.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(b))


def track(events):
    """events: (tick, bytes) in any order -> an MTrk chunk."""
    data, now = b"", 0
    for tick, ev in sorted(events, key=lambda e: e[0]):
        data += vlq(tick - now) + ev
        now = tick
    data += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def notes(channel, seq, start=0, velocity=90, q=480):
    """seq: (midi note or None, length in eighths) -> note on / off events."""
    ev, t = [], start
    for note, eighths in seq:
        length = eighths * q // 2
        for n in ([] if note is None else note if isinstance(note, list) else [note]):
            ev.append((t, bytes([0x90 | channel, n, velocity])))
            ev.append((t + length - 20, bytes([0x80 | channel, n, 0])))
        t += length
    return ev


def title_music():
    """An original little tune in C major: a melody over a walking bass and chords."""
    C, D, E, F, G, A, B = 60, 62, 64, 65, 67, 69, 71
    melody = [(E, 2), (G, 2), (A, 3), (G, 1), (E, 2), (D, 2), (C, 4),
              (D, 2), (E, 2), (G, 2), (E, 2), (D, 6), (None, 2),
              (E, 2), (G, 2), (A, 3), (C + 12, 1), (B, 2), (A, 2), (G, 4),
              (A, 2), (G, 2), (E, 2), (D, 2), (C, 6), (None, 2)]
    chords = [[48, 55, 64], [53, 57, 65], [48, 55, 64], [55, 59, 62],
              [48, 55, 64], [53, 57, 65], [50, 57, 65], [48, 55, 64]]
    bass_line = [36, 41, 36, 43, 36, 41, 38, 36]
    tempo = [(0, b"\xff\x51\x03" + (600000).to_bytes(3, "big"))]
    lead = [(0, b"\xc0\x49")] + notes(0, melody, velocity=100)                 # flute
    pad = [(0, b"\xc1\x00")] + notes(1, [(c, 8) for c in chords], velocity=55)  # piano
    bass = [(0, b"\xc2\x20")] + notes(2, [(b, 8) for b in bass_line], velocity=80)  # acoustic bass
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 4, 480)
    return header + track(tempo) + track(lead) + track(pad) + track(bass)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    for sub in ("BGM", "BGS", "SE"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    with open(os.path.join(out, "BGM", "title.mid"), "wb") as f:
        f.write(title_music())
    write_wav(os.path.join(out, "BGS", "stream.wav"), stream(4.0))
    write_wav(os.path.join(out, "SE", "cursor.wav"), blip([1400], 0.05))
    write_wav(os.path.join(out, "SE", "decide.wav"), blip([880, 1320], 0.12))
    write_wav(os.path.join(out, "SE", "cancel.wav"), blip([660, 440], 0.12))
    return 0


if __name__ == "__main__":
    sys.exit(main())
