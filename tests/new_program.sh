#!/bin/sh
# new_program.sh SOURCE WORK CMAKE CTEST VERSION: adds a program to a copy of the source tree SOURCE in
# WORK as doc/maintainers.md's "Adding a program" says (its folder, its line in the list, its
# entries in the README's and console-course(1)'s lists, and nothing else), then configures and
# builds the copy as the release preset does and runs its launcher, transcript and manual tests,
# which must all pass with the new program among them. A copy without the new program's
# transcript table must not configure.
set -u
src=$1 work=$2 cmake=$3 ctest=$4 version=$5
case $work in
*/new-program-test) ;;
*) echo "new_program.sh: $work is not a folder of this test's own"; exit 2 ;;
esac
rm -rf "$work"
copy=$work/src
. "$src/tests/checks.sh"
copy_tree "$src" "$copy"
. "$src/programs/list.sh"
last=$(console_programs "$src" | tail -n 1)

# The program: its folder.
mkdir "$copy/programs/digit-sum"
cat >"$copy/programs/digit-sum/main.cpp" <<'EOF'
// digit-sum: adds the decimal digits of a whole number.
#include <console>

using namespace console;

int main()
{
    Integer n, sum = 0;

    print("Enter a number\n");
    read("%d", n);
    while (n > 0) {
        sum = sum + n % 10;
        n = n / 10;
    }
    print("Sum of digits=%d\n", sum);
}
EOF
cat >"$copy/programs/digit-sum/cases.txt" <<'EOF'
# digit-sum: the digits of a number added.

=== three digits
@example
<<< stdin
123
>>> stdout
Enter a number
Sum of digits=6
>>> status 0

=== not a number
<<< stdin
x
>>> stdout
Enter a number
>>> stderr
digit-sum: not a number: x
>>> status 2
EOF
cat >"$copy/programs/digit-sum/digit-sum.1" <<'EOF'
.Dd January 4, 2027
.Dt DIGIT-SUM 1
.Os console-course 1.0
.Sh NAME
.Nm digit-sum
.Nd adds the decimal digits of a whole number
.Sh SYNOPSIS
.Nm console-course
.Cm digit-sum
.Sh DESCRIPTION
.Nm
asks
.Dq Enter a number
and prints the sum of its decimal digits as
.Dq Sum of digits= Ns Ar n .
.Sh EXIT STATUS
.Bl -tag -width Ds
.It 0
The dialogue ran to its end.
.It 2
.Dq digit-sum: not a number: Ar text .
.El
.Sh EXAMPLES
.Bd -literal
\(br $ \fBconsole-course digit-sum\fR
\(br Enter a number
\(br \fB123\fR
\(br Sum of digits=6
\(br $
.Ed
.Sh SEE ALSO
.Xr console-course 1
EOF

sed -i "s/^\.Os console-course 1\.0\$/.Os console-course $version/" "$copy/programs/digit-sum/digit-sum.1"

# Its line in the list, last in the last group.
printf '    digit-sum\n' >>"$copy/programs/list.txt"

# Its entry in the README's list, after the last program's.
awk -v last="- **$last**: " '
    done != 1 && after && !/^  / { print "- **digit-sum**: adds the decimal digits of a whole number."; done = 1 }
    { print }
    index($0, last) == 1 { after = 1 }' "$src/README.md" >"$copy/README.md"

# Its item in console-course(1)'s PROGRAMS, after the last program's, and its line in SEE ALSO
# in alphabetical order.
awk -v last=".It Xr $last 1" '
    done != 1 && after && /^\./ { print ".It Xr digit-sum 1"; print "adds the decimal digits of a whole number"; done = 1 }
    $0 == last { after = 1 }
    /^\.Sh / { section = $0 }
    section == ".Sh SEE ALSO" && !seen && /^\.Xr / && $2 > "digit-sum" { print ".Xr digit-sum 1 ,"; seen = 1 }
    { print }' "$src/launcher/console-course.1" >"$copy/launcher/console-course.1"

check "the copy has its files made and edited, and nothing else" is \
    "$(diff -rq --exclude=.git --exclude=build "$src" "$copy" 2>/dev/null |
        sed "s|$copy/||g; s|$src/||g; s|$src: |: |" | sort | tr '\n' ' ')" \
    "Files README.md and README.md differ Files launcher/console-course.1 and launcher/console-course.1 differ Files programs/list.txt and programs/list.txt differ Only in programs: digit-sum "

build=$copy/build/release
"$cmake" -S "$copy" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCONSOLE_REQUIRE_TESTS=ON >"$work/configure.log" 2>&1
check "the copy with digit-sum configures" is "$?" 0
"$cmake" --build "$build" >"$work/build.log" 2>&1
status=$?
check "the copy with digit-sum builds" is "$status" 0
[ "$status" -eq 0 ] || tail -n 30 "$work/build.log"
"$ctest" --test-dir "$build" -j "$(nproc 2>/dev/null || echo 2)" --output-on-failure \
    -R '^(launcher|transcript|manual)' >"$work/ctest.log" 2>&1
status=$?
check "its launcher, transcript and manual tests pass" is "$status" 0
[ "$status" -eq 0 ] || grep -A 30 -e 'FAILED' -e 'Failed' "$work/ctest.log" | head -n 60
check "digit-sum's transcript ran" has "$work/ctest.log" "transcript.digit-sum"
check "digit-sum's page was checked" has "$work/ctest.log" "manual.digit-sum.quotes"

# A program's table is not optional.
rm "$copy/programs/digit-sum/cases.txt"
"$cmake" -S "$copy" -B "$work/no-table" -G Ninja >"$work/no-table.log" 2>&1
check "without its table, the copy does not configure" [ "$?" -ne 0 ]
check "and the configuration says why" has "$work/no-table.log" "programs/digit-sum/cases.txt is missing"

if checks_done; then rm -rf "$work"; else exit 1; fi
