#!/usr/bin/env bash
# Peak memory of `setarmour-cli generate IN -o OUT` on the shaped suits,
# measured with /usr/bin/time -v, over a new OUT and over an OUT that
# already holds the same set (which generate reads first), against the
# goal: 1.5 times the input plus 16 MiB. Also the 8x saved script of the
# speed benchmarks, and items rows of one long value. $1 is the benchmark
# build folder; SIZES the sizes in MiB (default "50 200"), BIG_MB the size
# of the long values (default 200), CLI another setarmour-cli to measure.
set -euo pipefail

build_dir=${1:-build-bench}
sizes=${SIZES:-50 200}
bench="$build_dir/bench/setarmour_bench"
cli=${CLI:-"$build_dir/cli/setarmour-cli"}
work=$(mktemp -d "${TMPDIR:-/tmp}/setarmour-mem.XXXXXX")
trap 'rm -rf "$work"' EXIT

peak_mib() {  # the peak of one generate over whatever OUT is now
  /usr/bin/time -v -o "$work/time.txt" "$cli" generate "$work/suit.scp" -o "$work/out.scp"
  awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/time.txt"
}

measure() {  # name input_bytes
  rm -f "$work/out.scp"
  local new same
  new=$(peak_mib)
  same=$(peak_mib)
  awk -v name="$1" -v in_b="$2" -v new="$new" -v same="$same" 'BEGIN {
    goal = (1.5 * in_b + 16 * 1048576) / 1048576
    most = new > same ? new : same
    printf "%-16s input %7.1f MiB  peak %7.1f MiB new, %7.1f MiB over the same set = %.2f x input  goal %7.1f MiB  %s\n",
      name, in_b / 1048576, new, same, most * 1048576 / in_b, goal, most <= goal ? "within" : "OVER"
  }'
}

for shape in memo1 memo3+4 items-line long-name short-lines; do
  for mb in $sizes; do
    line=$("$bench" --write-input="$work/suit.scp" --shape="$shape" --mb="$mb")
    input_bytes=${line#input_bytes=}; input_bytes=${input_bytes%% *}
    measure "$shape/$mb" "$input_bytes"
  done
done

"$bench" --write-input="$work/suit.scp" --scale=8
measure "8x suit" "$(stat -c %s "$work/suit.scp")"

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
