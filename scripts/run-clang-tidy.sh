#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the engine and the command-line program:
# their sources for this platform, and through them their headers. Any
# finding fails. Needs a build folder configured with
# CMAKE_EXPORT_COMPILE_COMMANDS=ON.
#   bash scripts/run-clang-tidy.sh BUILD_DIR
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${1:?usage: run-clang-tidy.sh BUILD_DIR}
if [[ ! -f "$build_dir/compile_commands.json" ]]; then
  echo "run-clang-tidy: $build_dir/compile_commands.json is missing" >&2
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)

# The tests are left out: they run on one thread, and their tables spell
# expected bytes with escapes on purpose. The Windows files are checked
# only where they are compiled.
mapfile -t files < <(git ls-files 'toolkit/*.cpp' 'suit/*.cpp' 'suitfile/*.cpp' \
                                  'generator/*.cpp' 'checks/*.cpp' 'files/*.cpp' 'cli/*.cpp' |
                     grep -v '/tests/' | grep -v '/Windows[^/]*\.cpp$')
# clang-tidy counts the warnings of system headers that it hides; only the
# findings are shown.
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 2 clang-tidy -p "$build_dir" --quiet 2>&1 |
  { grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; }
echo "run-clang-tidy: ${#files[@]} files clean"
