#!/bin/sh
# run_test.sh SOURCE WORK BIN: copies the source tree SOURCE (the files git knows of and the
# new ones it does not ignore) into WORK, configures the copy's build/run with GoogleTest out
# of reach, as on a machine that lacks it, and checks that the configuration passes without
# the tests, that ./run NAME builds and runs the program as the build BIN of SOURCE has it, and
# that ./run alone starts the menu.
set -u
src=$1 work=$2 bin=$3
case $work in
*/run-test) ;;
*) echo "run_test.sh: $work is not a folder of this test's own"; exit 2 ;;
esac
rm -rf "$work"
copy=$work/src
. "$src/tests/checks.sh"
copy_tree "$src" "$copy"

cmake -S "$copy" -B "$copy/build/run" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCONSOLE_GOOGLETEST_SOURCE="$work/no-googletest" \
    >"$work/configure.log" 2>&1
status=$?
check "the copy configures without GoogleTest" [ "$status" -eq 0 ]
check "the configuration says the tests are left out" has "$work/configure.log" \
    "GoogleTest not found: building the programs without the tests"

printf '10\n' | "$copy/run" fibonacci >"$work/run.out" 2>"$work/run.err"
status=$?
check "./run fibonacci ends with the program's status 0" [ "$status" -eq 0 ]
printf '10\n' | "$bin/fibonacci" >"$work/expected.out" 2>&1
check "./run fibonacci prints what fibonacci prints" cmp -s "$work/expected.out" "$work/run.out"
check "./run shows the build on standard error" has "$work/run.err" "fibonacci"

# Once built, ./run is quiet: nothing of the build when there is nothing to rebuild. A program
# is named in any case, or by its number in the menu.
. "$src/programs/list.sh"
console_programs "$src" >"$work/names"
fibonacci=$(grep -n -x fibonacci "$work/names" | cut -d: -f1)
none=$(($(wc -l <"$work/names") + 1))
for choice in fibonacci Fibonacci "$fibonacci"; do
    printf '10\n' | "$copy/run" "$choice" >"$work/again.out" 2>"$work/again.err"
    check "./run $choice again prints what fibonacci prints" cmp -s "$work/expected.out" "$work/again.out"
    check "./run $choice again shows nothing of the build" cmp -s /dev/null "$work/again.err"
done
"$copy/run" "$none" </dev/null >/dev/null 2>"$work/refused.err"
check "./run $none, one past the last, is refused, status 2" [ "$?" -eq 2 ]
check "./run $none says why" has "$work/refused.err" "there is no program named $none"

printf 'q\n' | "$copy/run" >"$work/menu.out" 2>"$work/menu.err"
status=$?
check "./run alone starts the menu, and q ends it" [ "$status" -eq 0 ]
check "./run alone shows the menu" has "$work/menu.out" "Which program?"
"$copy/run" --help >"$work/help.out" 2>&1
check "./run --help tells how to start a program" has "$work/help.out" "./run NAME"

if checks_done; then rm -rf "$work"; else exit 1; fi
