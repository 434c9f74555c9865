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

# stop_run MESSAGE: a failure that leaves the Windows tests nothing to run
# on ends the run at once, with the summary so far.
stop_run() {
    echo "[test] $1" >&2
    summary+=("stopped: $1")
    failed_total=$((failed_total + 1))
    finish
    exit 1
}

# One virtual display for all Windows tests: Xvfb picks a free display and
# writes its number to the descriptor given once it accepts connections.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
export WINEPREFIX="$root/build/wineprefix"
cleanup() {
    WINEPREFIX="$WINEPREFIX" timeout 30 wineserver -k >/dev/null 2>&1
    kill "$xvfb_pid" >/dev/null 2>&1
    rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 300); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$display_file" ] || stop_run "the virtual display (Xvfb) did not start within 30 s; the Windows tests need it"
export DISPLAY=":$(head -n 1 "$display_file")"

# Make the Wine prefix once, checked for both its sides, before any suite
# runs (the parallel Windows runs share it); one running wineserver serves
# them all.
start=$SECONDS
scripts/wine-run --prepare || stop_run "the Wine prefix could not be made (see the message above)"
WINEPREFIX="$WINEPREFIX" wineserver -p >/dev/null 2>&1
summary+=("wine prefix: $((SECONDS - start)) s")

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

# ctest_counts, rerun_crashed and what they read of ctest's logs.
source "$root/scripts/ctest-runs.sh"

# run_suite NAME PARALLEL [--retry-failed] [ctest options]: one summary line
# with the count of test programs and the time. With --retry-failed the
# programs that failed without their own summary saying so (a crash) run
# once more; those that pass then count as passed, and the summary names
# every one of them. A program that failed by its own checks is not run again.
run_suite() {
    local name=$1 parallel=$2 retry=0 start=$SECONDS total passed failed
    shift 2
    if [ "${1:-}" = --retry-failed ]; then
        retry=1
        shift
    fi
    echo "[test] $name"
    read -r total failed < <(ctest_counts "$name" -j "$parallel" "$@")
    passed=$((total - failed))
    local note=""
    if [ $retry = 1 ] && [ "$failed" -gt 0 ]; then
        rerun_crashed "$name" "$parallel" "$passed" "$failed"
        passed=$rerun_passed
        failed=$rerun_failed
        note=$(passed_again_note "$name")
    fi
    summary+=("$(printf '%-12s %d passed, %d failed (test programs, %d s)' "$name:" \
        "$passed" "$failed" $((SECONDS - start)))")
    [ -z "$note" ] || summary+=("$note")
    passed_total=$((passed_total + passed))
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

if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    # The 32-bit Wine loader runs under qemu's emulator here (see setup.sh and
    # wine-run); the emulator itself still crashes a program now and then, so
    # a program that ended without its summary runs once more, and the
    # summary names it when it passes then.
    win32_line=${#summary[@]}
    run_suite win32 "$jobs" --retry-failed
    summary[$win32_line]+=" (32-bit Wine emulated)"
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
