#!/usr/bin/env bash
# Checks that every C++ file git tracks is formatted as .clang-format says;
# prints what differs and fails when anything does. With --fix, formats the
# files in place instead.
#   bash scripts/check-format.sh [--fix]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=(--dry-run -Werror)
if [[ "${1:-}" == --fix ]]; then mode=(-i); fi

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${#files[@]} -eq 0 ]]; then exit 0; fi
clang-format --style=file "${mode[@]}" "${files[@]}"
