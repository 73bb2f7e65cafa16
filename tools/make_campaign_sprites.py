#!/usr/bin/env python3
"""Draws the menu, map, notice, tutorial and outro pictures into assets/Sprites/ (stdlib only).

Menu buttons, the map's background, zone cards and location plates, the zone banners shown on
the enemy's house, the tutorial's arrows and castle marker. Run: python3 tools/make_campaign_sprites.py
"""
import math
import random
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
from make_sprites import BLACK, WHITE, Canvas, stickman

ZONES = [(78, 128, 64), (196, 150, 78), (92, 70, 150), (150, 42, 32)]


def shade(c, f, a=255):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (a,)


def plate(name, w, h, fill, radius, border=None, gloss=True):
    c = Canvas(w, h)
    if border:
        c.rect(0, 0, w, h, border, radius=radius)
        c.rect(3, 3, w - 3, h - 3, fill, radius=max(1, radius - 3))
    else:
        c.rect(0, 0, w, h, fill, radius=radius)
    if gloss:
        c.rect(6, 5, w - 6, h // 3, shade(fill, 1.18, 110), radius=max(1, radius // 2))
    c.save(name)


def menu_buttons():
    plate("MenuButton", 360, 76, (236, 162, 36, 255), 18, border=(120, 70, 10, 255))
    plate("MenuButtonBlue", 360, 76, (62, 120, 210, 255), 18, border=(24, 50, 110, 255))
    plate("MenuButtonRed", 360, 76, (196, 64, 50, 255), 18, border=(96, 24, 18, 255))
    plate("MenuButtonGrey", 360, 76, (120, 120, 128, 255), 18, border=(60, 60, 66, 255))
    plate("SmallButton", 160, 60, (236, 162, 36, 255), 14, border=(120, 70, 10, 255))
    plate("TipPanel", 420, 64, (24, 26, 36, 235), 12, gloss=False)
    # The notice window's card: parchment in a dark wooden frame.
    plate("NoticePanel", 640, 320, (238, 222, 184, 255), 22, border=(92, 60, 30, 255), gloss=False)


def map_background():
    rnd = random.Random(7)
    w, h = 320, 180
    c = Canvas(w, h, (214, 196, 152, 255))
    for y in range(h):
        for x in range(w):
            n = rnd.randint(-10, 10)
            edge = min(x, y, w - 1 - x, h - 1 - y)
            dark = max(0, 16 - edge) * 3
            p = c.px[y * w + x]
            for i in range(3):
                p[i] = max(0, min(255, p[i] + n - dark))
    # Faint hills and a winding road across the four lands.
    for k in range(6):
        cx, cy, r = rnd.randint(10, w - 10), rnd.randint(20, h - 20), rnd.randint(14, 30)
        for a in range(0, 180, 3):
            t = math.radians(a)
            c.disc(cx + r * math.cos(t), cy - r * 0.5 * math.sin(t), 0.8, (150, 120, 80, 90))
    for x in range(0, w, 2):
        c.disc(x, h * 0.55 + 18 * math.sin(x / 28.0), 1.0, (140, 100, 60, 110))
    c.save("MapBackground")


def zone_cards():
    for z, colour in enumerate(ZONES):
        w, h = 300, 600
        c = Canvas(w, h)
        c.rect(0, 0, w, h, shade(colour, 0.45), radius=20)
        c.rect(4, 4, w - 4, h - 4, shade(colour, 0.85, 235), radius=17)
        c.rect(4, 4, w - 4, 92, shade(colour, 1.1), radius=17)
        c.rect(4, 80, w - 4, 92, shade(colour, 1.1))
        c.rect(14, 92, w - 14, 94, shade(colour, 0.5))
        c.save("MapCard%d" % z)


def location_plate():
    plate("MapLocation", 284, 60, (240, 226, 192, 255), 12, border=(110, 84, 50, 255))
    c = Canvas(44, 44)
    c.disc(22, 22, 21, (96, 62, 30, 255))
    c.disc(22, 22, 18, (150, 100, 50, 255))
    c.save("MapBadge")


def banners():
    for z, colour in enumerate(ZONES):
        c = Canvas(64, 96)
        c.rect(6, 0, 10, 96, (90, 60, 30, 255))
        c.rect(10, 6, 60, 80, colour + (255,))
        for y in range(62, 80):
            # Swallow-tail end.
            half = (y - 62) * 0.7
            for x in range(int(35 - half), int(35 + half) + 1):
                c.px[y * 64 + x] = [0, 0, 0, 0]
        c.disc(35, 32, 12, shade(colour, 1.5))
        stickman(c, 35, 44, 22, colour=BLACK, width=2.0)
        c.save("EnemyBanner%d" % z)


def arrows():
    fill, edge = (255, 214, 40, 255), (60, 40, 0, 255)

    def draw(c, inset, col):
        # Pointing down: a shaft and a head.
        c.rect(22 + inset, 4 + inset, 42 - inset, 36, col)
        for y in range(30, 60 - inset):
            half = (60 - inset - y) * 0.95
            for x in range(int(32 - half), int(32 + half) + 1):
                c.put(x, y, col)

    base = Canvas(64, 64)
    draw(base, 0, edge)
    draw(base, 3, fill)
    rotations = {"ArrowDown": lambda x, y: (x, y), "ArrowUp": lambda x, y: (x, 63 - y),
                 "ArrowRight": lambda x, y: (y, x), "ArrowLeft": lambda x, y: (y, 63 - x)}
    for name, f in rotations.items():
        c = Canvas(64, 64)
        for y in range(64):
            for x in range(64):
                sx, sy = f(x, y)
                c.px[y * 64 + x] = list(base.px[sy * 64 + sx])
        c.save(name)


def castle_icon():
    c = Canvas(64, 64)
    stone, dark = (200, 196, 186, 255), (90, 86, 80, 255)
    c.rect(8, 22, 56, 60, dark)
    c.rect(10, 24, 54, 58, stone)
    for x in range(8, 56, 12):
        c.rect(x, 14, x + 8, 24, dark)
        c.rect(x + 2, 16, x + 6, 24, stone)
    c.rect(26, 38, 38, 58, (110, 70, 30, 255), radius=5)
    c.save("CastleIcon")


def main():
    menu_buttons()
    map_background()
    zone_cards()
    location_plate()
    banners()
    arrows()
    castle_icon()


if __name__ == "__main__":
    main()
