#!/usr/bin/env bash
# Peak memory of `setarmour-cli generate` on the 8x saved script, measured
# with /usr/bin/time -v, against the input file's size; and the time of
# `cat` of the same bytes for comparison. $1 is the benchmark build folder.
set -euo pipefail

build_dir=${1:-build-bench}
scale=${SCALE:-8}
bench="$build_dir/bench/setarmour_bench"
cli="$build_dir/cli/setarmour-cli"
work=$(mktemp -d "${TMPDIR:-/tmp}/setarmour-mem.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bench" --write-input="$work/suit.scp" --scale="$scale"
input_bytes=$(stat -c %s "$work/suit.scp")

# Warm the page cache, then time cat and the program once each.
cat "$work/suit.scp" >/dev/null
start=$(date +%s%N)
cat "$work/suit.scp" >"$work/cat.scp"
cat_ns=$(( $(date +%s%N) - start ))

/usr/bin/time -v -o "$work/time.txt" \
  "$cli" generate "$work/suit.scp" -o "$work/out.scp"
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")

awk -v in_b="$input_bytes" -v peak_kb="$peak_kb" -v cat_ns="$cat_ns" \
    -v elapsed="$elapsed" -v scale="$scale" 'BEGIN {
  printf "setarmour-cli generate on the %dx suit (%.1f MiB):\n", scale, in_b / 1048576
  printf "  peak resident memory %.1f MiB = %.2f x the input (goal: below 6x)\n",
         peak_kb / 1024, peak_kb * 1024 / in_b
  printf "  wall time %s; cat of the same bytes %.1f ms\n", elapsed, cat_ns / 1e6
}'
