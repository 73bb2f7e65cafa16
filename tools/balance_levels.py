#!/usr/bin/env python3
"""Plays every formation-battle level with a few formations through the simulator and prints
who wins, to check the opponent armies against the player's gold (level * 43 + 200).

    python3 tools/balance_levels.py build/stickfield [--levels 1-22] [--seeds 3]

Formations are built from the kinds unlocked at the level: sturdy units in the front column,
then the line, shooters at the back.
"""
import argparse
import concurrent.futures
import json
import subprocess
import tempfile

PRICE = {"GoldMiner": 45, "UnarmedKnight": 30, "Archer": 70, "Giant": 120, "ShieldKnight": 80,
         "Goblin": 20, "Bot": 300, "Wizard": 100, "Cavalry": 150, "GoblinCavalry": 180}
UNLOCK = {"UnarmedKnight": 1, "Goblin": 2, "Archer": 3, "GoldMiner": 4, "ShieldKnight": 5,
          "Giant": 7, "Wizard": 9, "Cavalry": 11, "GoblinCavalry": 13, "Bot": 15}
# Lower goes further forward.
RANK = {"Bot": 0, "Giant": 0, "ShieldKnight": 1, "Cavalry": 1, "GoblinCavalry": 1,
        "UnarmedKnight": 2, "Goblin": 2, "GoldMiner": 2, "Archer": 3, "Wizard": 4}
COLS, ROWS = 6, 6


def gold(level):
    return level * 43 + 200


def cells(units):
    """Kind@col:row text: front column is COLS - 1."""
    out = []
    ordered = sorted(units, key=lambda k: RANK[k])
    for i, kind in enumerate(ordered[:COLS * ROWS]):
        col = COLS - 1 - i // ROWS
        out.append(f"{kind}@{col}:{i % ROWS}")
    return ",".join(out)


def fill(budget, plan, filler="UnarmedKnight"):
    """Buys plan [(kind, count)] in order as far as the gold goes, then fills with `filler`."""
    units, left = [], budget
    for kind, count in plan:
        for _ in range(count):
            if left >= PRICE[kind] and len(units) < COLS * ROWS:
                units.append(kind)
                left -= PRICE[kind]
    while left >= PRICE[filler] and len(units) < COLS * ROWS:
        units.append(filler)
        left -= PRICE[filler]
    return units


def formations(level):
    g = gold(level)
    have = {k for k, lv in UNLOCK.items() if lv <= level}
    out = {"knights": fill(g, [])}
    if "Archer" in have:
        out["knights+archers"] = fill(g, [("Archer", max(1, g // 300))])
    if "ShieldKnight" in have:
        plan = [("ShieldKnight", max(1, g // 250))]
        if "Archer" in have:
            plan.append(("Archer", max(1, g // 350)))
        out["shields"] = fill(g, plan)
    if "Giant" in have:
        out["giants"] = fill(g, [("Giant", max(1, g // 300)), ("Archer", max(1, g // 400))])
    if "Wizard" in have:
        out["wizards"] = fill(g, [("ShieldKnight", max(1, g // 300)), ("Wizard", 2), ("Archer", 1)])
    if "Cavalry" in have:
        out["cavalry"] = fill(g, [("Cavalry", max(1, g // 400)), ("ShieldKnight", 2), ("Archer", 2)])
    if "Bot" in have:
        out["bot"] = fill(g, [("Bot", 1), ("ShieldKnight", 2), ("Archer", 2)])
    if "Goblin" in have:
        out["goblins"] = fill(g, [], filler="Goblin")
    out["half gold"] = fill(g // 2, [])
    out["one unit"] = ["UnarmedKnight"]
    return out


def play(binary, level, units, seed):
    with tempfile.TemporaryDirectory() as d:
        res = subprocess.run([binary, "simulate", "--level", str(level), "--formation", cells(units),
                              "--seed", str(seed), "--data-dir", d, "--max-seconds", "120"],
                             capture_output=True, text=True, timeout=600)
    lines = [ln for ln in res.stdout.splitlines() if ln.startswith("{")]
    if not lines:
        return {"result": "error: " + res.stderr.strip()[-200:]}
    return json.loads(lines[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--levels", default="1-22")
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args()
    lo, _, hi = args.levels.partition("-")
    levels = range(int(lo), int(hi or lo) + 1)

    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for level in levels:
            for name, units in formations(level).items():
                for seed in range(1, args.seeds + 1):
                    jobs[(level, name, seed)] = pool.submit(play, args.binary, level, units, seed)
    for level in levels:
        row = []
        for name, units in formations(level).items():
            results = [jobs[(level, name, s)].result() for s in range(1, args.seeds + 1)]
            wins = sum(r.get("result") == "victory" for r in results)
            left = [r.get("player_units_left", 0) if r.get("result") == "victory"
                    else -r.get("enemy_units_left", 0) for r in results]
            row.append(f"{name}({len(units)}) {wins}/{args.seeds} {left}")
        print(f"L{level:2d} gold {gold(level):4d}: " + " | ".join(row), flush=True)


if __name__ == "__main__":
    main()
