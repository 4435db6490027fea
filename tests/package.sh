#!/bin/sh
# package.sh CPACK BUILD OUT VERSION SOURCE NAME...: builds the Debian package of the build tree
# BUILD into OUT, inside it, lists its contents, and checks its name, version and dependencies,
# that it holds exactly console-course in /usr/bin, the programs NAME... in
# /usr/libexec/console-course, the compressed manual pages of all of them, and the copyright
# file and the changelog in /usr/share/doc/console-course; that these are the programs the
# build made, stripped and linked dynamically, the pages of the source tree SOURCE, and a
# copyright file that holds its LICENSE. tests/package_lintian.sh then gives lintian's verdict.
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
check "the package's file name" is "$(basename "$deb")" "console-course_${version}_$arch.deb"
check "the package's name" is "$(field Package)" console-course
check "the package's version" is "$(field Version)" "$version"
needs_libc() { field Depends | grep -q 'libc6'; }
check "the package depends on the C library" needs_libc

expected=$(mktemp) packed=$(mktemp) stripped=$(mktemp)
trap 'rm -f "$expected" "$packed" "$stripped"' EXIT
{
    echo "-rwxr-xr-x ./usr/bin/console-course"
    echo "-rw-r--r-- ./usr/share/man/man1/console-course.1.gz"
    echo "-rw-r--r-- ./usr/share/doc/console-course/copyright"
    echo "-rw-r--r-- ./usr/share/doc/console-course/changelog.gz"
    echo "-rw-r--r-- ./usr/share/lintian/overrides/console-course"
    for name in "$@"; do
        echo "-rwxr-xr-x ./usr/libexec/console-course/$name"
        echo "-rw-r--r-- ./usr/share/man/man1/$name.1.gz"
    done
} | LC_ALL=C sort >"$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | LC_ALL=C sort >"$packed"
same_files() {
    cmp -s "$expected" "$packed" || { diff "$expected" "$packed" | sed 's/^/  /'; false; }
}
check "the package holds console-course, the programs, the pages, the copyright file and the \
changelog (< expected, > packed)" same_files

# A packed program is the one built, as strip leaves it (cpack strips with the build's strip,
# CMAKE_STRIP, in its default way), and is linked dynamically: a tree configured with
# CONSOLE_STATIC_PROGRAMS=ON, as ./run's is, makes no proper package.
stripped_build() { # stripped_build PACKED BUILT
    strip -o "$stripped" "$2" && cmp -s "$1" "$stripped" &&
        ! LC_ALL=C readelf -S "$1" | grep -q '\.symtab'
}
dynamic() {
    LC_ALL=C readelf -d "$1" 2>/dev/null | grep -q NEEDED ||
        { echo "  linked statically: configure with -DCONSOLE_STATIC_PROGRAMS=OFF"; false; }
}
# A packed page is its source, compressed with no time stamp in its header.
same_page() { # same_page PACKED SOURCE
    gzip -dc "$1" | cmp -s - "$2" && [ "$(od -An -tu1 -j4 -N4 "$1" | tr -d ' \n')" = 0000 ]
}
root=$dir/root
usr=$root/usr
dpkg-deb -x "$deb" "$root"
check "the package's console-course is the one built, stripped" \
    stripped_build "$usr/bin/console-course" "$build/bin/console-course"
check "the package's console-course is linked dynamically" dynamic "$usr/bin/console-course"
check "the package's console-course(1) is its source" \
    same_page "$usr/share/man/man1/console-course.1.gz" "$src/launcher/console-course.1"
for name in "$@"; do
    check "the package's $name is the one built, stripped" \
        stripped_build "$usr/libexec/console-course/$name" "$build/bin/$name"
    check "the package's $name is linked dynamically" dynamic "$usr/libexec/console-course/$name"
    check "the package's $name(1) is its source" \
        same_page "$usr/share/man/man1/$name.1.gz" "$src/programs/$name/$name.1"
done

# The copyright file in Debian's machine-readable format, its licence LICENSE line for line.
doc=$usr/share/doc/console-course
machine_readable() {
    head -n 1 "$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
}
holds_licence() { # the lines after the last "License:" line, unindented
    awk '/^License: / { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
        "$doc/copyright" | sed 's/^ //; s/^\.$//' | cmp -s - "$src/LICENSE"
}
first_entry() {
    gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^console-course ($version) "
}
check "the copyright file is machine-readable" machine_readable
check "the copyright file's licence is LICENSE" holds_licence
check "the changelog's first entry is this version" first_entry

checks_done
