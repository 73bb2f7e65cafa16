#!/usr/bin/env python3
"""Synthesises the battle's sound clips into assets/Sounds/ (mono, 22050 Hz, 16-bit).

Run from anywhere: python3 tools/make_sounds.py
The random source has a fixed seed, so the same files come out every time.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sounds")
rng = random.Random(20240611)


def samples(seconds):
    return int(seconds * RATE)


def env_decay(i, tau):
    return math.exp(-i / (tau * RATE))


def attack_release(i, n, attack, release):
    t = i / RATE
    end = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (end - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def lowpass(signal, alpha):
    out, y = [], 0.0
    for x in signal:
        y += alpha * (x - y)
        out.append(y)
    return out


def saw(phase):
    return 2.0 * (phase - math.floor(phase + 0.5))


def square(phase):
    return 1.0 if (phase % 1.0) < 0.5 else -1.0


def normalise(signal, peak=0.85):
    top = max(1e-9, max(abs(x) for x in signal))
    return [x * peak / top for x in signal]


def write(name, signal):
    signal = normalise(signal)
    # Short fades keep the ends free of clicks.
    fade = min(64, len(signal) // 4)
    for i in range(fade):
        signal[i] *= i / fade
        signal[-1 - i] *= i / fade
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(x * 32767)) for x in signal))


def sword(base):
    n = samples(0.45)
    partials = [(1.0, 1.0), (2.76, 0.6), (5.40, 0.4), (8.93, 0.25), (13.3, 0.12)]
    detune = [rng.uniform(0.98, 1.02) for _ in partials]
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(a * math.sin(2 * math.pi * base * m * d * t) * env_decay(i, 0.12 / (1 + k * 0.4))
                for k, ((m, a), d) in enumerate(zip(partials, detune)))
        hit = rng.uniform(-1, 1) * env_decay(i, 0.006) * 1.5
        out.append(s + hit)
    return out


def splat(tau, thump_hz):
    n = samples(0.35)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.18)
    out = []
    for i in range(n):
        t = i / RATE
        f = thump_hz * (1.0 - 0.6 * t / 0.35)
        body = math.sin(2 * math.pi * f * t) * env_decay(i, 0.05)
        out.append(noise[i] * env_decay(i, tau) * 2.5 + body * 0.8)
    return out


def voice(notes, length, vowel):
    """A buzzing tone through two resonances: a short shout."""
    n = samples(length)
    buzz, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        note = notes[min(len(notes) - 1, int(t / length * len(notes)))]
        phase += note * (1 + 0.02 * math.sin(2 * math.pi * 6 * t)) / RATE
        buzz.append(saw(phase) * attack_release(i, n, 0.02, 0.08))
    f1, f2 = vowel
    out = [0.0] * n
    for f, gain in ((f1, 1.0), (f2, 0.5)):
        # Two-pole resonator.
        r = 0.97
        c = 2 * r * math.cos(2 * math.pi * f / RATE)
        y1 = y2 = 0.0
        for i, x in enumerate(buzz):
            y = x + c * y1 - r * r * y2
            y2, y1 = y1, y
            out[i] += y * gain
    return out


def goblin():
    n = samples(0.4)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 700 + 350 * math.sin(2 * math.pi * 11 * t) + 400 * t
        phase += f / RATE
        out.append((saw(phase) * 0.6 + math.sin(2 * math.pi * phase) * 0.4)
                   * attack_release(i, n, 0.01, 0.1))
    return lowpass(out, 0.5)


def robot():
    n = samples(0.6)
    out, phase = [], 0.0
    steps = [440, 660, 330, 880]
    for i in range(n):
        t = i / RATE
        f = steps[min(3, int(t / 0.15))]
        phase += f / RATE
        ring = math.sin(2 * math.pi * 57 * t)
        out.append(square(phase) * ring * attack_release(i, n, 0.005, 0.05))
    return lowpass(out, 0.35)


def wizard():
    n = samples(0.9)
    arpeggio = [523.25, 659.25, 783.99, 1046.5, 1318.5]
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for k, f in enumerate(arpeggio):
            start = k * 0.12
            if t >= start:
                j = i - samples(start)
                vib = 1 + 0.01 * math.sin(2 * math.pi * 5.5 * t)
                s += math.sin(2 * math.pi * f * vib * (t - start)) * env_decay(j, 0.35)
        out.append(s * attack_release(i, n, 0.01, 0.2))
    return out


def brass(notes, length, bright):
    """Notes are (frequency, start, duration) in seconds."""
    n = samples(length)
    out = [0.0] * n
    for f, start, dur in notes:
        s0, m = samples(start), samples(dur)
        phase = 0.0
        for j in range(m):
            if s0 + j >= n:
                break
            t = j / RATE
            phase += f * (1 + 0.004 * math.sin(2 * math.pi * 5 * t)) / RATE
            e = attack_release(j, m, 0.04, 0.12)
            out[s0 + j] += (saw(phase) * bright + math.sin(2 * math.pi * phase)) * e
    return lowpass(out, 0.25)


def click():
    n = samples(0.1)
    return [(math.sin(2 * math.pi * 1800 * i / RATE) * 0.7 + rng.uniform(-1, 1) * 0.3)
            * env_decay(i, 0.008) for i in range(n)]


def mining(base):
    n = samples(0.28)
    out = []
    for i in range(n):
        t = i / RATE
        ring = (math.sin(2 * math.pi * base * t) + 0.5 * math.sin(2 * math.pi * base * 2.41 * t))
        out.append(ring * env_decay(i, 0.04) + rng.uniform(-1, 1) * env_decay(i, 0.015))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for k, base in enumerate((820, 960, 1130), 1):
        write(f"SwordClang{k}", sword(base))
    for k, (tau, hz) in enumerate(((0.08, 90), (0.11, 70), (0.06, 110)), 1):
        write(f"Splat{k}", splat(tau, hz))
    write("SoldierReady1", voice([150, 190], 0.45, (700, 1200)))
    write("SoldierReady2", voice([170, 140], 0.45, (500, 900)))
    write("GoblinReady", goblin())
    write("RobotReady", robot())
    write("WizardReady", wizard())
    c4, e4, g4, c5 = 261.63, 329.63, 392.0, 523.25
    write("BattleStart1", brass([(g4 / 2, 0.0, 0.35), (c4, 0.35, 0.35), (c4, 0.7, 0.5)], 1.2, 0.6))
    write("BattleStart2", brass([(c4, 0.0, 0.25), (c4, 0.25, 0.25), (g4, 0.5, 0.7)], 1.2, 0.8))
    write("Victory1", brass([(c4, 0.0, 0.2), (e4, 0.2, 0.2), (g4, 0.4, 0.2), (c5, 0.6, 0.8)], 1.4, 0.5))
    write("Victory2", brass([(g4, 0.0, 0.3), (g4, 0.3, 0.15), (c5, 0.45, 0.95), (e4, 0.45, 0.95)],
                            1.4, 0.5))
    write("ButtonClick", click())
    write("GoldMining1", mining(1500))
    write("GoldMining2", mining(1750))


if __name__ == "__main__":
    main()
