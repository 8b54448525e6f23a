#!/usr/bin/env bash
# Peak memory of `setarmour-cli generate IN -o OUT` on the shaped suits,
# measured with /usr/bin/time -v, against the goal: the input plus the
# largest item definition of the output, times 1.5. Also the 8x saved
# script of the speed benchmarks, and items rows of one long value. $1 is
# the benchmark build folder; SIZES the sizes in MiB (default "50 200"),
# BIG_MB the size of the long values (default 200), CLI another
# setarmour-cli to measure.
set -euo pipefail

build_dir=${1:-build-bench}
sizes=${SIZES:-50 200}
bench="$build_dir/bench/setarmour_bench"
cli=${CLI:-"$build_dir/cli/setarmour-cli"}
work=$(mktemp -d "${TMPDIR:-/tmp}/setarmour-mem.XXXXXX")
trap 'rm -rf "$work"' EXIT

measure() {  # name input_bytes largest_item_bytes
  /usr/bin/time -v -o "$work/time.txt" "$cli" generate "$work/suit.scp" -o "$work/out.scp"
  local peak_kb elapsed
  peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
  awk -v name="$1" -v in_b="$2" -v item_b="$3" -v peak_kb="$peak_kb" -v t="$elapsed" 'BEGIN {
    goal = 1.5 * (in_b + item_b)
    printf "%-16s input %7.1f MiB  largest item %7.1f MiB  peak %7.1f MiB = %.2f x (input + item)  %s  (%s)\n",
      name, in_b / 1048576, item_b / 1048576, peak_kb / 1024, peak_kb * 1024 / (in_b + item_b),
      peak_kb * 1024 <= goal ? "within 1.5x" : "OVER 1.5x", t
  }'
}

for shape in memo1 memo3+4 items-line; do
  for mb in $sizes; do
    line=$("$bench" --write-input="$work/suit.scp" --shape="$shape" --mb="$mb")
    input_bytes=${line#input_bytes=}; input_bytes=${input_bytes%% *}
    item_bytes=${line##*largest_item_bytes=}
    measure "$shape/$mb" "$input_bytes" "$item_bytes"
  done
done

"$bench" --write-input="$work/suit.scp" --scale=8
measure "8x suit" "$(stat -c %s "$work/suit.scp")" 0

# Items rows of one long value, against the goal of 1.5 x the input plus
# 16 MiB: a long value is written as often as the script needs it, never
# copied that often. BIG_MB (default 200) sizes them; the Name is half that.
big_mb=${BIG_MB:-200}
measure_long() {  # name
  /usr/bin/time -v -o "$work/time.txt" "$cli" generate "$work/suit.scp" -o "$work/out.scp"
  local peak_kb in_b out_b
  peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  in_b=$(stat -c %s "$work/suit.scp")
  out_b=$(stat -c %s "$work/out.scp")
  awk -v name="$1" -v in_b="$in_b" -v out_b="$out_b" -v peak_kb="$peak_kb" 'BEGIN {
    goal = 1.5 * in_b + 16 * 1048576
    printf "%-22s input %7.1f MiB  output %7.1f MiB  peak %7.1f MiB  goal %7.1f MiB  %s\n",
      name, in_b / 1048576, out_b / 1048576, peak_kb / 1024, goal / 1048576,
      peak_kb * 1024 <= goal ? "within" : "OVER"
  }'
}
long_row() {  # before bytes char after: an items block of one row
  { printf '[EOF]\r\n[#Items]\r\n%s' "$1"
    head -c "$2" /dev/zero | tr '\0' "$3"
    printf '%s\r\n[#Items End]\r\n' "$4"; } > "$work/suit.scp"
}
long_row ' helm' $((big_mb * 1048576)) ',' ''
measure_long "helm and commas/$big_mb"
long_row ' helm, 140a, t_armor, ' $((big_mb * 1048576 / 2)) 'N' ', 6,'
measure_long "long Name/$((big_mb / 2))"
long_row ' helm,,,,,,,,,,,' $((big_mb * 1048576)) 'x' ''
measure_long "helm,,, and x/$big_mb"
