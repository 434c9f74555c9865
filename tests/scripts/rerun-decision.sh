#!/usr/bin/env bash
# Which failed Windows test programs the test command runs a second time
# (scripts/ctest-runs.sh): only those that ended without their own summary
# or a failed check of their own failing them, read from ctest's log; and the
# counts it keeps, the failures by the names of the programs still failing,
# which no stale list of an earlier run may lower. ctest itself is stood in
# for by a function that leaves the fixture logs of ctest-logs/ where ctest
# would.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/ctest-runs.sh
source "$here/../../scripts/ctest-runs.sh"
logs=$here/ctest-logs
# shellcheck source=expect.sh
source "$here/expect.sh"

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

# --- The second run's pattern ---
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
# for the crashed; prints "PASSED passed, FAILED failed | SUMMARY NOTE".
run_retrying() {
    local total passed failed
    rerun_passed_again=""
    read -r total failed < <(ctest_counts win32 -j 4 2>/dev/null)
    passed=$((total - failed))
    if [ "$failed" -gt 0 ]; then
        rerun_crashed win32 4 "$passed" "$failed" 2>/dev/null
        passed=$rerun_passed
        failed=$rerun_failed
    fi
    echo "$passed passed, $failed failed | $(passed_again_note win32)"
}

# Crashed programs run again, alone; three pass, one crashes again. The five
# that failed by their own checks stay failed without a second run.
scenario \
    "log=first-run.log failed='editor_window_test core_params_test vst_dispatcher_test rtas_host_eq editor_surface_test vst_host_compressor layout_shipped_test rtas_host_comp vst_host_eq' closing='18% tests passed, 9 tests failed out of 11'" \
    "log=second-run.log failed='vst_host_eq' closing='75% tests passed, 1 tests failed out of 4'"
expect "crashes run again, own failures not" \
    "5 passed, 6 failed | win32:       passed only when run again: editor_window_test layout_shipped_test vst_host_compressor" \
    "$(run_retrying)"
expect "the second run names exactly the crashed" \
    "--preset win32 -j 4 -R ^(editor_window_test|layout_shipped_test|vst_host_compressor|vst_host_eq)$" \
    "$(cat "$work/args.2" 2>/dev/null)"

# Only failures of their own: no second run at all.
scenario "log=first-run.log failed='core_params_test vst_dispatcher_test rtas_host_eq rtas_host_comp' closing='63% tests passed, 4 tests failed out of 11'"
expect "own failures are not run again" "7 passed, 4 failed | " "$(run_retrying)"
expect "a single run" "1" "$(cat "$work/runs")"

# A first run whose ctest ended without its closing line (one failure
# counted) but left its list: after the second run the names count, and the
# two that failed by their own checks are not lost to the two that passed
# again.
scenario \
    "log=first-run.log failed='editor_window_test core_params_test vst_host_compressor rtas_host_comp' closing=''" \
    "log=second-run.log failed='' closing='100% tests passed, 0 tests failed out of 2'"
expect "failures counted by name, not from the run's count" \
    "2 passed, 2 failed | win32:       passed only when run again: editor_window_test vst_host_compressor" \
    "$(run_retrying)"

# A list of failed programs left from an earlier run, and a run whose ctest
# ended without its closing line and wrote no list: the stale names are not
# run again and take nothing off the one failure counted.
scenario "log=none failed='' closing=''" \
    "log=second-run.log failed='' closing='100% tests passed, 0 tests failed out of 4'"
mkdir -p "$temporary"
printf '1:editor_window_test\n2:vst_host_compressor\n3:layout_shipped_test\n' >"$temporary/LastTestsFailed.log"
cp "$logs/first-run.log" "$temporary/LastTest.log"
expect "a stale list of failed programs counts for nothing" "0 passed, 1 failed | " "$(run_retrying)"

# Everything passes again: the second run writes no list, and the first
# run's list must not stand for it.
scenario \
    "log=first-run.log failed='editor_window_test core_params_test' closing='82% tests passed, 2 tests failed out of 11'" \
    "log=second-run.log failed='' closing='100% tests passed, 0 tests failed out of 1'"
expect "the first run's list is not read as the second's" \
    "10 passed, 1 failed | win32:       passed only when run again: editor_window_test" "$(run_retrying)"

echo "rerun decision: $failures failed"
[ "$failures" -eq 0 ]
