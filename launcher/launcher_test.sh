#!/bin/sh
# launcher_test.sh LAUNCHER SOURCE VERSION: console-course as a user meets it, beside the
# programs it starts: --list, --help and --version, a program run by name (its output, errors
# and exit status its own), an unknown name or option, and the menu, by number and by name,
# until q or the end of the input.
set -u
launcher=$1 src=$2 version=$3
bin=$(dirname "$launcher")
. "$src/programs/list.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$src/tests/checks.sh"
same() { cmp -s "$1" "$2" || { diff "$1" "$2" | head -n 20 | sed 's/^/  /'; false; }; }
is() { [ "$1" = "$2" ] || { echo "  \"$1\", not \"$2\""; false; }; }
has() { grep -q -F -e "$2" "$1" || { echo "  no \"$2\" in:"; head -n 20 "$1" | sed 's/^/    /'; false; }; }

# run NAME INPUT COMMAND...: runs COMMAND on INPUT into $dir/NAME.out, .err and .status.
run() {
    run_name=$1 run_input=$2
    shift 2
    printf '%b' "$run_input" | "$@" >"$dir/$run_name.out" 2>"$dir/$run_name.err"
    echo $? >"$dir/$run_name.status"
}

console_programs "$src" >"$dir/names"
run list '' "$launcher" --list
check "--list prints the programs of programs/list.txt, one a line" same "$dir/names" "$dir/list.out"

run version '' "$launcher" --version
check "--version prints the version" is "$(cat "$dir/version.out")" "console-course $version"
run help '' "$launcher" --help
check "--help prints the usage, status 0" is "$(cat "$dir/help.status")" 0
check "--help names the ways to start a program" has "$dir/help.out" "console-course NAME"

# A program run by name is the program itself: output, errors and status byte for byte,
# whatever way it ends.
for session in 'fibonacci 10\n' 'rpn-eval ab/\n1\n0\n' 'signum x\n' 'simpson-area 1 0\n0\n' \
    'case-swap '; do
    name=${session%% *} input=${session#* }
    run direct "$input" "$bin/$name"
    run launched "$input" "$launcher" "$name"
    for part in out err status; do
        check "console-course $name (status $(cat "$dir/direct.status")): its $part is the program's" \
            same "$dir/direct.$part" "$dir/launched.$part"
    done
done

run unknown '' "$launcher" nosuch
check "an unknown name is status 2" is "$(cat "$dir/unknown.status")" 2
check "an unknown name is reported on standard error" has "$dir/unknown.err" "no program named nosuch"
check "an unknown name prints nothing on standard output" same /dev/null "$dir/unknown.out"
run option '' "$launcher" --frobnicate
check "an unknown option is status 2" is "$(cat "$dir/option.status")" 2
check "an unknown option is reported on standard error" has "$dir/option.err" "unknown option --frobnicate"

# The menu: every program numbered in the list's order, a line each within 80 columns.
run menu 'q\n' "$launcher"
check "q ends the menu with status 0" is "$(cat "$dir/menu.status")" 0
numbered() {
    n=0
    while read -r name; do
        n=$((n + 1))
        grep -q -E "^ *$n  $name " "$dir/menu.out" || { echo "  no line for $n $name"; return 1; }
    done <"$dir/names"
}
check "the menu numbers the programs in the list's order" numbered
check "the menu shows each group" has "$dir/menu.out" "Integer, array and string exercises"
narrow() { awk 'length($0) > 80 { print "  " $0; bad = 1 } END { exit bad }' "$dir/menu.out"; }
check "the menu's lines fit in 80 columns" narrow
check "the menu is shown once before q" is "$(grep -c '^The console course' "$dir/menu.out")" 1

# A choice by number, then by name: each program reads the input that follows its choice,
# here all of it, so the end of the input ends the menu after it. signum's number is its place
# in the list.
signum=$(grep -n -x signum "$dir/names" | cut -d: -f1)
run number "$signum\\n5\\n" "$launcher"
check "a choice by number runs that program" has "$dir/number.out" "Enter value of x"
check "the program reads the input after the choice" has "$dir/number.out" ":Y=1"
check "the menu comes back after the program" is "$(grep -c '^The console course' "$dir/number.out")" 2
check "the end of the input ends the menu with status 0" is "$(cat "$dir/number.status")" 0
run name 'rpn-eval\nab/\n1\n0\n' "$launcher"
check "a choice by name runs that program" has "$dir/name.out" "Enter the postfix expression"
check "the menu tells how a program ended" has "$dir/name.out" "(rpn-eval ended with exit status 3)"
check "the program's fault report is its own" has "$dir/name.err" "Divide error"
none=$(($(wc -l <"$dir/names") + 1))
run wrong "x\\n0\\n$none\\n\\nq\\n" "$launcher"
check "a choice that is no program is refused" is "$(grep -c '^Which program.*There is no program' "$dir/wrong.out")" 3
check "a refused choice asks again, status 0 at q" is "$(cat "$dir/wrong.status")" 0

checks_done
