#!/bin/sh
# manual.sh: makes the manual pages and keeps README.md's list of programs in step with the
# programs' manual.txt files, through manual.awk (which describes those files).
#
#   manual.sh page SOURCE NAME VERSION OUT          the page of program NAME, written to OUT
#   manual.sh overview SOURCE VERSION OUT NAME...   the overview page console-course.7
#   manual.sh readme update|check SOURCE NAME...    rewrites, or compares, the README's list
#   manual.sh example SOURCE NAME                   checks that NAME's example is one of its cases
#
# SOURCE is the top of the source tree; NAME... the programs in the order they are listed.
# The build runs the first two; "cmake --build BUILD --target readme" runs the update, and the
# tests run the checks.
set -eu

mode=$1
shift
here=$(dirname "$0")
awk_() { awk -f "$here/manual.awk" "$@"; }

# Writes OUT only once the whole page has been made.
write() {
    out=$1
    shift
    mkdir -p "$(dirname "$out")"
    if awk_ "$@" >"$out.new"; then
        mv "$out.new" "$out"
    else
        rm -f "$out.new"
        exit 1
    fi
}

sources() {
    src=$1
    shift
    for name in "$@"; do
        printf '%s\n' "$src/programs/$name/main.cpp" "$src/programs/$name/manual.txt"
    done
}

begin='<!-- The list below is made from programs/*/manual.txt: cmake --build BUILD --target readme -->'
end='<!-- End of the list made from programs/*/manual.txt. -->'

case $mode in
page)
    src=$1 name=$2 version=$3 out=$4
    write "$out" -v mode=page -v version="$version" \
        "$src/programs/$name/main.cpp" "$src/programs/$name/manual.txt"
    ;;
overview)
    src=$1 version=$2 out=$3
    shift 3
    # shellcheck disable=SC2046 # the paths hold no blanks
    write "$out" -v mode=overview -v version="$version" \
        "$src/README.md" "$here/console-course.txt" $(sources "$src" "$@")
    ;;
readme)
    action=$1 src=$2
    shift 2
    readme=$src/README.md
    list=$(mktemp)
    made=$(mktemp)
    trap 'rm -f "$list" "$made"' EXIT
    # shellcheck disable=SC2046
    awk_ -v mode=readme $(sources "$src" "$@") >"$list"
    # README with the lines between the two markers replaced by the list.
    awk -v begin="$begin" -v end="$end" -v list="$list" '
        $0 == begin { print; while ((getline line < list) > 0) print line; skip = 1; found++; next }
        $0 == end { skip = 0; found++ }
        !skip { print }
        END { if (found != 2) { print "README.md: the markers of the list are missing" > "/dev/stderr"; exit 1 } }
    ' "$readme" >"$made"
    if [ "$action" = update ]; then
        if cmp -s "$made" "$readme"; then
            echo "README.md: the list of programs is up to date"
        else
            cat "$made" >"$readme"
            echo "README.md: the list of programs was remade"
        fi
    elif cmp -s "$made" "$readme"; then
        echo "README.md: the list of programs matches the manual.txt files"
    else
        echo "README.md: the list of programs differs from the manual.txt files (- README, + made):"
        diff -u "$readme" "$made" | tail -n +3 || true
        echo "Run: cmake --build BUILD --target readme"
        exit 1
    fi
    ;;
example)
    src=$1 name=$2
    awk_ -v mode=example "$src/programs/$name/main.cpp" "$src/programs/$name/manual.txt" \
        "$src/programs/$name/cases.txt"
    ;;
*)
    echo "manual.sh: no mode $mode" >&2
    exit 2
    ;;
esac
