#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tests, benchmarks) and runs the tests.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
sf_setup  # no target: everything, tests and benchmarks included
"$SF_ROOT/scripts/fuzz_smoke.sh"  # the network decoders' fuzz targets, when clang is here
# The timeout keeps one hung test from eating a whole CI run.
exec ctest --test-dir "$SF_BUILD" --output-on-failure --timeout 300 -j "$(nproc)"
