#!/usr/bin/env python3
"""Draws the battle ground's tileable textures into assets/Sprites/ (stdlib only).

Ground.png is grass with darker and lighter tufts, bare dirt patches and small stones;
GroundPath.png is a trodden dirt track with pebbles and wheel ruts. Both wrap at their edges,
so tiles of them meet without seams. The scene tints them by multiplying, so their colours are
the ground's own colours under a white tint. Run: python3 tools/make_ground.py
"""
import math
import os
import random

from make_sprites import Canvas, OUT

SIZE = 256


def value_noise(seed, cells):
    """A wrapping value-noise field sampled at pixel (x, y): smooth, in [0, 1]."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / SIZE, y * cells / SIZE
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = grid[y0][x0] * (1 - tx) + grid[y0][x1] * tx
        bottom = grid[y1][x0] * (1 - tx) + grid[y1][x1] * tx
        return top * (1 - ty) + bottom * ty

    return at


def fractal(seed):
    layers = [(value_noise(seed + i, 4 << i), 0.5 ** i) for i in range(4)]
    total = sum(w for _, w in layers)
    return lambda x, y: sum(f(x, y) * w for f, w in layers) / total


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (255,)


def wrap_disc(c, cx, cy, r, colour):
    for dx in (-SIZE, 0, SIZE):
        for dy in (-SIZE, 0, SIZE):
            if -r <= cx + dx < SIZE + r and -r <= cy + dy < SIZE + r:
                c.disc(cx + dx, cy + dy, r, colour)


def stones(c, rng, count, base):
    for _ in range(count):
        x, y, r = rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(1.2, 3.2)
        shade = rng.uniform(-25, 25)
        colour = tuple(max(0, min(255, int(v + shade))) for v in base) + (255,)
        wrap_disc(c, x + 0.8, y + 0.8, r, (40, 36, 30, 110))  # its shadow
        wrap_disc(c, x, y, r, colour)
        wrap_disc(c, x - r * 0.3, y - r * 0.3, r * 0.4, (235, 232, 220, 90))


def grass():
    c = Canvas(SIZE, SIZE)
    tone, dirt = fractal(11), fractal(23)
    dark, light = (92, 146, 62), (136, 186, 86)
    soil = (128, 102, 70)
    for y in range(SIZE):
        for x in range(SIZE):
            g = mix(dark, light, tone(x, y))
            d = max(0.0, (dirt(x, y) - 0.6) * 4.0)  # bare patches where the noise peaks
            c.px[y * SIZE + x] = list(mix(g, soil, min(1.0, d)))
    rng = random.Random(5)
    for _ in range(700):  # tufts: short strokes, dark below and light above
        x, y = rng.uniform(0, SIZE), rng.uniform(0, SIZE)
        lean = rng.uniform(-1.5, 1.5)
        shade = (70, 118, 48, 110) if rng.random() < 0.6 else (160, 204, 108, 110)
        for dx in (-SIZE, 0, SIZE):
            for dy in (-SIZE, 0, SIZE):
                if 0 <= x + dx < SIZE + 4 and 0 <= y + dy < SIZE + 4:
                    c.line(x + dx, y + dy, x + dx + lean, y + dy - 3.5, shade, 1.0)
    stones(c, rng, 14, (150, 146, 138))
    c.save("Ground")


def path():
    c = Canvas(SIZE, SIZE)
    tone = fractal(37)
    dark, light = (118, 92, 62), (166, 138, 98)
    for y in range(SIZE):
        for x in range(SIZE):
            t = tone(x, y)
            rut = 0.18 * math.exp(-((y % 128) - 40) ** 2 / 30.0)  # two ruts along the track
            c.px[y * SIZE + x] = list(mix(dark, light, max(0.0, t - rut)))
    rng = random.Random(9)
    stones(c, rng, 60, (160, 152, 140))
    c.save("GroundPath")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    grass()
    path()
