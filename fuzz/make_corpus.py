#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets from real messages (made with `stickfield wire`)."""
import os, subprocess, sys

binary, out = sys.argv[1], sys.argv[2]
MESSAGES = [  # in the order of the message table (the params target picks by first byte)
    "CmdSpawnUnit netid=3 position=-10,0.5,4 unit=2",
    "CmdEnemyUnitKilled netid=2 tag=Player_1_unit unitType=Knight",
    "CmdSpawnExplosion netid=2 position=25,0,-3",
    "RpcAddTags netid=1 newTroop=9 tag=Player_2_unit attackTag=Player_1_unit attackCastleTag=Player_1_castle color=0,0,1,1",
    "RpcEnemyUnitKilled netid=1 tag=Player_2_unit unitType=Giant",
    "CmdGoToClickedPosition netid=300 position=1,0,2",
    "RpcSetClosestCastle netid=12 attackPosition=70,2,0 castleId=3",
    "RpcSetCurrentTarget netid=12 netID=67824",
    "RpcChangeDestination netid=12 newDestination=4",
    "RpcSetAnimation netid=12 animation=Attacking state=false",
    "RpcResumeAgent netid=300",
    "CmdShoot netid=40 rotation=0,0.7071,0,0.7071",
    "RpcAssignArrow netid=40 arrow=41",
    "RpcEndBattle netid=1 player1Castle=0 player2Castle=250 duration=83.44 player1kills=3 player2kills=70000",
]

def wire(words):
    args = [w.replace("_", " ") for w in words.split()]
    hexes = subprocess.run([binary, "wire", "encode", *args], check=True,
                           capture_output=True, text=True).stdout.split()
    return bytes(int(h, 16) for h in hexes)

def put(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)

for i, words in enumerate(MESSAGES):
    m = wire(words)
    put("message_header", f"{i:02d}", m)
    netid_len = 1 if m[9] <= 240 else (2 if m[9] <= 248 else m[9] - 246)
    put("message_params", f"{i:02d}", bytes([i]) + m[9 + netid_len:])
    put("layer_messages", f"game{i:02d}", bytes([7]) + m)
# Unit blocks: full state, and updates with masks 1, 4, 5 and 7.
vec = bytes(12)
put("unit_sync", "full", b"\x01" + vec + vec + b"\x01")
for mask, body in [(1, vec), (4, b"\x00"), (5, vec + b"\x01"), (7, vec + vec + b"\x00")]:
    put("unit_sync", f"update{mask}", b"\x00" + bytes([mask]) + body)
# The layer's own: hello, welcome, refuse, ready, spawns (by path and by number), destroy,
# sync, and a batch of several.
def s(text):
    b = text.encode()
    return len(b).to_bytes(2, "little") + b
hello = (b"\x01" + (2).to_bytes(4, "little") + s("0.1.0") + b"\x02" + s("ArcherMultiplayer:0") +
         s("CharacterMultiplayer:0") + b"\x02" + s("Multiplayer/Player") + s("Multiplayer/Arrow"))
put("layer_messages", "hello", hello)
put("layer_messages", "welcome", b"\x02\x02")
put("layer_messages", "refuse", b"\x03" + s("version mismatch"))
put("layer_messages", "ready", b"\x04")
block = b"\x00" * 25
spawn = (b"\x05\x09\x00" + s("Multiplayer/Units/Knight") + b"\x04" + bytes(12) +
         bytes(12) + (0x3f800000).to_bytes(4, "little") + b"\x01" + bytes([len(block)]) + block)
put("layer_messages", "spawn", spawn)
spawn_number = b"\x05\x0a\x03\x0c" + bytes(12) + b"\x01\x00"
put("layer_messages", "spawn_number", spawn_number)
put("layer_messages", "destroy", b"\x06\xf1\x3c")
sync = b"\x08\x02\x09\x01\x00\x1a\x05" + bytes(12) + b"\x01" + b"\x01\x01\x00\x05\x00\x01"
put("layer_messages", "sync", sync)
rpc = bytes([7]) + bytes.fromhex("07 00 02 00 FB B1 49 FD DF F1 3C")
put("layer_messages", "batch", b"\x09" + rpc + b"\x08" + bytes([len(sync) - 1]) + sync[1:] +
    b"\x06\x02\xf1\x3c" + spawn_number[:1] + bytes([len(spawn_number) - 1]) + spawn_number[1:])
