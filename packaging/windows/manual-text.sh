#!/bin/sh
# manual-text.sh MANDOC COL PAGE OUT: the manual page PAGE as the Windows zip has it, into OUT:
# told for Windows (manual.sed beside this script), as plain ASCII text with Windows line ends.
# ASCII, since a Windows console shows the texts in its own code page: mandoc writes straight
# quotes and dashes for the typographic ones, and col takes out the overstriking that would
# mark bold and underlined text.
set -eu
mandoc=$1 col=$2 page=$3 out=$4
sed -f "$(dirname "$0")/manual.sed" "$page" | "$mandoc" -Tascii -Ios=Windows | "$col" -bx |
    sed 's/$/\r/' >"$out.tmp"
mv "$out.tmp" "$out"
