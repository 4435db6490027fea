#!/bin/sh
# package.sh CMAKE CPACK BUILD OUT VERSION OBJDUMP NAME...: makes the zip of the Windows build
# tree BUILD into OUT, inside it, unpacks it, and checks that it holds exactly NAME.exe for
# each of NAME..., README.txt, LICENSE.txt and the manuals, its texts with Windows line ends,
# the manuals told for Windows, and that the programs import no DLL beyond KERNEL32.dll and
# msvcrt.dll, which every Windows has.
set -u
cmake=$1 cpack=$2 build=$3 dir=$4 version=$5 objdump=$6
shift 6

case $dir in
"$build"/*) ;;
*) echo "package.sh: $dir is not inside the build tree $build"; exit 2 ;;
esac
rm -rf "$dir"
mkdir -p "$dir"
if ! env -u DESTDIR "$cpack" -G ZIP --config "$build/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1; then
    cat "$dir/cpack.log"
    echo "package.sh: cpack failed"
    exit 1
fi

. "$(dirname "$0")/../checks.sh"

top=console-course-$version-win64
zip=$dir/$top.zip
check "cpack made $top.zip and nothing else" \
    [ "$(find "$dir" -maxdepth 1 -name '*.zip')" = "$zip" ]
[ -f "$zip" ] || { checks_done; exit 1; }
mkdir "$dir/unpacked"
(cd "$dir/unpacked" && "$cmake" -E tar xf "$zip")

echo "$top.zip:"
(cd "$dir/unpacked" && find . -type f | sort | sed 's/^\.\//  /')

expected=$(
    for name in "$@"; do echo "$top/$name.exe"; done
    echo "$top/README.txt"
    echo "$top/LICENSE.txt"
    for name in "$@"; do [ "$name" = console-course ] || echo "$top/manual/$name.txt"; done
    echo "$top/manual/console-course.txt"
)
actual=$(cd "$dir/unpacked" && find . -type f | sed 's/^\.\///')
check "the zip holds the programs, README.txt, LICENSE.txt and the manuals, and nothing else" \
    [ "$(echo "$expected" | sort)" = "$(echo "$actual" | sort)" ]

# Every line of a text ends in a carriage return and a line feed, and a manual is plain text
# with no overstruck characters or escape sequences left by the typesetting.
crlf() { ! grep -qv "$(printf '\r')\$" "$1"; }
plain() { ! grep -q "$(printf '[\b\033]')" "$1"; }
for text in "$dir/unpacked/$top/README.txt" "$dir/unpacked/$top/LICENSE.txt" \
    "$dir/unpacked/$top"/manual/*.txt; do
    [ -f "$text" ] || continue
    check "$(basename "$text") has Windows line ends" crlf "$text"
    check "$(basename "$text") is plain text" plain "$text"
done
check "README.txt names the version" grep -q "version $version" "$dir/unpacked/$top/README.txt"
check "signum's manual is its manual" grep -q "signum - prints the sign of a number" \
    "$dir/unpacked/$top/manual/signum.txt"
license_is_licence() {
    tr -d '\r' <"$dir/unpacked/$top/LICENSE.txt" | cmp -s - "$(dirname "$0")/../../LICENSE"
}
check "LICENSE.txt is the course's LICENSE" license_is_licence

# The manuals speak of Windows: no Unix terminal, shell or prompt, no bold, no Ctrl-D, no
# installed folders; console-course's tells of Ctrl-Z and a pipe from a file.
unix_words() { # unix_words TEXT: the lines of TEXT that speak of a Unix system
    tr -d '\r' <"$1" | grep -n -E 'in bold|Ctrl-D|\$|libexec|printf|the shell|terminal|Debian|[a-z]\(1\)'
}
windows_words() { ! unix_words "$1"; }
for text in "$dir/unpacked/$top"/manual/*.txt; do
    [ -f "$text" ] || continue
    check "$(basename "$text") speaks of Windows" windows_words "$text"
done
overview=$dir/unpacked/$top/manual/console-course.txt
check "console-course.txt tells of Ctrl-Z then Enter" \
    grep -q 'Ctrl-Z at the start of a line and then Enter' "$overview"
check "console-course.txt pipes with type" grep -q 'type answers.txt | fibonacci.exe' "$overview"

for name in "$@"; do
    exe=$dir/unpacked/$top/$name.exe
    [ -f "$exe" ] || continue
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u | tr '\n' ' ')
    check "$name.exe imports only KERNEL32.dll and msvcrt.dll (it imports: $dlls)" \
        [ "$dlls" = "kernel32.dll msvcrt.dll " ]
done

checks_done
