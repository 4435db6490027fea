#!/bin/sh
# package_lintian.sh DIR: lintian's verdict on the Debian package that tests/package.sh made in
# DIR: no error and no warning (its notes for information are shown, and pass). Skipped where
# lintian is not installed.
set -u
dir=$1

if ! command -v lintian >/dev/null 2>&1; then
    echo "skipped: lintian is not installed (the Debian package lintian has it)"
    exit 77
fi
set -- "$dir"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "package_lintian.sh: no single package in $dir (tests/package.sh makes it)"
    exit 1
fi
echo "lintian $(basename "$1"):"
lintian --display-info --fail-on error,warning "$1" >"$dir/lintian.out" 2>&1
status=$?
cat "$dir/lintian.out"
[ "$status" -eq 0 ] || exit 1
# The pages of programs outside PATH are overridden, with the reason (packaging/debian).
if grep -q 'spare-manual-page' "$dir/lintian.out"; then
    echo "lintian says spare-manual-page: the package's overrides are missing"
    exit 1
fi
