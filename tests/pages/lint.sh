#!/bin/sh
# lint.sh PAGE...: mandoc's checks of the manual pages, every message a failure except that a
# page of the course that another refers to is not installed on this machine, and that the
# pages name the course and its version in .Os, as the pages of software outside a BSD's base
# system do (mandoc's style check is for the base system's own).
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

. "$(dirname "$0")/../checks.sh"
quiet() { [ -z "$messages" ] || { echo "$messages" | sed 's/^/  /'; false; }; }
for page in "$@"; do
    messages=$(mandoc -Tlint "$page" 2>&1 |
        grep -v -E "STYLE: referenced manual not found: Xr ($ours) [0-9]( \([0-9]+ times\))?\$" |
        grep -v -E "STYLE: operating system explicitly specified: Os console-course ")
    check "mandoc -Tlint finds nothing to say of $(basename "$page")" quiet
done
checks_done
