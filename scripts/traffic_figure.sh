#!/usr/bin/env bash
# The traffic figure of the two-player battle: a host and a client on loopback, UNITS units a
# side, SECONDS of match time measured; prints the host's JSON line (both directions).
#   scripts/traffic_figure.sh [UNITS=200] [SECONDS=10] [SPEED=0.5]
# SPEED (game seconds per wall second) must be one the host can keep with that many units;
# the host says so on stderr when it could not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${STICKFIELD_BIN:-${STICKFIELD_BUILD_DIR:-$root/build}/stickfield}"
units="${1:-200}" seconds="${2:-10}" speed="${3:-0.5}"
port="$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
XDG_DATA_HOME="$work/host" "$bin" host --headless --port "$port" --seed 1 --speed "$speed" \
    --stress-units "$units" --stress-seconds "$seconds" >"$work/host.out" 2>"$work/host.err" &
host=$!
sleep 0.3
XDG_DATA_HOME="$work/join" "$bin" join "127.0.0.1:$port" --headless --seed 2 --speed "$speed" \
    >"$work/join.out" 2>"$work/join.err" &
join=$!
status=0
wait "$host" || status=$?
wait "$join" || true
grep -h '^stickfield:' "$work/host.err" >&2 || true
cat "$work/host.out"
exit "$status"
