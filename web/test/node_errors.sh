#!/bin/sh
# node_errors.sh LAUNCHERS: the node launchers' write errors are the native programs' own: output
# that cannot be written ends the program with "NAME: write error: REASON" and status 2, the
# reason worded as the C library words it.
set -u
launchers=$1
. "$(dirname "$0")/../../tests/checks.sh"
printf '10\n' >"${TMPDIR:-/tmp}/node-errors.in.$$"
input="${TMPDIR:-/tmp}/node-errors.in.$$"
err="${TMPDIR:-/tmp}/node-errors.err.$$"

"$launchers/fibonacci" <"$input" >/dev/full 2>"$err"
check "on a full disk, status 2" is "$?" 2
check "on a full disk, the write error" is "$(cat "$err")" "fibonacci: write error: No space left on device"
"$launchers/fibonacci" <"$input" >&- 2>"$err"
check "with no standard output, status 2" is "$?" 2
check "with no standard output, the write error" is "$(cat "$err")" "fibonacci: write error: Bad file descriptor"
rm -f "$input" "$err"
checks_done
