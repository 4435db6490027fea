#!/bin/sh
# screen.sh CHECK PAGE: renders the manual page PAGE as man shows it (on a UTF-8 terminal and on
# a plain one) and as mandoc does, and checks that the example's lines come out as the page
# source has them (CHECK is page-check), every empty line included: man-db squeezes runs of
# empty lines into one, which the bar in front of each line prevents.
set -u
check=$1 page=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$check" screen "$page" >"$dir/expected" || exit 2

# The example's lines in a rendering: those of the section EXAMPLES that begin with the bar,
# without it and the blank after it.
example() {
    awk '/^EXAMPLES$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' |
        sed -n -E 's/^ *(│|\|) ?//p' | sed 's/ *$//'
}

. "$(dirname "$0")/../checks.sh"
renderers=0
shown_as_written() {
    cmp -s "$dir/expected" "$dir/shown" || {
        echo "  - the page, + shown:"
        diff -u "$dir/expected" "$dir/shown" | tail -n +3
        false
    }
}
compare() { # compare WHAT: the rendering in $dir/rendered
    renderers=$((renderers + 1))
    example <"$dir/rendered" >"$dir/shown"
    check "$1 shows the example as the page has it" shown_as_written
}
if command -v man >/dev/null 2>&1; then
    for locale in C.UTF-8 C; do
        LC_ALL=$locale MANWIDTH=80 MANPAGER=cat man -l "$page" >"$dir/rendered" 2>/dev/null
        compare "man -l ($locale)"
    done
fi
if command -v mandoc >/dev/null 2>&1; then
    for device in utf8 ascii; do
        mandoc -T$device "$page" | col -bx >"$dir/rendered"
        compare "mandoc -T$device"
    done
fi
if [ "$renderers" -eq 0 ]; then
    echo "skipped: neither man nor mandoc is installed"
    exit 77
fi
checks_done
