#!/usr/bin/env python3
"""Writes the castle battle's content under assets/:

  Backgrounds/Background<N>.json   the scenery of a location, in its zone's colours, with the
                                   clearing markers that keep gold out of rocks and ponds
  PlayerCastles/PlayerCastle<N>    the player's castle: parts with lives, debris, the gate, the
  EnemyCastles/EnemyCastle<N>      defence post; the opponent's keep is the decisive part
  Game/Gold/Gold0                  one gold deposit
  Game/Debris/*                    what a broken castle part leaves
  Opponents/Opponent<Z>            the computer opponent of zone Z: what it trains, its spawn point

Every index the campaign table names gets its template (the table is repeated in LOCATIONS
below; a test instantiates every index the game's own table names). Run:
python3 tools/make_castle_content.py
"""
import json
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# (name, background, player castle, opponent castle) per location, zone by zone, plus the
# default location of a battle started without the map.
LOCATIONS = [
    [("0_0", 0, 0, 0), ("0_1", 1, 0, 1), ("0_2", 2, 1, 2), ("0_3", 3, 1, 3), ("0_4", 4, 2, 4),
     ("0_5", 5, 2, 5), ("0_6", 6, 1, 6)],
    [("1_0", 20, 3, 9), ("1_1", 21, 4, 10), ("1_2", 22, 4, 11), ("1_3", 15, 0, 15),
     ("1_4", 18, 0, 13), ("1_5", 29, 0, 12), ("1_6", 28, 0, 14)],
    [("2_0", 24, 0, 24), ("2_1", 25, 0, 25), ("2_2", 30, 0, 26), ("2_3", 31, 0, 27),
     ("2_4", 32, 0, 28), ("2_5", 33, 0, 29)],
    [("3_0", 35, 0, 17), ("3_1", 36, 0, 18), ("3_2", 37, 0, 19), ("3_3", 38, 0, 20),
     ("3_4", 39, 0, 30), ("3_5", 40, 0, 22), ("3_6", 41, 0, 23)],
]
DEFAULT_LOCATION = ("default", 0, 0, 0)

UNIT = {"GoldMiner": 0, "UnarmedKnight": 1, "Archer": 2, "Giant": 3, "Goblin": 4, "Bot": 5,
        "Wizard": 6, "ShieldKnight": 7, "Cavalry": 8, "GoblinCavalry": 9, "EnemyViking": 10,
        "GoldMinerAlien": 11, "BotAlien": 12, "GoblinAlien": 13, "GiantAlien": 14}

# What the opponent trains besides its miners, zone by zone (zone 2's miners are aliens; the
# commander picks them by the zone). Kinds repeat to weigh the draw.
OPPONENT_UNITS = [
    ["UnarmedKnight", "UnarmedKnight", "Goblin", "Goblin", "Archer", "EnemyViking"],
    ["UnarmedKnight", "EnemyViking", "Archer", "ShieldKnight", "Giant", "Cavalry"],
    ["GoblinAlien", "GoblinAlien", "GiantAlien", "Archer", "BotAlien", "Wizard"],
    ["EnemyViking", "ShieldKnight", "Giant", "Wizard", "GoblinCavalry", "Bot"],
]

# Zone looks: ground patches, scenery and castle stone.
ZONES = [
    {"name": "Northumbria", "ground": [0.42, 0.62, 0.3], "hill": [0.33, 0.5, 0.27],
     "trunk": [0.4, 0.27, 0.15], "leaves": [0.2, 0.45, 0.18], "rock": [0.5, 0.5, 0.5],
     "stone": [0.62, 0.62, 0.6], "roof": [0.45, 0.2, 0.15], "water": [0.3, 0.5, 0.8, 1]},
    {"name": "The Levant", "ground": [0.82, 0.7, 0.45], "hill": [0.75, 0.6, 0.38],
     "trunk": [0.5, 0.35, 0.2], "leaves": [0.35, 0.55, 0.2], "rock": [0.7, 0.58, 0.42],
     "stone": [0.85, 0.75, 0.55], "roof": [0.7, 0.45, 0.2], "water": [0.25, 0.6, 0.75, 1]},
    {"name": "Alpha Centauri", "ground": [0.45, 0.35, 0.6], "hill": [0.35, 0.28, 0.5],
     "trunk": [0.3, 0.8, 0.8], "leaves": [0.5, 1.0, 0.9], "rock": [0.4, 0.4, 0.55],
     "stone": [0.55, 0.6, 0.7], "roof": [0.2, 0.8, 0.7], "water": [0.6, 0.9, 0.4, 1]},
    {"name": "Hell", "ground": [0.35, 0.12, 0.1], "hill": [0.25, 0.08, 0.07],
     "trunk": [0.15, 0.1, 0.1], "leaves": [0.9, 0.35, 0.05], "rock": [0.22, 0.18, 0.18],
     "stone": [0.3, 0.25, 0.25], "roof": [0.8, 0.2, 0.05], "water": [1.0, 0.4, 0.05, 1]},
]

