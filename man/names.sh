#!/bin/sh
# names.sh SOURCE OVERVIEW: each program's page is named after the program, and its NAME line
# says what the first line of its main.cpp says ("// NAME: what it does."); the overview page
# lists the programs of programs/list.txt in their groups and order, each with that same line.
set -u
src=$1 overview=$2
. "$src/programs/list.sh"

passed=0 failed=0
check() { # check WHAT EXPECTED GOT
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED: %s\n  expected: %s\n  found:    %s\n' "$1" "$2" "$3"
    fi
}
summary() { head -n 1 "$src/programs/$1/main.cpp" | sed -e "s|^// $1: ||" -e 's|\.$||'; }

listed=$(mktemp) shown=$(mktemp)
trap 'rm -f "$listed" "$shown"' EXIT
for name in $(console_programs "$src"); do
    page=$src/programs/$name/$name.1
    upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
    check "$name.1 is the page $upper(1)" ".Dt $upper 1" "$(grep '^\.Dt ' "$page")"
    check "$name.1 names $name" ".Nm $name" "$(grep -m 1 '^\.Nm ' "$page")"
    check "$name.1's NAME line is its main.cpp's first line" "$(summary "$name")" \
        "$(sed -n 's/^\.Nd //p' "$page" | sed -e 's/\\-/-/g' -e 's/\\e/\\/g')"
done

# The list file's groups and names, each name with its summary, against the overview's
# subsections, and the tagged items in them with their text.
awk '/^#/ || /^$/ { next } /^[^ ]/ { sub(/:$/, ""); print "group " $0; next } { print "program " $1 }' \
    "$src/programs/list.txt" | while read -r kind rest; do
    if [ "$kind" = group ]; then echo "group $rest"; else echo "$rest $(summary "$rest")"; fi
done >"$listed"
awk '
    /^\.Sh / { in_list = $0 == ".Sh PROGRAMS"; next }
    !in_list { next }
    /^\.Ss / { flush(); print "group " substr($0, 5); next }
    /^\.It Xr / { flush(); item = $3; text = ""; next }
    /^\./ { flush(); next }
    item != "" { text = text == "" ? $0 : text " " $0 }
    function flush() { if (item != "") print item " " text; item = "" }
    END { flush() }
' "$overview" | sed 's/\\e/\\/g' >"$shown"
if cmp -s "$listed" "$shown"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: $(basename "$overview") lists the programs otherwise than programs/list.txt (- list, + page):"
    diff -u "$listed" "$shown" | tail -n +3
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
