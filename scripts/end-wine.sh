#!/usr/bin/env bash
# Ends the wine server of a Windows build folder's wine folders, and with
# it every Windows program and helper of theirs (wineserver, services.exe,
# conhost.exe and the like), then checks that none is left.
#   scripts/end-wine.sh BUILD_DIR           end them
#   scripts/end-wine.sh --check BUILD_DIR   only check; fails when any runs
set -euo pipefail

check_only=false
if [[ "${1:-}" == --check ]]; then
  check_only=true
  shift
fi
if [[ $# -ne 1 ]]; then
  echo "usage: $0 [--check] BUILD_DIR" >&2
  exit 2
fi
[[ -d "$1" ]] || exit 0
build=$(cd "$1" && pwd)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The processes whose wine folder lies in the build folder: wine hands its
# programs the folder as WINEPREFIX.
left() {
  local pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    # A process may end while it is looked at.
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -q "^WINEPREFIX=$build/"; then
      echo "$pid $({ tr '\0' ' ' </proc/"$pid"/cmdline; } 2>/dev/null)"
    fi
  done
}

if ! $check_only; then
  for prefix in "$build"/*prefix; do
    [[ -f "$prefix/system.reg" ]] || continue
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  done
fi
running=$(left)
if [[ -n "$running" ]]; then
  echo "end-wine: wine processes of $build still run:" >&2
  echo "$running" >&2
  exit 1
fi
