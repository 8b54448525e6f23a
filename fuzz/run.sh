#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for SECONDS seconds: most of the time on inputs of a few KB, the rest
# on inputs up to 1 MB, so that slow growth on big files shows as a timeout.
# A crash, timeout or property failure is copied into fuzz/regressions/ and
# fails the run.
#   bash fuzz/run.sh SECONDS
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SETARMOUR_FUZZ_BUILD:-$root/build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DSETARMOUR_FUZZ=ON -DSETARMOUR_BUILD_UI=OFF -DSETARMOUR_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_open fuzz_toolkit fuzz_tiledata fuzz_hues fuzz_art fuzz_gumps

# Big seeds for the second session of each target, made here rather than
# checked in: a saved script with a 250,000-comma items line, a settings
# line of 50,000 equals signs and 8,000-line memos; and toolkit texts of
# 400,000 bytes, mostly separators.
big_seeds=$build/fuzz-big-seeds
mkdir -p "$big_seeds"/{open,toolkit,tiledata,hues,art,gumps}
# repeat TEXT COUNT: TEXT written COUNT times.
repeat() { awk -v t="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%s", t }'; }
{
  printf '[#Settings]\r\nEdit1=Big Suit\r\nCheckbox1=TRUE\r\nEdit3='
  repeat '=' 50000
  printf '\r\n[#Settings End]\r\n[#Items]\r\n helm'
  repeat ',' 250000
  printf '\r\n token, eed, t_normal, Set Token, 0, 1,\r\n[#Items End]\r\n'
  for m in 1 3 5; do
    printf '[#Memo%s]\r\n' "$m"
    repeat 'src.sysmessage Equipped\r\n' 8000
    printf '[#Memo%s End]\r\n' "$m"
  done
} >"$big_seeds/open/big_suit"
for sep in ',' ' ' '='; do
  # separator, second character, flags, field number, start, limit, two
  # reader markers, no key; then the text.
  { printf '%s;\002\377\377\377\377\377\001\000' "$sep"
    repeat "$sep" 200000; repeat "a$sep$sep" 66000
  } >"$big_seeds/toolkit/separators_$(printf '%02x' "'$sep")"
done

big_seconds=$(( seconds / 5 ))
small_seconds=$(( seconds - big_seconds ))
failed=0

# run TARGET SECONDS MAX_LEN EXTRA_OPTIONS...: one libFuzzer session on the
# target's growing corpus in the build folder, seeded from the checked-in
# seeds (and for opening, the golden scripts).
run() {
  local target=$1 time=$2 max_len=$3
  shift 3
  local corpus=$build/fuzz-corpus/$target
  local artifacts=$build/fuzz-artifacts/$target
  local log=$build/fuzz-logs/$target-$max_len.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local seeds=("$root/fuzz/corpus/$target")
  if [[ $target == open ]]; then
    seeds+=("$root/testdata" "$root/examples")
  fi
  if [[ $max_len -gt 4096 ]]; then seeds+=("$big_seeds/$target"); fi
  [[ $time -gt 0 ]] || return 0
  echo "fuzzing $target for ${time}s, inputs up to $max_len bytes"
  local status=0
  "$build/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" \
    -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$@" >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$log"
    echo "fuzz_$target failed (status $status); log: $log"
    failed=1
  fi
}

for target in open toolkit tiledata hues art gumps; do
  dict=()
  if [[ $target == open ]]; then dict=(-dict="$root/fuzz/open.dict"); fi
  run "$target" "$small_seconds" 4096 "${dict[@]}"
  run "$target" "$big_seconds" 1048576 -len_control=0 "${dict[@]}"

  for artifact in "$build/fuzz-artifacts/$target"/*; do
    [[ -f $artifact ]] || continue
    case $(basename "$artifact") in
      crash-*|timeout-*|oom-*|leak-*)
        mkdir -p "$root/fuzz/regressions/$target"
        cp "$artifact" "$root/fuzz/regressions/$target/"
        echo "copied $(basename "$artifact") to fuzz/regressions/$target/:" \
             "minimise it with -minimize_crash=1, fix the fault, keep it as a fixture"
        mv "$artifact" "$artifact.copied"
        failed=1
        ;;
    esac
  done
done

exit "$failed"
