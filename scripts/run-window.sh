#!/usr/bin/env bash
# Starts the window from the build folder $1. Without a display it says how
# to run the window under Xvfb or Qt's offscreen platform, and runs the
# command-line program on the bundled example instead.
set -euo pipefail

build_dir=${1:-build}
cli="$build_dir/cli/setarmour-cli"
example=examples/dark_plate.scp

window=""
for candidate in "$build_dir/ui/setarmour" "$build_dir/setarmour"; do
  if [[ -x "$candidate" && -f "$candidate" ]]; then
    window=$candidate
    break
  fi
done
if [[ -z "$window" && -d "$build_dir/ui" ]]; then
  window=$(find "$build_dir/ui" -type f -name setarmour -perm -u+x -print -quit)
fi

if [[ -z "$window" ]]; then
  echo "The window (setarmour) is not part of this build yet;"
  echo "running the command-line program on $example:"
  echo
  exec "$cli" generate "$example"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$window"
fi

cat <<MSG
No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window
cannot be shown here. To run it anyway:

  xvfb-run -a $window
      on a virtual X server (Xvfb); a VNC server or screenshot tool on that
      display shows it

  QT_QPA_PLATFORM=offscreen $window
      on Qt's offscreen platform: it runs but draws nowhere (Ctrl-C ends it)

Meanwhile, here is what the tool makes of the bundled example suit,
through the command-line program ($cli generate $example):

MSG
exec "$cli" generate "$example"
