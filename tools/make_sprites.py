#!/usr/bin/env python3
"""Draws the interface pictures into assets/Sprites/ as small PNG files (stdlib only).

Unit buttons are a tinted tile with a stick figure and the kind's mark; plus the locked
picture, the pointer cursors and plain panel tiles. Run: python3 tools/make_sprites.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sprites")


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = c[3] / 255.0
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(p[i] * (1 - a) + c[i] * a)
            p[3] = max(p[3], c[3])

    def rect(self, x0, y0, x1, y1, c, radius=0):
        for y in range(y0, y1):
            for x in range(x0, x1):
                if radius:
                    cx = min(max(x, x0 + radius), x1 - 1 - radius)
                    cy = min(max(y, y0 + radius), y1 - 1 - radius)
                    if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
                        continue
                self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=2.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9))
               + chunk(b"IEND", b""))
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png)


BLACK = (20, 20, 26, 255)
WHITE = (255, 255, 255, 255)


def stickman(c, cx, base, height, colour=BLACK, width=3.0):
    head = height * 0.12
    neck = base - height + head * 2
    hip = base - height * 0.42
    c.disc(cx, base - height + head, head, colour)
    c.line(cx, neck, cx, hip, colour, width)
    c.line(cx, hip, cx - height * 0.16, base, colour, width)
    c.line(cx, hip, cx + height * 0.16, base, colour, width)
    c.line(cx, neck + 3, cx - height * 0.2, neck + height * 0.25, colour, width)
    c.line(cx, neck + 3, cx + height * 0.22, neck + height * 0.18, colour, width)
    return neck


def unit_button(name, tile, mark):
    c = Canvas(64, 64)
    c.rect(2, 2, 62, 62, tile, radius=9)
    c.rect(4, 4, 60, 10, tuple(min(255, v + 40) for v in tile[:3]) + (255,), radius=3)
    mark(c)
    c.save("Unit" + name)


def marks():
    gold, steel, wood = (240, 200, 40, 255), (200, 205, 215, 255), (130, 85, 40, 255)
    green, purple = (80, 150, 50, 255), (110, 60, 170, 255)

    def miner(c):
        stickman(c, 30, 56, 44)
        c.rect(22, 10, 38, 16, gold, radius=3)
        c.line(40, 30, 52, 16, wood, 3)
        c.line(46, 14, 56, 22, steel, 3)

    def knight(c):
        stickman(c, 32, 56, 46)
        c.rect(24, 14, 40, 17, (50, 110, 240, 255))

    def archer(c):
        stickman(c, 30, 56, 44)
        for a in range(-60, 61, 6):
            r = math.radians(a)
            c.disc(30 - 18 * math.cos(r) + 36, 32 + 18 * math.sin(r), 1.4, wood)
        c.line(48, 15, 48, 49, WHITE, 1)

    def giant(c):
        stickman(c, 28, 58, 52, width=5.0)
        c.line(42, 34, 54, 12, wood, 6)

    def shield_knight(c):
        stickman(c, 34, 56, 46)
        c.rect(12, 26, 28, 46, (40, 80, 200, 255), radius=3)
        c.disc(20, 36, 3, gold)
        c.line(42, 32, 54, 14, steel, 3)

    def goblin(c):
        stickman(c, 32, 58, 36, colour=(40, 80, 30, 255))
        c.line(22, 24, 14, 18, green, 3)
        c.line(42, 24, 50, 18, green, 3)
        c.line(44, 44, 54, 12, wood, 2)

    def bot(c):
        c.rect(20, 12, 44, 28, steel, radius=3)
        c.rect(24, 18, 40, 22, (60, 220, 250, 255))
        c.rect(16, 30, 48, 50, steel, radius=3)
        c.rect(18, 50, 28, 60, steel)
        c.rect(36, 50, 46, 60, steel)

    def wizard(c):
        stickman(c, 30, 56, 42)
        c.rect(20, 16, 40, 19, purple)
        c.line(30, 16, 32, 4, purple, 6)
        c.line(46, 20, 46, 56, wood, 2)
        c.disc(46, 18, 4, (190, 120, 255, 255))

    def cavalry(c):
        c.rect(12, 36, 52, 46, wood, radius=5)
        c.line(48, 38, 56, 26, wood, 5)
        for x in (16, 24, 40, 48):
            c.line(x, 46, x, 58, wood, 3)
        stickman(c, 30, 40, 30)
        c.line(34, 28, 58, 12, steel, 2)

    def goblin_cavalry(c):
        grey = (110, 110, 118, 255)
        c.rect(14, 40, 50, 48, grey, radius=4)
        c.disc(52, 40, 5, grey)
        for x in (18, 26, 38, 46):
            c.line(x, 48, x, 58, grey, 3)
        stickman(c, 30, 42, 26, colour=(40, 80, 30, 255))
        c.line(34, 30, 54, 14, wood, 2)

    return [("GoldMiner", (120, 95, 40, 255), miner), ("UnarmedKnight", (70, 110, 200, 255), knight),
            ("Archer", (60, 130, 70, 255), archer), ("Giant", (150, 100, 60, 255), giant),
            ("ShieldKnight", (90, 100, 150, 255), shield_knight),
            ("Goblin", (110, 150, 60, 255), goblin), ("Bot", (80, 90, 110, 255), bot),
            ("Wizard", (100, 60, 150, 255), wizard), ("Cavalry", (170, 120, 60, 255), cavalry),
            ("GoblinCavalry", (90, 120, 90, 255), goblin_cavalry)]


def locked():
    c = Canvas(64, 64)
    c.rect(2, 2, 62, 62, (70, 70, 76, 255), radius=9)
    for a in range(0, 181, 4):
        r = math.radians(a)
        c.disc(32 + 11 * math.cos(r), 28 - 11 * math.sin(r), 2.5, (200, 200, 205, 255))
    c.line(21, 28, 21, 32, (200, 200, 205, 255), 5)
    c.line(43, 28, 43, 32, (200, 200, 205, 255), 5)
    c.rect(16, 30, 48, 54, (230, 190, 60, 255), radius=4)
    c.disc(32, 40, 3.5, (60, 50, 20, 255))
    c.rect(31, 40, 34, 48, (60, 50, 20, 255))
    c.save("Locked")


def cursor(name, colour):
    c = Canvas(32, 32)
    for y in range(24):
        for x in range(y // 2 + 1):
            c.put(x + 1, y + 1, BLACK if x == 0 or x == y // 2 or y == 23 else colour)
    c.line(7, 18, 13, 29, BLACK, 3)
    c.save(name)


def tiles():
    for name, colour in (("Panel", (30, 34, 48, 220)), ("Button", (240, 170, 40, 255)),
                         ("ButtonRed", (200, 60, 50, 255)), ("Frame", (255, 230, 60, 255)),
                         ("Coin", (240, 200, 40, 255))):
        c = Canvas(32, 32)
        if name == "Frame":
            c.rect(0, 0, 32, 32, colour, radius=6)
            # Keep the middle see-through.
            for y in range(4, 28):
                for x in range(4, 28):
                    c.px[y * 32 + x] = [0, 0, 0, 0]
        elif name == "Coin":
            c.disc(16, 16, 14, colour)
            c.disc(16, 16, 10, (255, 225, 90, 255))
        else:
            c.rect(0, 0, 32, 32, colour, radius=6)
        c.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tile, mark in marks():
        unit_button(name, tile, mark)
    locked()
    cursor("Cursor", WHITE)
    cursor("CursorSelect", (255, 80, 60, 255))
    tiles()


if __name__ == "__main__":
    main()
