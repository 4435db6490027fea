# shellcheck shell=sh
# The shell tests' one way of checking, sourced by each: `check WHAT CONDITION...` runs the
# condition and counts it, naming WHAT when it fails; `checks_done` prints the counts and
# fails when any check did.
passed=0 failed=0
check() {
    check_what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $check_what"; fi
}
checks_done() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