PLAYER_BANNER = [0.2, 0.4, 0.95]
ENEMY_BANNER = [0.85, 0.15, 0.12]

CASTLE_X = 74.0       # both castles stand this far from the middle line
GATE_X = 63.0         # units built by the player, and the opponent's new units, appear here
DEFENSE_X = 50.0      # the defence posts in front of the castles


def write(path, data):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def r2(v):
    return round(v, 2)


def mesh(name, shape, size, color, position=(0, 0, 0), center=None, rotation=None, shadows=True):
    o = {"name": name, "position": [r2(c) for c in position],
         "components": [{"type": "MeshRenderer", "mesh": shape, "size": [r2(s) for s in size],
                         "center": [0, r2(size[1] / 2), 0] if center is None else center,
                         "castShadows": shadows,
                         "material": {"name": name.split(" ")[0], "color": list(color)}}]}
    if rotation is not None:
        o["rotation"] = rotation
    return o


BOX, SPHERE, CAPSULE, CYLINDER = 0, 1, 2, 3


def zone_of(kind, index):
    """The zone whose locations use this background or castle index."""
    col = {"background": 1, "player": 2, "enemy": 3}[kind]
    for z, zone in enumerate(LOCATIONS):
        for loc in zone:
            if loc[col] == index:
                return z
    return 0


def indexes(kind):
    col = {"background": 1, "player": 2, "enemy": 3}[kind]
    found = {DEFAULT_LOCATION[col]}
    for zone in LOCATIONS:
        for loc in zone:
            found.add(loc[col])
    return sorted(found)


# ---------------------------------------------------------------- debris and gold

def debris(name, color, pieces, seed):
    rnd = random.Random(seed)
    children = []
    for i in range(pieces):
        s = rnd.uniform(1.0, 2.6)
        children.append(mesh("Rubble %d" % i, BOX, (s, s * 0.6, s * rnd.uniform(0.8, 1.4)), color,
                             position=(rnd.uniform(-4, 4), 0, rnd.uniform(-4, 4)),
                             rotation=[0, rnd.randint(0, 359), rnd.randint(-15, 15)]))
    dust = {"name": "Dust", "position": [0, 1, 0],
            "components": [{"type": "ParticleSystem", "looping": False, "playOnAwake": True,
                            "duration": 0.6, "startLifetime": 2.5, "startSpeed": 4,
                            "startSize": 4, "startColor": [0.55, 0.5, 0.45, 0.6],
                            "rateOverTime": 30, "maxParticles": 24}]}
    return {"name": name, "children": children + [dust]}


def gold_deposit():
    nuggets = [mesh("Nugget %d" % i, SPHERE, s, [1.0, 0.8, 0.15], position=p)
               for i, (s, p) in enumerate([((2.2, 1.4, 2.0), (0, 0, 0)),
                                           ((1.3, 1.0, 1.2), (1.1, 0, 0.6)),
                                           ((1.0, 0.8, 1.1), (-0.9, 0, -0.7)),
                                           ((0.8, 0.6, 0.8), (0.2, 0, -1.2))])]
    rock = mesh("Rock", BOX, (3.2, 0.5, 2.8), [0.45, 0.4, 0.35], rotation=[0, 20, 0])
    return {"name": "Gold", "components": [{"type": "GoldResource", "_container": {"ref": "Pile"}}],
            "children": [rock, {"name": "Pile", "children": nuggets}]}


# ---------------------------------------------------------------- castles

def castle_part(name, tag, lives, size, fracture, children, position, victory=False):
    c = {"type": "Castle", "lives": lives, "size": size, "fracture": {"template": fracture}}
    if victory:
        c["_victoryOnDestroy"] = True
    return {"name": name, "tag": tag, "position": [r2(v) for v in position],
            "components": [c], "children": children}


