# shellcheck shell=sh
# Sourced by the shell scripts, with the top of the source tree as the argument of the call:
# console_programs TOP prints the names in TOP/programs/list.txt, one a line, in the list's
# order (its indented lines; the group headings and the comments are skipped).
console_programs() {
    sed -n 's/^ \{1,\}\([a-z0-9-]\{1,\}\)$/\1/p' "$1/programs/list.txt"
}
