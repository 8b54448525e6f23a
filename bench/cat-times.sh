#!/usr/bin/env bash
# The time of `cat IN > OUT` on the saved script of each scale, best of 10
# runs with the file warm in the page cache: the baseline the benchmark
# figures in bench/README.md are divided by. $1 is the benchmark build folder.
set -euo pipefail

build_dir=${1:-build-bench}
bench="$build_dir/bench/setarmour_bench"
work=$(mktemp -d "${TMPDIR:-/tmp}/setarmour-cat.XXXXXX")
trap 'rm -rf "$work"' EXIT

for scale in 1 2 4 8; do
  "$bench" --write-input="$work/suit.scp" --scale="$scale"
  cat "$work/suit.scp" >/dev/null
  best=
  for _ in $(seq 10); do
    start=$(date +%s%N)
    cat "$work/suit.scp" >"$work/cat.scp"
    ns=$(( $(date +%s%N) - start ))
    if [[ -z "$best" || "$ns" -lt "$best" ]]; then best=$ns; fi
  done
  awk -v s="$scale" -v b="$(stat -c %s "$work/suit.scp")" -v ns="$best" \
    'BEGIN { printf "%dx  %.1f MiB  cat %.1f ms\n", s, b / 1048576, ns / 1e6 }'
done