def castle(side, index):
    """side -1: the player's castle on the left; +1: the opponent's on the right."""
    z = zone_of("player" if side < 0 else "enemy", index)
    look = ZONES[z]
    rnd = random.Random(1000 * (side + 2) + index)
    tag = "Player Castle" if side < 0 else "Enemy Castle"
    banner = PLAYER_BANNER if side < 0 else ENEMY_BANNER
    stone = [r2(c * rnd.uniform(0.9, 1.05)) for c in look["stone"]]
    strength = 1.0 + 0.04 * index                       # later castles are sturdier
    keep_h = rnd.uniform(18, 26)
    tower_h = keep_h + rnd.uniform(2, 8)
    towers = 2 + (index % 3 == 2) * 2                    # some castles have four towers
    cx = side * CASTLE_X
    front = cx - side * 6.0                              # the wall line towards the field

    parts = []
    keep_children = [
        mesh("Keep", BOX, (12, keep_h, 24), stone),
        mesh("Battlement", BOX, (13, 1.5, 25), [r2(c * 0.9) for c in stone], position=(0, keep_h, 0)),
        mesh("Roof", CYLINDER, (7, 5, 7), look["roof"], position=(0, keep_h + 1.5, 0)),
        mesh("Banner", BOX, (0.3, 4, 3), banner, position=(0, keep_h + 6.5, 0),
             center=[0, 2, 1.5]),
        mesh("Pole", CYLINDER, (0.3, 6, 0.3), [0.3, 0.25, 0.2], position=(0, keep_h + 6.5, 0)),
    ]
    parts.append(castle_part("Keep", tag, r2(600 * strength), 9, "Game/Debris/StoneDebris",
                             keep_children, (cx + side * 3, 0, 0), victory=side > 0))
    zs = [-15, 15] if towers == 2 else [-15, -7.5, 7.5, 15]
    for i, tz in enumerate(zs):
        label = ["North", "South", "Inner North", "Inner South"][i] if towers == 4 else ["South", "North"][i]
        children = [mesh("Tower", CYLINDER, (7, tower_h, 7), stone),
                    mesh("Roof", CYLINDER, (8, 3, 8), look["roof"], position=(0, tower_h, 0))]
        parts.append(castle_part("Tower " + label, tag, r2(250 * strength), 4,
                                 "Game/Debris/StoneDebris", children, (front, 0, tz)))
    for label, wz in (("North", 9.5), ("South", -9.5)):
        children = [mesh("Wall", BOX, (2.5, 10, 7), stone)]
        parts.append(castle_part("Wall " + label, tag, r2(180 * strength), 4,
                                 "Game/Debris/StoneDebris", children, (front, 0, wz)))
    gate_children = [mesh("Gate", BOX, (0.8, 8, 6), [0.4, 0.26, 0.12]),
                     mesh("Arch", BOX, (2.6, 2, 7), stone, position=(0, 8, 0))]
    parts.append(castle_part("Castle gate", tag, r2(300 * strength), 4, "Game/Debris/WoodDebris",
                             gate_children, (front, 0, 0)))

    # Gold never lies in the castle's gateway.
    marker = {"name": "Gateway Clearing", "position": [side * (GATE_X - 4), 0, 0],
              "components": [{"type": "RemoveCloseGold", "_goldDist": 8}]}
    post = {"name": "DefensePosPlayer" if side < 0 else "DefensePosOpponent",
            "position": [side * DEFENSE_X, 0, 0]}
    root = {"name": ("PlayerCastle%d" if side < 0 else "EnemyCastle%d") % index,
            "children": parts + [marker, post]}
    if side < 0:
        gate = {"name": "GatePosPlayer", "position": [-GATE_X, 0, 0]}
        root["children"].append(gate)
        root["components"] = [{"type": "PlayerCastleVisuals",
                               "DefensePosPlayer": {"ref": "DefensePosPlayer"},
                               "GatePosPlayer": {"ref": "GatePosPlayer"}}]
    else:
        root["components"] = [{"type": "EnemyCastleVisuals",
                               "DefensePosOpponent": {"ref": "DefensePosOpponent"}}]
    return root


# ---------------------------------------------------------------- backgrounds

