#!/bin/sh
# lint.sh PAGE...: mandoc's checks of the manual pages, every message a failure except that a
# page of the course that another refers to is not installed on this machine.
set -u
if ! command -v mandoc >/dev/null 2>&1; then
    echo "skipped: mandoc is not installed (the Debian package mandoc has it)"
    exit 77
fi
ours=
for page in "$@"; do
    ours="$ours|$(basename "$page" | sed 's/\.[0-9]$//')"
done
ours=${ours#|}

passed=0 failed=0
for page in "$@"; do
    messages=$(mandoc -Tlint "$page" 2>&1 |
        grep -v -E "STYLE: referenced manual not found: Xr ($ours) [0-9]( \([0-9]+ times\))?\$")
    if [ -z "$messages" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "$messages"
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
