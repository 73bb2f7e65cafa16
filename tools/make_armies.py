#!/usr/bin/env python3
"""Writes the opponent armies of the formation battle, assets/EnemyArmies/EnemyArmyLevel<N>.json.

Each army is a list of (kind, count). The script lays the units out on the opponent's half of
the field: sturdy units in front, then the line, then shooters and casters at the back, in
columns four apart facing the player. Edit ARMIES and run: python3 tools/make_armies.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "EnemyArmies")

UNIT_TYPES = {
    "GoldMiner": 0, "UnarmedKnight": 1, "Archer": 2, "Giant": 3, "Goblin": 4, "Bot": 5,
    "Wizard": 6, "ShieldKnight": 7, "Cavalry": 8, "GoblinCavalry": 9, "EnemyViking": 10,
    "GoldMinerAlien": 11, "BotAlien": 12, "GoblinAlien": 13, "GiantAlien": 14, "Random": 15,
}

# Front to back. Big units need wider gaps.
ROLE = {
    "Bot": 0, "BotAlien": 0, "Giant": 0, "GiantAlien": 0, "ShieldKnight": 1,
    "Cavalry": 1, "GoblinCavalry": 1, "UnarmedKnight": 2, "EnemyViking": 2, "Goblin": 2,
    "GoblinAlien": 2, "Random": 2, "Archer": 3, "Wizard": 4,
}
BIG = {"Bot", "BotAlien", "Giant", "GiantAlien", "Cavalry", "GoblinCavalry"}

FRONT_X = 20.0   # the opponent's first column; the player's cells end at x = -18
COLUMN_GAP = 4.0
ROW_GAP = 4.0
ROWS = 7         # units per column (z from -12 to 12)

# Opponent army per level. The player has level * 43 + 200 gold.
ARMIES = {
    1: [("Goblin", 4), ("UnarmedKnight", 2)],
    2: [("GoblinAlien", 5), ("UnarmedKnight", 3)],
    3: [("UnarmedKnight", 3), ("Goblin", 4), ("Archer", 1)],
    4: [("EnemyViking", 4), ("Goblin", 4), ("Archer", 1)],
    5: [("ShieldKnight", 1), ("UnarmedKnight", 4), ("Goblin", 2), ("Archer", 1)],
    6: [("Giant", 1), ("EnemyViking", 4), ("Goblin", 3), ("Archer", 1)],
    7: [("GiantAlien", 1), ("GoblinAlien", 6), ("Archer", 2)],
    8: [("ShieldKnight", 1), ("UnarmedKnight", 5), ("Goblin", 2), ("Archer", 1), ("Wizard", 1)],
    9: [("Cavalry", 1), ("EnemyViking", 5), ("Goblin", 2), ("Archer", 2)],
    10: [("GiantAlien", 2), ("GoblinAlien", 6), ("Archer", 2)],
    11: [("ShieldKnight", 2), ("UnarmedKnight", 5), ("Archer", 2), ("Wizard", 1)],
    12: [("Giant", 1), ("GoblinCavalry", 1), ("Goblin", 8), ("Archer", 2)],
    13: [("Cavalry", 2), ("EnemyViking", 6), ("Archer", 2)],
    14: [("Bot", 1), ("UnarmedKnight", 6), ("Goblin", 3), ("Archer", 2)],
    15: [("Giant", 2), ("ShieldKnight", 2), ("EnemyViking", 4), ("Archer", 1), ("Wizard", 1)],
    16: [("BotAlien", 1), ("GiantAlien", 1), ("GoblinAlien", 8), ("Archer", 2)],
    17: [("Cavalry", 2), ("GoblinCavalry", 1), ("UnarmedKnight", 6), ("Archer", 2)],
    18: [("Bot", 1), ("Giant", 1), ("EnemyViking", 4), ("Goblin", 2), ("Archer", 2)],
    19: [("ShieldKnight", 3), ("UnarmedKnight", 6), ("Archer", 3), ("Wizard", 2)],
    20: [("BotAlien", 1), ("GiantAlien", 2), ("GoblinAlien", 6), ("Archer", 2)],
    21: [("Bot", 1), ("GoblinCavalry", 1), ("EnemyViking", 2), ("UnarmedKnight", 6), ("Goblin", 4),
         ("Archer", 3)],
    22: [("Bot", 1), ("Giant", 1), ("EnemyViking", 4), ("UnarmedKnight", 2), ("Goblin", 3),
         ("Archer", 2), ("Wizard", 1)],
}


def column_zs(count, gap):
    """z positions of `count` units centred on the field's middle line."""
    return [(i - (count - 1) / 2.0) * gap for i in range(count)]


def layout(army):
    units = sorted(((k, n) for k, n in army), key=lambda kn: ROLE[kn[0]])
    points = []
    x = FRONT_X
    for role in sorted({ROLE[k] for k, _ in units}):
        group = [k for k, n in units if ROLE[k] == role for _ in range(n)]
        big = any(k in BIG for k in group)
        per_column = 5 if big else ROWS
        gap = 5.0 if big else ROW_GAP
        for start in range(0, len(group), per_column):
            column = group[start:start + per_column]
            for kind, z in zip(column, column_zs(len(column), gap)):
                points.append((kind, x, z))
            x += COLUMN_GAP + (1.0 if big else 0.0)
    return points


def army_json(level, army):
    children = []
    counts = {}
    for kind, x, z in layout(army):
        counts[kind] = counts.get(kind, 0) + 1
        children.append({
            "name": f"{kind} {counts[kind]}",
            "position": [x, 0, z],
            "rotation": [0, -90, 0],
            "components": [{"type": "EnemySpawnPoint", "_unitType": UNIT_TYPES[kind]}],
        })
    return {"name": f"EnemyArmyLevel{level}", "children": children}


def main():
    os.makedirs(OUT, exist_ok=True)
    for level, army in sorted(ARMIES.items()):
        path = os.path.join(OUT, f"EnemyArmyLevel{level}.json")
        data = army_json(level, army)
        lines = [json.dumps(c) for c in data["children"]]
        with open(path, "w") as f:
            f.write('{\n  "name": %s,\n  "children": [\n    ' % json.dumps(data["name"]))
            f.write(",\n    ".join(lines))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
