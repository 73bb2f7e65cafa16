#!/usr/bin/env python3
"""Writes assets/Scenery/Battlefield.json: what stands around the battle ground and never moves
(tree lines along both long edges, rocks and bushes, hills towards the horizon), and
assets/Multiplayer/Scenery.json, the same for the two-player field, which each player sees from
the opposite long edge: its trees, rocks and hills stand beyond both edges alike, clear of both
cameras. Seeded, so the files come out the same every time. Nothing in them has a collider: the
battle never meets them.
Run: python3 tools/make_scenery.py
"""
import json
import os
import random

ASSETS = os.path.join(os.path.dirname(__file__), "..", "assets")
OUT = os.path.join(ASSETS, "Scenery", "Battlefield.json")
OUT_TWO_PLAYERS = os.path.join(ASSETS, "Multiplayer", "Scenery.json")


def shape(name, mesh, size, colour, position, rotation=None):
    o = {"name": name, "position": [round(v, 2) for v in position],
         "components": [{"type": "MeshRenderer", "mesh": mesh, "size": [round(v, 2) for v in size],
                         "center": [0, round(size[1] / 2, 2), 0],
                         "material": {"name": name, "color": [round(c, 3) for c in colour]}}]}
    if rotation:
        o["rotation"] = rotation
    return o


def tree(rng, x, z):
    h = rng.uniform(7, 12)
    crown = rng.uniform(5, 8)
    green = (rng.uniform(0.16, 0.26), rng.uniform(0.38, 0.52), rng.uniform(0.14, 0.22))
    kind = rng.random()
    trunk = shape("Trunk", 3, [0.9, h * 0.55, 0.9], (0.36, 0.24, 0.14), [x, 0, z])
    if kind < 0.5:  # a round crown
        top = shape("Crown", 1, [crown, crown * 0.9, crown], green, [x, h * 0.45, z])
    else:  # a pointed one: a tall narrow ball
        top = shape("Crown", 1, [crown * 0.7, crown * 1.6, crown * 0.7], green, [x, h * 0.35, z])
    return [trunk, top]


def main():
    rng = random.Random(7)
    children = []
    # Tree lines beyond both long edges of the ground, thinner towards the middle.
    for side, z0 in ((1, 52), (-1, -62)):
        x = -260.0
        while x < 260:
            x += rng.uniform(7, 15)
            if side < 0 and abs(x) < 90:
                continue  # the camera's side: no trees in front of the battle
            z = z0 + side * rng.uniform(0, 26)
            children += tree(rng, x, z)
    # Rocks and bushes scattered near the edges.
    for _ in range(40):
        x = rng.uniform(-240, 240)
        z = rng.choice([rng.uniform(40, 60), rng.uniform(-60, -44)])
        if z < 0 and abs(x) < 90:
            continue
        s = rng.uniform(1.2, 3.5)
        grey = rng.uniform(0.45, 0.62)
        if rng.random() < 0.5:
            children.append(shape("Rock", 1, [s * 1.4, s * 0.8, s], (grey, grey * 0.97, grey * 0.92),
                                  [x, -s * 0.2, z]))
        else:
            children.append(shape("Bush", 1, [s * 1.5, s, s * 1.3],
                                  (0.22, rng.uniform(0.42, 0.55), 0.18), [x, -s * 0.15, z]))
    # Hills on the horizon: long low mounds far behind the field, fading into the fog.
    for i in range(14):
        x = -420 + i * 64 + rng.uniform(-20, 20)
        z = rng.uniform(300, 380)
        w, h = rng.uniform(110, 170), rng.uniform(14, 30)
        tone = rng.uniform(0.0, 0.08)
        children.append(shape("Hill", 1, [w, h, w * 0.5], (0.3 + tone, 0.48 + tone, 0.3 + tone),
                              [x, -h * 0.45, z]))
    write(OUT, children)
    write(OUT_TWO_PLAYERS, two_player_field())


def two_player_field():
    """Both long edges alike: each camera stands about 80 units out from the middle line, so the
    trees start beyond 95 and the rocks and bushes between 55 and 70 sit under the far edge of
    the other camera's view, out of the near one's."""
    rng = random.Random(11)
    children = []
    for side in (1, -1):
        x = -260.0
        while x < 260:
            x += rng.uniform(7, 15)
            children += tree(rng, x, side * (82 + rng.uniform(0, 20)))
        for _ in range(24):
            x = rng.uniform(-200, 200)
            z = side * rng.uniform(50, 65)
            s = rng.uniform(1.2, 3.5)
            grey = rng.uniform(0.45, 0.62)
            if rng.random() < 0.5:
                children.append(shape("Rock", 1, [s * 1.4, s * 0.8, s],
                                      (grey, grey * 0.97, grey * 0.92), [x, -s * 0.2, z]))
            else:
                children.append(shape("Bush", 1, [s * 1.5, s, s * 1.3],
                                      (0.22, rng.uniform(0.42, 0.55), 0.18), [x, -s * 0.15, z]))
        for i in range(10):
            x = -330 + i * 72 + rng.uniform(-20, 20)
            w, h = rng.uniform(110, 170), rng.uniform(14, 30)
            tone = rng.uniform(0.0, 0.08)
            children.append(shape("Hill", 1, [w, h, w * 0.5], (0.3 + tone, 0.48 + tone, 0.3 + tone),
                                  [x, -h * 0.45, side * rng.uniform(300, 380)]))
    return children


def write(path, children):
    doc = {"name": "Scenery", "children": children}
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=None, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
