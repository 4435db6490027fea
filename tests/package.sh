#!/bin/sh
# package.sh CPACK BUILD OUT VERSION SOURCE NAME...: builds the Debian package of the build tree
# BUILD into OUT, inside it, lists its contents, and checks its name, version and dependencies,
# that it holds exactly console-course in /usr/bin, the programs NAME... in
# /usr/libexec/console-course and the manual pages of all of them, and that these are the
# programs the build made and the pages of the source tree SOURCE.
set -u
cpack=$1 build=$2 dir=$3 version=$4 src=$5
shift 5

case $dir in
"$build"/*) ;;
*) echo "package.sh: $dir is not inside the build tree $build"; exit 2 ;;
esac
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "skipped: dpkg-deb is not installed (the Debian package dpkg has it)"
    exit 77
fi
rm -rf "$dir"
mkdir -p "$dir"
if ! env -u DESTDIR "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1; then
    cat "$dir/cpack.log"
    echo "package.sh: cpack failed"
    exit 1
fi

. "$(dirname "$0")/checks.sh"

count=$(find "$dir" -maxdepth 1 -name '*.deb' | wc -l)
check "cpack made one package" [ "$count" -eq 1 ]
[ "$count" -eq 1 ] || { checks_done; exit 1; }
deb=$(find "$dir" -maxdepth 1 -name '*.deb')
arch=$(dpkg --print-architecture 2>/dev/null || echo unknown)

echo "$(basename "$deb"):"
dpkg-deb -c "$deb" | sed 's/^/  /'

field() { dpkg-deb -f "$deb" "$1"; }
is() { [ "$1" = "$2" ] || { echo "  \"$1\", not \"$2\""; false; }; }
check "the package's file name" is "$(basename "$deb")" "console-course_${version}_$arch.deb"
check "the package's name" is "$(field Package)" console-course
check "the package's version" is "$(field Version)" "$version"
needs_libc() { field Depends | grep -q 'libc6'; }
needs_nothing() { [ -z "$(field Depends)" ]; }
# Statically linked programs (the release build's) need no library installed beside them.
if LC_ALL=C readelf -d "$build/bin/$1" 2>/dev/null | grep -q NEEDED; then
    check "the package depends on the C library" needs_libc
else
    check "the package of static programs depends on nothing" needs_nothing
fi

expected=$(mktemp) packed=$(mktemp)
trap 'rm -f "$expected" "$packed"' EXIT
{
    echo "-rwxr-xr-x ./usr/bin/console-course"
    echo "-rw-r--r-- ./usr/share/man/man1/console-course.1"
    for name in "$@"; do
        echo "-rwxr-xr-x ./usr/libexec/console-course/$name"
        echo "-rw-r--r-- ./usr/share/man/man1/$name.1"
    done
} | LC_ALL=C sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | LC_ALL=C sort >"$packed"
same_files() {
    cmp -s "$expected" "$packed" || { diff "$expected" "$packed" | sed 's/^/  /'; false; }
}
check "the package holds console-course, the programs and the pages (< expected, > packed)" same_files

root=$dir/root
dpkg-deb -x "$deb" "$root"
check "the package's console-course is the one built" \
    cmp -s "$root/usr/bin/console-course" "$build/bin/console-course"
check "the package's console-course(1) is its source" \
    cmp -s "$root/usr/share/man/man1/console-course.1" "$src/launcher/console-course.1"
for name in "$@"; do
    check "the package's $name is the one built" \
        cmp -s "$root/usr/libexec/console-course/$name" "$build/bin/$name"
    check "the package's $name(1) is its source" \
        cmp -s "$root/usr/share/man/man1/$name.1" "$src/programs/$name/$name.1"
done

checks_done
