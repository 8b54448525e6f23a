#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on every source of the tree that the build
# compiles, the tests aside (the engine, the command-line program, the
# window, the server tests' world and the fuzz properties), and through
# them their headers. Any finding fails. Needs a build folder configured
# with CMAKE_EXPORT_COMPILE_COMMANDS=ON.
#   [JOBS=N] bash scripts/run-clang-tidy.sh BUILD_DIR
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${1:?usage: run-clang-tidy.sh BUILD_DIR}
if [[ ! -f "$build_dir/compile_commands.json" ]]; then
  echo "run-clang-tidy: $build_dir/compile_commands.json is missing" >&2
  exit 1
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The tests are left out: they run on one thread, and their tables spell
# expected bytes with escapes on purpose. A source the build does not
# compile (the other platform's files, the benchmarks and the libFuzzer
# targets unless they are built) has no compile command and is left out.
mapfile -t files < <(git ls-files '*.cpp' | grep -v '/tests/' |
                     while IFS= read -r file; do
                       if grep -qF "\"file\": \"$PWD/$file\"" "$build_dir/compile_commands.json"; then
                         echo "$file"
                       fi
                     done)
# clang-tidy counts the warnings of system headers that it hides; only the
# findings are shown.
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 2 clang-tidy -p "$build_dir" --quiet 2>&1 |
  { grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; }
echo "run-clang-tidy: ${#files[@]} files clean"
