# shellcheck shell=bash
# The checks of the test command's own scripts (sourced): expect WHAT
# EXPECTED ACTUAL prints "ok" or "FAIL" with both values and counts the
# failures in $failures.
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