def tree(look, name, pos, rnd, z):
    h = rnd.uniform(5, 9)
    if z == 2:   # crystal spires
        return {"name": name, "position": pos, "children": [
            mesh("Crystal", BOX, (1.2, h, 1.2), look["leaves"], rotation=[0, rnd.randint(0, 89), 8]),
            mesh("Crystal", BOX, (0.8, h * 0.6, 0.8), look["trunk"], position=(1, 0, 0.5),
                 rotation=[0, rnd.randint(0, 89), -12])]}
    if z == 3:   # burnt stumps with embers
        return {"name": name, "position": pos, "children": [
            mesh("Stump", CYLINDER, (1, h * 0.6, 1), look["trunk"]),
            mesh("Ember", SPHERE, (1.4, 1.0, 1.4), look["leaves"], position=(0, h * 0.6, 0))]}
    return {"name": name, "position": pos, "children": [
        mesh("Trunk", CYLINDER, (0.8, h * 0.5, 0.8), look["trunk"]),
        mesh("Crown", SPHERE, (4.5, h * 0.7, 4.5), look["leaves"], position=(0, h * 0.4, 0))]}


def background(index):
    z = zone_of("background", index)
    look = ZONES[z]
    rnd = random.Random(index * 7919 + 17)
    children = [mesh("Ground Patch", CYLINDER, (60, 0.05, 34), look["ground"], position=(0, 0.01, -8),
                     shadows=False)]
    # Hills behind the field and in front of the camera's far side.
    for i in range(9):
        x = -90 + i * 22 + rnd.uniform(-6, 6)
        s = rnd.uniform(18, 34)
        children.append(mesh("Hill %d" % i, SPHERE, (s * 1.6, s * 0.5, s), look["hill"],
                             position=(x, -2, rnd.uniform(58, 72)), shadows=False))
    # Scenery along both long sides of the field.
    for i in range(14):
        side = 1 if i % 2 == 0 else -1
        pos = [r2(rnd.uniform(-80, 80)), 0, r2(side * rnd.uniform(42, 55))]
        children.append(tree(look, "Tree %d" % i, pos, rnd, z))
    # Rocks and a pond on the field; the gold keeps clear of them.
    for i in range(3 + index % 3):
        s = rnd.uniform(2.0, 3.5)
        pos = (rnd.uniform(-55, 55), 0, rnd.uniform(-22, 22))
        rock = mesh("Rock %d" % i, BOX, (s, s * 0.7, s * 1.2), look["rock"],
                    rotation=[0, rnd.randint(0, 359), rnd.randint(-10, 10)])
        rock["position"] = [r2(pos[0]), 0, r2(pos[2])]
        rock["components"].append({"type": "RemoveCloseGold", "_goldDist": r2(s + 2)})
        children.append(rock)
    pond = mesh("Pond", CYLINDER, (10, 0.06, 7), look["water"], shadows=False,
                position=(rnd.uniform(-20, 20), 0.02, rnd.choice([-1, 1]) * rnd.uniform(26, 32)))
    pond["components"].append({"type": "RemoveCloseGold", "_goldDist": 7})
    children.append(pond)
    return {"name": "Background%d" % index, "children": children}


# ---------------------------------------------------------------- opponents

def opponent(zone):
    spawner = {"type": "EnemySpawner",
               "_unitTypes": [UNIT[k] for k in OPPONENT_UNITS[zone]],
               "_spawnPos": {"ref": "Enemy spawn position"}}
    spawn = {"name": "Enemy spawn position", "tag": "Enemy spawn position",
             "position": [GATE_X, 0, 0], "rotation": [0, -90, 0]}
    return {"name": "Enemy Commander", "components": [spawner], "children": [spawn]}


def main():
    write("Game/Gold/Gold0", gold_deposit())
    write("Game/Debris/StoneDebris", debris("StoneDebris", [0.55, 0.55, 0.52], 7, 1))
    write("Game/Debris/WoodDebris", debris("WoodDebris", [0.4, 0.26, 0.12], 5, 2))
    for i in indexes("background"):
        write("Backgrounds/Background%d" % i, background(i))
    for i in indexes("player"):
        write("PlayerCastles/PlayerCastle%d" % i, castle(-1, i))
    for i in indexes("enemy"):
        write("EnemyCastles/EnemyCastle%d" % i, castle(1, i))
    for z in range(len(LOCATIONS)):
        write("Opponents/Opponent%d" % z, opponent(z))


if __name__ == "__main__":
    main()
