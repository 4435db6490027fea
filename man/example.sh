#!/bin/sh
# example.sh CHECK PROGRAM PAGE: runs PROGRAM on what the example of the manual page PAGE types
# (CHECK is page-check) and checks that the program prints exactly what the example shows, its
# tabs as the blanks a screen shows, that it writes nothing on standard error and that it ends
# with status 0.
set -u
check=$1 program=$2 page=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$check" input "$page" >"$dir/input" || exit 2
"$check" output "$page" >"$dir/expected" || exit 2

"$program" <"$dir/input" >"$dir/out" 2>"$dir/err"
status=$?
expand "$dir/out" >"$dir/shown"

failed=0
if ! cmp -s "$dir/expected" "$dir/shown"; then
    echo "FAILED: the example shows (-) what the program does not print (+):"
    diff -u "$dir/expected" "$dir/shown" | tail -n +3
    failed=1
fi
if [ -s "$dir/err" ]; then
    echo "FAILED: the program wrote on standard error:"
    cat "$dir/err"
    failed=1
fi
if [ "$status" -ne 0 ]; then
    echo "FAILED: the program ended with status $status"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "$(basename "$page"): the program prints what the example shows"
exit "$failed"
