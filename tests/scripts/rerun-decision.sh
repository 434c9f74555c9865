#!/usr/bin/env bash
# Which failed Windows test programs the test command runs a second time
# (scripts/ctest-runs.sh): only those that ended without their own summary
# or a failed check of their own failing them, read from ctest's log; and the
# failure count it keeps, which no stale list of an earlier run may lower.
# ctest itself is stood in for by a function that leaves the fixture logs of
# ctest-logs/ where ctest would.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/ctest-runs.sh
source "$here/../../scripts/ctest-runs.sh"
logs=$here/ctest-logs
failures=0

expect() {
    local what=$1 expected=$2 actual=$3
    if [ "$expected" = "$actual" ]; then
        echo "ok   $what"
    else
        echo "FAIL $what: expected [$expected], got [$actual]"
        failures=$((failures + 1))
    fi
}

# --- The decision for each program of a run's log ---
while read -r program decision why; do
    actual=keep
    program_output "$program" "$logs/first-run.log" | failed_by_own_checks || actual=rerun
    expect "$program ($why)" "$decision" "$actual"
done <<'EOF'
editor_window_test  rerun  crashed without a summary
core_params_test    keep   googletest brief summary after a failed test
vst_dispatcher_test keep   googletest full summary listing a failed test
rtas_host_eq        keep   test host summary with a failed check
editor_surface_test keep   a failed test, then a crash before the summary
params_parameter_test keep  a failure, then the emulated Wine dies before the test ends
vst_host_compressor rerun  a passing summary, then a crash
layout_shipped_test rerun  ended at the timeout before its summary
pixa_test           rerun  a summary without a failure
rtas_host_comp      keep   a test host's failed check, then a crash before its count
vst_host_eq         rerun  a test host crashed before its count, no check failed
EOF
expect "output read to its end" "checks: 11 passed, 1 failed" \
    "$(program_output rtas_host_eq "$logs/first-run.log" | tail -n 1)"
expect "no output for a program not in the log" "" "$(program_output compressor_test "$logs/first-run.log")"
expect "no output and no complaint without a log" "" "$(program_output editor_window_test "$logs/none.log" 2>&1)"

# --- Counts ---
while read -r failed passed_again left; do
    expect "failures_left $failed $passed_again" "$left" "$(failures_left "$failed" "$passed_again")"
done <<'EOF'
4 2 2
1 1 0
1 3 0
0 0 0
EOF
expect "a pattern for exactly the names" '^(a_test|b\.c\+)$' "$(exact_names_pattern a_test b.c+)"

# --- Whole runs through a stand-in ctest ---
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
temporary=$(ctest_logs win32)

# ctest as the scenario's run number N says: $work/run.N holds the log to
# leave (or "none"), the programs that failed and ctest's closing line.
ctest() {
    local run
    run=$(($(cat "$work/runs" 2>/dev/null || echo 0) + 1))
    echo "$run" >"$work/runs"
    echo "$*" >"$work/args.$run"
    mkdir -p "$temporary"
    # shellcheck source=/dev/null
    source "$work/run.$run"
    [ "$log" = none ] || cp "$logs/$log" "$temporary/LastTest.log"
    # As ctest does, the list of failed programs is only written when some failed.
    [ -z "$failed" ] || printf '%s\n' $failed | nl -s: -w1 >"$temporary/LastTestsFailed.log"
    echo "$closing"
}

scenario() {
    rm -rf "$work/runs" "$work"/run.* "$work"/args.* build
    local run=0 spec
    for spec in "$@"; do
        run=$((run + 1))
        printf '%s\n' "$spec" >"$work/run.$run"
    done
}

# run_retrying: a win32 run as the test command makes it, with the second run
# for the crashed; prints "FAILED | SUMMARY NOTE".
run_retrying() {
    local total failed
    rerun_passed_again=""
    read -r total failed < <(ctest_counts win32 -j 4 2>/dev/null)
    if [ "$failed" -gt 0 ]; then
        rerun_crashed win32 4 "$failed" 2>/dev/null
        failed=$rerun_failed
    fi
    echo "$failed | $(passed_again_note win32)"
}

# Crashed programs run again, alone, and pass; the four that failed by
# their own checks stay failed without a second run.
scenario \
    "log=first-run.log failed='editor_window_test core_params_test vst_dispatcher_test rtas_host_eq editor_surface_test vst_host_compressor layout_shipped_test' closing='13% tests passed, 7 tests failed out of 8'" \
    "log=second-run.log failed='editor_surface_test' closing='75% tests passed, 1 tests failed out of 4'"
expect "crashes run again, own failures not" \
    "4 | win32:       passed only when run again: editor_window_test layout_shipped_test vst_host_compressor" \
    "$(run_retrying)"
expect "the second run names exactly the crashed" \
    "--preset win32 -j 4 -R ^(editor_window_test|layout_shipped_test|vst_host_compressor)$" \
    "$(cat "$work/args.2" 2>/dev/null)"

# Only failures of their own: no second run at all.
scenario "log=first-run.log failed='core_params_test vst_dispatcher_test rtas_host_eq' closing='63% tests passed, 3 tests failed out of 8'"
expect "own failures are not run again" "3 | " "$(run_retrying)"
expect "a single run" "1" "$(cat "$work/runs")"

# A list of failed programs left from an earlier run, and a run whose ctest
# ended without its closing line and wrote no list: the stale names are not
# run again and take nothing off the one failure counted.
scenario "log=none failed='' closing=''" \
    "log=second-run.log failed='' closing='100% tests passed, 0 tests failed out of 4'"
mkdir -p "$temporary"
printf '1:editor_window_test\n2:vst_host_compressor\n3:layout_shipped_test\n' >"$temporary/LastTestsFailed.log"
cp "$logs/first-run.log" "$temporary/LastTest.log"
expect "a stale list of failed programs counts for nothing" "1 | " "$(run_retrying)"

# Everything passes again: the second run writes no list, and the first
# run's list must not stand for it.
scenario \
    "log=first-run.log failed='editor_window_test core_params_test' closing='75% tests passed, 2 tests failed out of 8'" \
    "log=second-run.log failed='' closing='100% tests passed, 0 tests failed out of 1'"
expect "the first run's list is not read as the second's" \
    "1 | win32:       passed only when run again: editor_window_test" "$(run_retrying)"

echo "rerun decision: $failures failed"
[ "$failures" -eq 0 ]
