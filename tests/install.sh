#!/bin/sh
# install.sh CMAKE BUILD PREFIX NAME...: installs the build tree BUILD into PREFIX, which lies
# inside it, and checks that exactly console-course is in PREFIX/bin, the programs NAME... in
# PREFIX/libexec/console-course and the manual pages of all of them in PREFIX/share/man/man1;
# that the installed console-course finds and runs the installed programs; and that these
# ignore any arguments given to them.
set -u
cmake=$1 build=$2 prefix=$3
shift 3

case $prefix in
"$build"/*) ;;
*) echo "install.sh: $prefix is not inside the build tree $build"; exit 2 ;;
esac
rm -rf "$prefix"
# DESTDIR would send the files elsewhere.
if ! env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"
    echo "install.sh: cmake --install failed"
    exit 1
fi

. "$(dirname "$0")/checks.sh"

expected=$(mktemp) installed=$(mktemp) out1=$(mktemp) out2=$(mktemp)
trap 'rm -f "$expected" "$installed" "$out1" "$out2"' EXIT
{
    echo "bin/console-course"
    echo "share/man/man1/console-course.1"
    for name in "$@"; do
        echo "libexec/console-course/$name"
        echo "share/man/man1/$name.1"
    done
} | LC_ALL=C sort >"$expected"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$installed"
same_files() {
    cmp -s "$expected" "$installed" || { diff "$expected" "$installed" | sed 's/^/  /'; false; }
}
check "the installed files are console-course, the programs and the pages (< expected, > installed)" same_files

# The same answers, with and without arguments: out and err, then the exit status.
session() { # session FILE PROGRAM [ARGUMENT...]
    file=$1
    shift
    printf '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n' | "$@" >"$file" 2>&1
    echo "exit status $?" >>"$file"
}
launcher=$prefix/bin/console-course
listed() { [ "$("$launcher" --list | tr '\n' ' ')" = "$* " ]; }
check "the installed console-course lists the programs" listed "$@"
for name in "$@"; do
    program=$prefix/libexec/console-course/$name
    check "$name is installed as a program" test -x "$program"
    session "$out1" "$program"
    session "$out2" "$program" --help --version -v 1 2
    check "$name ignores its arguments" cmp -s "$out1" "$out2"
    session "$out2" "$launcher" "$name"
    check "the installed console-course runs the installed $name" cmp -s "$out1" "$out2"
done

checks_done
