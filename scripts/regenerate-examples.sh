#!/usr/bin/env bash
# After a change to the generated script: writes every saved script the
# repository carries again with the built setarmour-cli, so that each holds
# what Generate now makes of its stored suit, and rebuilds the README's
# example from examples/dark_plate.scp. Then `git diff` shows what the
# change does to real scripts; the tests compare against these files, and
# the server tests (ctest -L server) play them.
#   bash scripts/regenerate-examples.sh [BUILD_DIR]    (default: build)
#   bash scripts/regenerate-examples.sh --check [BUILD_DIR]
# With --check nothing is written: it fails, naming the file, when any of
# them differs from what it would write.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
check=0
if [[ "${1:-}" == --check ]]; then
  check=1
  shift
fi
build=${1:-build}
cli=$build/cli/setarmour-cli
if [[ ! -x $cli ]]; then
  echo "regenerate-examples: $cli not found; build first (make test or cmake --build $build)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Puts `new` in place of `file`, or with --check names `file` when they
# differ.
update() {
  local file=$1 new=$2
  if cmp -s "$new" "$file"; then return; fi
  if [[ $check -eq 1 ]]; then
    echo "regenerate-examples: $file is not what the program now writes" >&2
    status=1
  else
    cp "$new" "$file"
    echo "regenerate-examples: wrote $file"
  fi
}

# The saved scripts: each generated again from the suit it stores.
for file in examples/*.scp testdata/dark_plate.scp; do
  "$cli" generate "$file" -o "$work/script.scp"
  update "$file" "$work/script.scp"
done

# The stored inputs alone, from "[EOF]" on, for the reader's tests.
sed -n '/^\[EOF\]/,$p' testdata/dark_plate.scp > "$work/block.scp"
update testdata/dark_plate_block.scp "$work/block.scp"

# The README's example: the helm's definition, the token's triggers that
# check the set, and the set's functions, each up to the banner after it,
# with "..." between them.
tr -d '\r' < examples/dark_plate.scp | awk '
  function part(start) { taking = 1; if (parts++) print "..." }
  /^\/\/\*\*\*/ { taking = 0 }
  /^\[ITEMDEF i_Dark_Plate_helm\]$/ { part() }
  /^ON=@DropOn_Ground$/ { part() }
  /^\[FUNCTION Dark_Plate_(PieceMoved|linkSet|DelinkSet)\]$/ { part() }
  taking { print }
' > "$work/excerpt.txt"
# The lines between the example's markers in the README are replaced.
awk -v excerpt="$work/excerpt.txt" '
  /^<!-- example: examples\/dark_plate.scp -->$/ {
    print; print "```"
    while ((getline line < excerpt) > 0) print line
    print "```"; skipping = 1; next
  }
  /^<!-- end of the example -->$/ { skipping = 0 }
  !skipping { print }
' README.md > "$work/README.md"
update README.md "$work/README.md"

exit $status
