#!/usr/bin/env bash
# Runs the tests of a Windows build folder under wine: `ctest` there with
# the arguments given, while the window runs hidden on Qt's offscreen
# platform for the whole run. Wine closes its desktop a moment after the
# last program with a window ends; a test program that starts in that
# moment cannot make the hidden window its event loop's timers need
# ("CreateWindow() for QEventDispatcherWin32 internal window failed") and
# its timers never fire. The window held open keeps the desktop up.
#
# usage: scripts/wine-tests.sh BUILD_DIR [CTEST_ARGS...]
set -euo pipefail
build=$1
shift
cd "$build"
keeper=
if [[ -x ui/setarmour.exe ]]; then
  QT_QPA_PLATFORM=offscreen setsid ./wine-run ui/setarmour.exe >/dev/null 2>&1 &
  keeper=$!
  trap 'kill -- -"$keeper" 2>/dev/null || true; wait "$keeper" 2>/dev/null || true' EXIT
  sleep 2
fi
ctest "$@"
