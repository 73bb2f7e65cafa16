#!/usr/bin/env bash
# A short run of every fuzz target over its committed corpus, when clang is here (the targets
# need libFuzzer). New inputs go to a scratch folder, so the corpus stays as committed.
# FUZZ_RUNS sets the number of inputs per target (default 20000), FUZZ_SECONDS the most time
# each may take (default 10).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SF_BUILD:-$root/build}/fuzz"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: no clang++ here; skipping the fuzz targets"
  exit 0
fi
[[ -f "$build/build.ninja" ]] ||
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "${STICKFIELD_JOBS:-2}" >/dev/null
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for corpus in "$root"/fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  mkdir -p "$scratch/$target"
  if ! "$build/fuzz_$target" "$scratch/$target" "$corpus" -runs="${FUZZ_RUNS:-20000}" \
      -max_total_time="${FUZZ_SECONDS:-10}" \
      -artifact_prefix="$scratch/" >"$scratch/$target.log" 2>&1; then
    tail -n 40 "$scratch/$target.log"
    echo "fuzz: fuzz_$target found a fault" >&2
    exit 1
  fi
  echo "fuzz: fuzz_$target $(grep -o 'Done [0-9]* runs' "$scratch/$target.log")"
done
