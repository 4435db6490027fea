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

# A program is named in any case, or by its number in the menu, wherever it is chosen; with the
# input piped in, the menu comes back without waiting for Enter.
run direct '10\n' "$bin/fibonacci"
fibonacci=$(grep -n -x fibonacci "$dir/names" | cut -d: -f1)
for choice in Fibonacci FIBONACCI "$fibonacci"; do
    run launched '10\n' "$launcher" "$choice"
    check "console-course $choice is fibonacci" same "$dir/direct.out" "$dir/launched.out"
    run chosen "$choice\\n10\\nq\\n" "$launcher"
    check "the menu's choice $choice runs fibonacci" has "$dir/chosen.out" "Enter the value for n"
    check "the menu after $choice comes back without a wait" is "$(grep -c 'Press Enter' "$dir/chosen.out")" 0
done
for choice in 0 "$none" fibonacc fib; do
    run launched '' "$launcher" "$choice"
    check "console-course $choice is no program: status 2" is "$(cat "$dir/launched.status")" 2
    check "console-course $choice says there is no such program" has "$dir/launched.err" \
        "there is no program named $choice"
done

# Piped answers are shared: each program the menu runs reads only the lines it needs and leaves
# the rest for the menu, which runs the next; a program started on a file leaves the file's
# lines after the one it used to whoever reads on.
run shared "$signum\\n5\\n$fibonacci\\n3\\nq\\n" "$launcher"
check "piped answers: signum runs with its answer" has "$dir/shared.out" ":Y=1"
check "piped answers: then fibonacci runs with its own" has "$dir/shared.out" "Enter the value for n"
check "piped answers: the menu comes back after each" is "$(grep -c '^The console course' "$dir/shared.out")" 3
check "piped answers: nothing is left to the end of the input" is "$(grep -c 'There is no program' "$dir/shared.out")" 0
check "piped answers: status 0 at q" is "$(cat "$dir/shared.status")" 0
printf '5\nthe rest\nand more\n' >"$dir/answers.txt"
(
    "$bin/signum"
    cat
) <"$dir/answers.txt" >"$dir/after.out" 2>&1
check "(signum; cat) < file leaves the rest of the file for cat" is "$(tr -d '\r' <"$dir/after.out")" \
    "$(printf 'Enter value of x\n:Y=1the rest\nand more')"

# The last program by its number, on the command line and at the menu.
last=$(wc -l <"$dir/names")
last_name=$(tail -n 1 "$dir/names")
run direct '' "$bin/$last_name"
run launched '' "$launcher" "$last"
check "console-course $last is $last_name, the last" same "$dir/direct.out" "$dir/launched.out"
run chosen "$last\nq\n" "$launcher"
check "the menu's choice $last runs $last_name" is "$(grep -c 'There is no program' "$dir/chosen.out")" 0
# A choice ended by CR LF (a file from Windows), and Q for q.
run crlf 'signum\r\n5\r\nq\r\n' "$launcher"
check "a choice ended by CR LF is taken" has "$dir/crlf.out" ":Y=1"
check "a choice ended by CR LF is not refused" is "$(grep -c 'There is no program' "$dir/crlf.out")" 0
run quit 'Q\n' "$launcher"
check "Q ends the menu, status 0" is "$(cat "$dir/quit.status")" 0
check "Q is no choice of a program" is "$(grep -c 'There is no program' "$dir/quit.out")" 0

# A program the menu runs that a signal ends: the menu names the signal.
if [ "$(head -c 4 "$launcher")" = "$(printf '\177ELF')" ] && command -v pkill >/dev/null; then
    mkfifo "$dir/answers"
    "$launcher" <"$dir/answers" >"$dir/killed.out" 2>&1 &
    menu=$!
    exec 3>"$dir/answers"
    printf 'signum\n' >&3
    tries=0
    until grep -q 'Enter value of x' "$dir/killed.out" || [ $tries -ge 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    pkill -TERM -P "$menu"
    sleep 0.2
    printf 'q\n' >&3
    exec 3>&-
    wait "$menu"
    check "the menu names the signal that ended a program" has "$dir/killed.out" \
        "(signum was ended by signal 15, Terminated)"
fi

# A broken install names the file it tried, with the reason: a copy of the native launcher in
# an install's layout (the Windows zip has its programs beside the launcher).
if [ "$(head -c 4 "$launcher")" = "$(printf '\177ELF')" ]; then
    prefix=$(cd "$dir" && pwd -P)/prefix
    mkdir -p "$prefix/bin" "$prefix/libexec/console-course"
    cp "$launcher" "$prefix/bin/"
    cp "$bin/signum" "$prefix/libexec/console-course/"
    run installed '-2\n' "$prefix/bin/console-course" signum
    check "an installed launcher runs its programs" has "$dir/installed.out" "Y=-1"
    chmod a-x "$prefix/libexec/console-course/signum"
    run broken '' "$prefix/bin/console-course" signum
    check "a program that cannot be run: status 126" is "$(cat "$dir/broken.status")" 126
    check "a program that cannot be run is named, with the reason" is "$(cat "$dir/broken.err")" \
        "console-course: cannot run $prefix/libexec/console-course/signum: Permission denied"
    run missing '' "$prefix/bin/console-course" fibonacci
    check "a missing program: status 127" is "$(cat "$dir/missing.status")" 127
    check "a missing program is named, with the reason" is "$(cat "$dir/missing.err")" \
        "console-course: cannot run $prefix/libexec/console-course/fibonacci: No such file or directory"
    run menu_broken 'signum\n' "$prefix/bin/console-course"
    check "the menu names the program it could not start" has "$dir/menu_broken.out" \
        "($prefix/libexec/console-course/signum could not be started: Permission denied)"
fi

# The launcher's own output, when it cannot be written, ends it as it ends a program: the write
# error on the standard error, status 2; a program run from the menu reports its own first.
full="console-course: write error: No space left on device"
printf '%s\n' "$full" >"$dir/full.expected"
printf 'console-course: write error: Bad file descriptor\n' >"$dir/closed.expected"
unwritten() { # unwritten WHAT EXPECTED INPUT ARGUMENT...: with the output on /dev/full
    unwritten_what=$1 unwritten_expected=$2 unwritten_input=$3
    shift 3
    printf '%b' "$unwritten_input" | "$launcher" "$@" >/dev/full 2>"$dir/unwritten.err"
    echo $? >"$dir/unwritten.status"
    check "$unwritten_what on a full disk is status 2" is "$(cat "$dir/unwritten.status")" 2
    check "$unwritten_what on a full disk reports the write error" \
        same "$dir/$unwritten_expected" "$dir/unwritten.err"
}
unwritten "--list" full.expected '' --list
unwritten "--version" full.expected '' --version
unwritten "the menu" full.expected 'q\n'
# Under wine a program cannot see that its answer waits in a pipe, and its prompt fails before
# it reads 10, which the menu then takes as the next choice: the reports in between are those
# programs' own.
printf 'fibonacci\n10\n' | "$launcher" >/dev/full 2>"$dir/unwritten.err"
check "a program from the menu on a full disk is status 2" is "$?" 2
check "a program from the menu on a full disk reports its write error first" \
    is "$(head -n 1 "$dir/unwritten.err")" "fibonacci: write error: No space left on device"
check "then the menu reports its own" is "$(tail -n 1 "$dir/unwritten.err")" "$full"
"$launcher" --help >&- 2>"$dir/closed.err"
check "--help with no standard output is status 2" is "$?" 2
check "--help with no standard output reports the write error" same "$dir/closed.expected" "$dir/closed.err"

checks_done
