# shellcheck shell=bash
# Runs of a ctest preset and what they leave in its logs, for scripts/test.sh
# (sourced, with the checkout as the working folder). ctest keeps every
# program's output in build/<preset>/Testing/Temporary/LastTest.log and the
# failed programs in LastTestsFailed.log there; it leaves the latter from an
# earlier run in place when nothing fails, so every run here starts without
# either.

ctest_logs() { echo "build/$1/Testing/Temporary"; }

# ctest_counts NAME [ctest options]: runs a test preset, showing its output,
# and prints "TOTAL FAILED" (a run without ctest's closing line counts as
# one failed program).
ctest_counts() {
    local name=$1 log line
    shift
    rm -f "$(ctest_logs "$name")/LastTestsFailed.log" "$(ctest_logs "$name")/LastTest.log"
    log=$(mktemp)
    ctest --preset "$name" "$@" 2>&1 | tee "$log" >&2
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
    rm -f "$log"
    if [ -z "$line" ]; then
        echo "1 1"
    else
        sed -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/' <<<"$line"
    fi
}

# failed_names NAME: the programs of a preset's last run that failed, sorted.
failed_names() {
    local list
    list="$(ctest_logs "$1")/LastTestsFailed.log"
    [ -f "$list" ] && sed -E 's/^[0-9]+://' "$list" | sort
}

# program_entry PROGRAM LOG: the program's entry in a ctest log, from its
# "N/M Test: PROGRAM" line to the line that ends it; nothing without a log.
program_entry() {
    [ -f "$2" ] || return 0
    awk -v program="$1" '
        /^[0-9]+\/[0-9]+ Test: / { inside = substr($0, index($0, " Test: ") + 7) == program }
        inside { print }
        inside && / time elapsed: / { exit }
    ' "$2" | tr -d '\r'
}

# program_output PROGRAM LOG: what the program printed, as the log holds it.
program_output() {
    program_entry "$1" "$2" | awk '
        section == 0 && $0 == "Output:" { section = 1; next }
        section == 1 { section = 2; next }  # the rule under "Output:"
        section == 2 && $0 == "<end of output>" { exit }
        section == 2 { print }
    '
}

# passed_in_log PROGRAM LOG: whether the log has the program passing.
passed_in_log() {
    program_entry "$1" "$2" | grep -qx 'Test Passed\.'
}

# failed_by_own_checks: whether a program's output (standard input) shows a
# failure of its own checks: a GoogleTest failure ("FILE:LINE: Failure", or a
# "[  FAILED  ]" line as a test ends), a test host's failed check (its
# "FAIL [group] ..." line, see tools/hostsupport/CheckReport.h), or the test
# hosts' "checks: N passed, M failed" (any "NAME: N passed, M failed" line,
# as the Wine runner reads it) with M above 0. Such a program fails at once,
# also when it did not live to print its closing summary: under the emulated
# 32-bit loader GoogleTest starts a thread at a test's first failure, and the
# emulated Wine crashes on it; a test host may crash after a failed check. A
# program that ended without any of these (the emulator crashed it, or it ran
# into the timeout) did not fail by its own checks; nor did one whose summary
# counts no failure and which crashed after it.
failed_by_own_checks() {
    awk '
        /^\[  FAILED  \] / || /: Failure$/ { test_failed = 1 }
        /^FAIL \[.*\] / { check_failed = 1 }
        /^([A-Za-z_-]+: +)?[0-9]+ passed, [0-9]+ failed/ {
            count = $0
            sub(/.* passed, /, "", count)
            sub(/ failed.*/, "", count)
            if (count + 0 > 0) checks_failed = 1
        }
        END { exit test_failed || check_failed || checks_failed ? 0 : 1 }
    '
}

# programs_to_rerun NAME: the failed programs of a preset's last run that
# did not fail by their own checks, one a line.
programs_to_rerun() {
    local log program
    log="$(ctest_logs "$1")/LastTest.log"
    while IFS= read -r program; do
        [ -n "$program" ] || continue
        program_output "$program" "$log" | failed_by_own_checks || echo "$program"
    done < <(failed_names "$1")
}

# exact_names_pattern PROGRAM...: a ctest -R pattern for exactly these programs.
exact_names_pattern() {
    local pattern="" program
    for program in "$@"; do
        pattern+="${pattern:+|}$(sed -E 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$program")"
    done
    echo "^($pattern)\$"
}

# rerun_crashed NAME PARALLEL PASSED FAILED: after a run of a preset in which
# PASSED programs passed and FAILED failed, runs once more those that ended
# without their own summary failing them; a program that failed by its own
# checks fails at once. Sets rerun_passed and rerun_failed (the programs that
# passed and failed in the end) and rerun_passed_again (those that passed only
# on the second run, one a line). After a second run the failures are counted
# by name: the programs that failed by their own checks and those that did
# not pass again; without one the counts of the run stand.
rerun_crashed() {
    local name=$1 parallel=$2 crashed own program
    rerun_passed=$3
    rerun_failed=$4
    rerun_passed_again=""
    crashed=$(programs_to_rerun "$name")
    own=$(comm -23 <(failed_names "$name") <(sort <<<"$crashed") | grep -v '^$')
    [ -z "$own" ] || echo "[test] $name: failed by their own checks, not run again: ${own//$'\n'/ }" >&2
    [ -n "$crashed" ] || return 0
    echo "[test] $name: ended without their summary, running once more: ${crashed//$'\n'/ }" >&2
    # shellcheck disable=SC2086  # one program name per word
    ctest_counts "$name" -j "$parallel" -R "$(exact_names_pattern $crashed)" >/dev/null
    rerun_failed=0
    [ -z "$own" ] || rerun_failed=$(wc -l <<<"$own")
    while IFS= read -r program; do
        if passed_in_log "$program" "$(ctest_logs "$name")/LastTest.log"; then
            rerun_passed_again+="$program"$'\n'
            rerun_passed=$((rerun_passed + 1))
        else
            rerun_failed=$((rerun_failed + 1))
        fi
    done <<<"$crashed"
    rerun_passed_again=${rerun_passed_again%$'\n'}
}

# passed_again_note NAME: the summary line that names the programs of the
# last rerun_crashed that passed only when run again; nothing when none did.
passed_again_note() {
    [ -z "$rerun_passed_again" ] ||
        printf '%-12s passed only when run again: %s' "$1:" "${rerun_passed_again//$'\n'/ }"
}
