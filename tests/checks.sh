# shellcheck shell=sh
# The shell tests' one way of checking, sourced by each: `check WHAT CONDITION...` runs the
# condition and counts it, naming WHAT when it fails; `checks_done` prints the counts and
# fails when any check did. The conditions that several tests use are here too, each saying
# what it found when it fails:
#   is A B          the strings A and B are equal
#   has FILE TEXT   FILE holds TEXT
#   same A B        the files A and B are the same bytes
# and `copy_tree SOURCE DEST` copies a source tree as a checkout has it (what git knows of and
# the new files it does not ignore; in a tree that is no checkout, everything but its build
# trees), for the tests that build a copy.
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

is() { [ "$1" = "$2" ] || { echo "  \"$1\", not \"$2\""; false; }; }
has() { grep -q -F -e "$2" "$1" || { echo "  no \"$2\" in $1:"; tail -n 20 "$1" | sed 's/^/    /'; false; }; }
same() { cmp -s "$1" "$2" || { diff "$1" "$2" | head -n 20 | sed 's/^/  /'; false; }; }

copy_tree() {
    mkdir -p "$2"
    if [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$1" && pwd -P)" ]; then
        (cd "$1" && git ls-files -z --cached --others --exclude-standard) |
            (cd "$1" && xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$2"
    else
        # A build tree is a folder with a CMakeCache.txt, whatever its name and wherever it is.
        (cd "$1" && find . -name CMakeCache.txt -exec dirname {} \;) >"$2.builds"
        (cd "$1" && tar -cf - --exclude-from="$2.builds" --anchored .) | tar -xf - -C "$2"
        rm -f "$2.builds"
    fi
}
