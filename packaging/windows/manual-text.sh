#!/bin/sh
# manual-text.sh PAGE OUT: the manual page PAGE as plain text, with Windows line ends, into OUT.
set -eu
page=$1 out=$2
groff -t -man -Tascii -P-cbou "$page" | sed 's/$/\r/' >"$out.tmp"
mv "$out.tmp" "$out"
