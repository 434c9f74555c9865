#!/usr/bin/env bash
# Builds everything (scripts/build.sh), then runs every test: native, the
# native suite again under the address and undefined-behaviour sanitizers,
# the fuzz targets for a fixed number of inputs each, then the win32 and
# win64 builds under Wine on a virtual display, and last dist/ as a user
# installs it (scripts/test-dist.sh). Ends with one summary line per
# build and suite, with the time each took, and a total.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

declare -a summary
passed_total=0
failed_total=0

finish() {
    echo
    echo "==== summary ===="
    printf '%s\n' "${summary[@]}"
    echo "whole run: $((SECONDS - started)) s"
    echo "total: $passed_total passed, $failed_total failed"
    [ "$failed_total" -eq 0 ]
}

build_log=$(mktemp)
bash scripts/build.sh 2>&1 | tee "$build_log"
build_status=${PIPESTATUS[0]}
while IFS= read -r line; do
    summary+=("${line#\[time\] }")
done < <(grep -a '^\[time\] ' "$build_log")
rm -f "$build_log"
if [ "$build_status" -ne 0 ]; then
    summary+=("build failed")
    failed_total=1
    finish
    exit 1
fi

# extra_build NAME: configures and builds a preset; false (and a failure in
# the summary) when that does not work.
extra_build() {
    local name=$1 start=$SECONDS log
    echo "[test] building $name"
    log=$(mktemp)
    if cmake --preset "$name" >"$log" 2>&1 && cmake --build --preset "$name" -j "$jobs" >>"$log" 2>&1; then
        summary+=("$name build: $((SECONDS - start)) s")
        rm -f "$log"
        return 0
    fi
    tail -n 40 "$log"
    rm -f "$log"
    summary+=("$(printf '%-12s build failed (%d s)' "$name:" $((SECONDS - start)))")
    failed_total=$((failed_total + 1))
    return 1
}

# run_suite NAME PARALLEL [ctest options]: one summary line with the count
# of test programs and the time.
run_suite() {
    local name=$1 parallel=$2 log start=$SECONDS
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
    summary+=("$(printf '%-12s %d passed, %d failed (test programs, %d s)' "$name:" \
        $((total - failed)) "$failed" $((SECONDS - start)))")
    passed_total=$((passed_total + total - failed))
    failed_total=$((failed_total + failed))
}

asan_built=0
fuzz_built=0
extra_build native-asan && asan_built=1
extra_build fuzz && fuzz_built=1

run_suite native "$jobs"
[ $asan_built = 1 ] && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite native-asan "$jobs"
# Each fuzz target runs a fixed number of inputs (see tests/fuzz/).
[ $fuzz_built = 1 ] && run_suite fuzz "$jobs" --timeout 600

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

# Make the prefix once before the parallel runs share it.
start=$SECONDS
scripts/wine-run --prepare
WINEPREFIX="$WINEPREFIX" wineserver -p >/dev/null 2>&1
summary+=("wine prefix: $((SECONDS - start)) s")
if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    # The 32-bit Wine loader runs under qemu's emulator here (see setup.sh and
    # wine-run); the emulator itself still crashes a program now and then, so
    # a program that failed is run once more.
    run_suite win32 "$jobs" --repeat until-pass:2
    summary[-1]+=" (32-bit Wine emulated)"
else
    run_suite win32 "$jobs"
fi
run_suite win64 "$jobs"

# The deliverables as a user installs them: dist/ with its registry file, and
# each VST module under the test host of its bitness (scripts/test-dist.sh).
start=$SECONDS
dist_log=$(mktemp)
bash scripts/test-dist.sh 2>&1 | tee "$dist_log"
dist_line=$(grep -aE '^dist: [0-9]+ passed, [0-9]+ failed' "$dist_log" | tail -n 1)
rm -f "$dist_log"
if [ -z "$dist_line" ]; then
    dist_passed=0
    dist_failed=1
else
    dist_passed=$(sed -E 's/^dist: ([0-9]+) passed.*/\1/' <<<"$dist_line")
    dist_failed=$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$dist_line")
fi
summary+=("$(printf '%-12s %d passed, %d failed (checks, %d s)' "dist:" "$dist_passed" "$dist_failed" \
    $((SECONDS - start)))")
passed_total=$((passed_total + dist_passed))
failed_total=$((failed_total + dist_failed))

finish
