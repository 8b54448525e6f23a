#!/usr/bin/env bash
# Writes the Sphere server's own script names, read from its source archive,
# as the data file checks/data/server-names.txt:
#   - keywords: the verbs, properties and functions of the tables in
#     src/tables/*_props.tbl and *_functions.tbl, and the words the source
#     matches script keys against besides them: its arrays of names (script
#     keys such as IF and FORCHARS, references such as SRC and FINDLAYER,
#     expression functions such as RAND) and the words it compares keys
#     with (CLEARVARS, RESTEST). A name ending in "." takes any name after
#     it (TAG.NAME);
#   - item events: the triggers an item definition's ON= lines name, from
#     the item's trigger table (CItem::sm_szTrigName), in its own spelling;
#     the server logs that spelling in "Duplicate trigger".
#
#   scripts/server-names.sh [ARCHIVE] [OUTPUT]   write the file
#   scripts/server-names.sh --check [ARCHIVE] [FILE]
#       exit 1 when FILE differs from what ARCHIVE gives, 77 (skipped) when
#       there is no ARCHIVE
# ARCHIVE defaults to source-x-92ced0b.tar.xz in the folder SPHERE_ARCHIVES
# names, or else in ../shared/sphere beside the repository; OUTPUT and FILE
# to checks/data/server-names.txt.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
archive=${1:-${SPHERE_ARCHIVES:-$root/../shared/sphere}/source-x-92ced0b.tar.xz}
output=${2:-$root/checks/data/server-names.txt}

if [[ ! -f $archive ]]; then
  echo "server-names: skipped: the server's source archive $archive is not" \
       "there (set SPHERE_ARCHIVES to the folder that holds it)" >&2
  [[ -n $check ]] && exit 77
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xJf "$archive" -C "$work" --wildcards '*/src/*.tbl' '*/src/*.cpp' '*/src/*.h'
src=$(find "$work" -mindepth 2 -maxdepth 2 -type d -name src | head -n 1)
if [[ -z $src ]]; then
  echo "server-names: no src/ folder in $archive" >&2
  exit 2
fi

# The quoted name of ADD(ID, "NAME") and ADDPROP(ID, "NAME", ...).
table_names() {
  sed -n -E 's/^[[:space:]]*ADD(PROP)?\([^,]*,[[:space:]]*"([^"]*)".*/\2/p' "$@"
}

# The quoted words of the source's arrays of names, and of its comparisons
# of a key with a word.
array_names() {
  grep -h -o -E '(strnicmp|strcmpi|IsKeyHead|IsKey)[[:space:]]*\(([^,()]*,)?[[:space:]]*"[^"]*"' "$@" |
    sed -E 's/.*"([^"]*)"$/\1/'
  awk '
    /lpctstr[[:space:]]+(const|constexpr)[^=;]*\[[^]]*\][[:space:]]*=/ { inside = 1 }
    inside {
      line = $0
      sub(/\/\/.*/, "", line)
      while (match(line, /"[^"]*"/)) {
        print substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
      }
      if ($0 ~ /};/) inside = 0
    }' "$@"
}

# The world importer's keys name fields of other programs' world files,
# which no script resolves (<src.strength> is "Can't resolve"): left out.
mapfile -d '' sources < <(find "$src" \( -name '*.cpp' -o -name '*.h' \) \
  ! -name CWorldImport.cpp -print0 | LC_ALL=C sort -z)
{
  echo "# The Sphere server's own script names, from the tables and keyword"
  echo "# arrays of its source (Source-X $(basename "$archive" .tar.xz | sed 's/^source-x-//'))."
  echo "# Written by scripts/server-names.sh; upper-cased, as the server matches"
  echo "# them without regard to case."
  echo "[keywords]"
  {
    table_names "$src"/tables/*_props.tbl "$src"/tables/*_functions.tbl
    array_names "${sources[@]}"
  } | tr '[:lower:]' '[:upper:]' | grep -E '^[A-Z_][A-Z0-9_]*[.]?$' | LC_ALL=C sort -u
  echo "[item events]"
  awk '/CItem::sm_szTrigName\[/ { inside = 1 }
       inside && match($0, /"@[^"]*"/) { print substr($0, RSTART + 1, RLENGTH - 2) }
       inside && /};/ { inside = 0 }' "$src/game/items/CItem.cpp"
} > "$work/names.txt"

if [[ -n $check ]]; then
  if ! diff -u "$output" "$work/names.txt"; then
    echo "server-names: $output differs from the tables of $archive;" \
         "run scripts/server-names.sh to write it anew" >&2
    exit 1
  fi
  echo "server-names: $output matches the tables of $archive"
  exit 0
fi
cp "$work/names.txt" "$output"
echo "server-names: wrote $(grep -c -v -e '^#' -e '^\[' "$output") names to $output"
