#!/bin/sh
# manual-text.sh MANDOC COL PAGE OUT: the manual page PAGE as plain ASCII text with Windows line
# ends, into OUT. ASCII, since a Windows console shows the texts in its own code page: mandoc
# writes straight quotes and dashes for the typographic ones, and col takes out the
# overstriking that marks bold and underlined text.
set -eu
mandoc=$1 col=$2 page=$3 out=$4
"$mandoc" -Tascii "$page" | "$col" -bx | sed 's/$/\r/' >"$out.tmp"
mv "$out.tmp" "$out"
