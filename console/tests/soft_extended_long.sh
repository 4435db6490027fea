#!/usr/bin/env bash
# The long differential run of the software extended type against this machine's x87 hardware:
# OPERATIONS random operations in all (default one billion), shared among JOBS processes (default
# one per core), each with a seed of its own.
#
#   console/tests/soft_extended_long.sh [OPERATIONS [JOBS]]
#
# Builds soft-extended-diff in build/soft-long (or $BUILD_DIR) first. SEED (default 1) picks
# another set of seeds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/soft-long}
operations=${1:-1000000000}
jobs=${2:-$(nproc)}
seed=${SEED:-1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target soft-extended-diff >/dev/null

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
each=$(( (operations + jobs - 1) / jobs ))
start=$(date +%s)
pids=()
for k in $(seq 1 "$jobs"); do
    "$build/tools/soft-extended-diff" --gtest_brief=1 "$each" "$(( 1000003 * k + seed ))" >"$logs/$k" 2>&1 &
    pids+=($!)
done
failed=0
for k in $(seq 1 "$jobs"); do
    if ! wait "${pids[$((k - 1))]}"; then
        failed=$(( failed + 1 ))
        grep -A2 '^mismatch' "$logs/$k" | head -30 || cat "$logs/$k"
    fi
done
elapsed=$(( $(date +%s) - start ))
echo "$jobs processes, $(( each * jobs )) operations, ${elapsed} s"
if [ "$failed" -ne 0 ]; then
    echo "soft_extended: $failed of $jobs processes found operations that differ"
    exit 1
fi
echo "soft_extended: every operation agrees"
