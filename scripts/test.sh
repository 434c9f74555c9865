#!/usr/bin/env bash
# Builds everything (scripts/build.sh), then runs every test: native, the
# native suite again under the address and undefined-behaviour sanitizers,
# then the win32 and win64 builds under Wine on a virtual display. Ends with
# one summary line per build and a total.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/build.sh || { echo "build failed"; echo "total: 0 passed, 1 failed"; exit 1; }

echo "[test] building the sanitizer build"
cmake --preset native-asan >/dev/null && cmake --build --preset native-asan -j "$jobs" >/dev/null ||
    { echo "sanitizer build failed"; echo "total: 0 passed, 1 failed"; exit 1; }

# One virtual display and one running wineserver for all Windows tests.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
export WINEPREFIX="$root/build/wineprefix"
cleanup() {
    WINEPREFIX="$WINEPREFIX" timeout 30 wineserver -k >/dev/null 2>&1
    kill "$xvfb_pid" >/dev/null 2>&1
}
trap cleanup EXIT
sleep 1

declare -a summary
passed_total=0
failed_total=0
run_suite() {
    local name=$1 parallel=$2 log
    shift 2
    log=$(mktemp)
    echo "[test] $name"
    ctest --preset "$name" -j "$parallel" "$@" 2>&1 | tee "$log"
    local line total failed
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        total=1
        failed=1
    else
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        failed=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    fi
    rm -f "$log"
    summary+=("$(printf '%-12s %d passed, %d failed (test programs)' "$name:" $((total - failed)) "$failed")")
    passed_total=$((passed_total + total - failed))
    failed_total=$((failed_total + failed))
}

run_suite native "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite native-asan "$jobs"
# Make the prefix once before the parallel runs share it.
scripts/wine-run --prepare
WINEPREFIX="$WINEPREFIX" wineserver -p >/dev/null 2>&1
if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    # The 32-bit Wine loader runs under qemu's emulator here (see setup.sh):
    # each program starts slowly, two starting together can hang, and now and
    # then the emulator itself crashes; so one runs at a time and a crashed
    # program is run again.
    run_suite win32 1 --repeat until-pass:3
    summary[-1]+=" (32-bit Wine emulated)"
else
    run_suite win32 "$jobs"
fi
run_suite win64 "$jobs"

echo
echo "==== summary ===="
printf '%s\n' "${summary[@]}"
echo "total: $passed_total passed, $failed_total failed"
[ "$failed_total" -eq 0 ]
