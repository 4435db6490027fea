#!/bin/sh
# install_pages.sh PREFIX PAGE_CHECK NAME...: renders each installed manual page under PREFIX with
# man, on a UTF-8 terminal and on a plain ASCII one, and checks that groff has nothing to warn
# about, that the page has its sections, fits 80 columns and needs nothing but ASCII on a plain
# terminal, and that whatis lists it by the program's summary (what the menu of console-course
# shows; PAGE_CHECK name-line NAME says it); and that man finds the pages by name once
# PREFIX/bin is on PATH, as man-db looks for pages in ../share/man beside each folder on PATH.
set -u
prefix=$1 page_check=$2
shift 2

if ! command -v man >/dev/null 2>&1; then
    echo "skipped: man is not installed (the Debian package man-db has it)"
    exit 77
fi

. "$(dirname "$0")/checks.sh"

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# render PAGE LOCALE: the page as man shows it on a terminal 80 columns wide, into $out,
# with what man and groff say on standard error into $err.
render() {
    LC_ALL=$2 MANWIDTH=80 MANPAGER=cat man --warnings=w -l "$1" >"$out" 2>"$err"
}
quiet() { [ ! -s "$err" ] || { sed 's/^/  /' "$err"; false; }; }
has_sections() {
    for section in "$@"; do
        grep -q "^$section\$" "$out" || { echo "  no section $section"; return 1; }
    done
}
fits() { awk 'length($0) > 80 { print "  " length($0) " columns: " $0; bad = 1 } END { exit bad }' "$out"; }
ascii() { ! LC_ALL=C grep -n '[^ -~]' "$out" | sed 's/^/  /' | grep .; }

# page PATH WHAT SECTION...: the checks of one page.
page() {
    page_path=$1 page_what=$2
    shift 2
    for locale in C.UTF-8 C; do
        render "$page_path" "$locale"
        status=$?
        check "$page_what renders ($locale)" [ "$status" -eq 0 ]
        check "$page_what renders without warnings ($locale)" quiet
        check "$page_what has its sections ($locale)" has_sections "$@"
    done
    # The last rendering is the plain terminal's.
    check "$page_what fits 80 columns" fits
    check "$page_what is plain ASCII on a plain terminal" ascii
}

for name in "$@"; do
    path=$prefix/share/man/man1/$name.1
    page "$path" "$name(1)" NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"
    # Its SYNOPSIS is a command that works once installed: console-course NAME.
    synopsis=$(sed -n '/^SYNOPSIS$/{n;p;q;}' "$out" | sed 's/^ *//')
    runs() {
        command_name=${synopsis%% *} program_name=${synopsis#* }
        if [ -x "$prefix/bin/$command_name" ] &&
            "$prefix/bin/$command_name" --list | grep -qx "$program_name"; then
            return 0
        fi
        echo "  SYNOPSIS: $synopsis"
        return 1
    }
    check "$name(1)'s SYNOPSIS, $synopsis, is an installed command" runs
    if command -v lexgrog >/dev/null 2>&1; then
        line=$("$page_check" name-line "$name")
        shown=$(LC_ALL=C.UTF-8 lexgrog "$path" | sed -e 's|^[^:]*: "||' -e 's|"$||')
        same_name() { [ "$shown" = "$line" ] || { echo "  whatis: $shown"; echo "  summary: $line"; false; }; }
        check "whatis lists $name(1) by the program's summary" same_name
    fi
done
page "$prefix/share/man/man1/console-course.1" "console-course(1)" \
    NAME SYNOPSIS DESCRIPTION PROGRAMS "BAD INPUT" "ARITHMETIC FAULTS" FILES "EXIT STATUS" \
    EXAMPLES "SEE ALSO"
# The overview lists every program.
for name in "$@"; do
    listed() { grep -q "^ *$name(1)\$" "$out"; }
    check "console-course(1) lists $name" listed
done

# With the prefix's bin on PATH and no MANPATH, man finds the pages there.
found() { # found NAME PAGE
    where=$(env -u MANPATH PATH="$prefix/bin:$PATH" man -w "$1" 2>/dev/null)
    [ "$where" = "$2" ] || { echo "  man -w $1: \"$where\""; false; }
}
check "man finds console-course(1) with PREFIX/bin on PATH" \
    found console-course "$prefix/share/man/man1/console-course.1"
check "man finds rpn-eval(1) with PREFIX/bin on PATH" found rpn-eval "$prefix/share/man/man1/rpn-eval.1"

checks_done
