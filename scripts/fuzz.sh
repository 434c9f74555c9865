#!/usr/bin/env bash
# Fuzzes every fuzz target for longer than the test command does:
#   bash scripts/fuzz.sh [SECONDS]     (each target, default 600; all at once)
# Builds the fuzz preset (clang, libFuzzer, address and undefined-behaviour
# sanitizers); each target's corpus grows in build/fuzz/fuzz/<name>/corpus and
# is kept for the next run. A failing input is saved beside it (crash-*, ...).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-600}
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
TOLVENAR_FUZZ_SECONDS=$seconds ctest --preset fuzz -j "$jobs" --timeout $((seconds + 600))
