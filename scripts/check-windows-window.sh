#!/usr/bin/env bash
# Starts the packed setarmour.exe of the Windows build in BUILD_DIR under
# wine on a virtual X server (Xvfb), with the example suit, and checks that
# its window came up on it:
#   - an X window whose title names the example's file, dark_plate.scp (the
#     window's title names the file opened);
#   - in a screenshot of the screen, the item grid's two row colours, light
#     blue (150,150,255) and light red (255,150,150), which only the painted
#     grid shows;
#   - Generate and Save, driven by keys, write the bytes that the Linux
#     build makes of the example: the window holds the example's suit,
#     "Dark Plate", whose name those bytes carry throughout.
# The zip is unpacked into a folder of its own and run from there with no
# DLL search path, as a user would run it. The screenshot is kept as
# BUILD_DIR/window-under-wine.png.
#
#   scripts/check-windows-window.sh BUILD_DIR
set -euo pipefail

if [[ "${1:-}" != --on-display ]]; then
  if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
  fi
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --on-display "$1"
fi
build=$(cd "$2" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zip=$build/setarmour-windows-x86_64.zip
file_name=dark_plate.scp
suit_name="Dark Plate"
shot=$build/window-under-wine.png

fail() {
  echo "check-windows-window: $*" >&2
  exit 1
}
[[ -f "$zip" ]] || fail "no $zip: run make windows first"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in "$wine" "$wineserver" xdotool import convert unzip; do
  command -v "$tool" >/dev/null || fail "missing $tool: run scripts/install-deps.sh"
done

unpacked=$build/window-check
rm -rf "$unpacked"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
folder=$unpacked/setarmour-windows-x86_64

# A wine folder of this check's own, so that no other wine program shares
# its wine server.
export WINEPREFIX=$build/window-check-prefix
export WINEDEBUG=-all
unset WINEPATH
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w || true
  # The faces a Windows system has (Tahoma and the like), which this wine
  # does not put into C:\windows\Fonts by itself.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

log=$build/window-under-wine.log
(cd "$folder" && exec "$wine" setarmour.exe 'examples\dark_plate.scp') >"$log" 2>&1 &
program=$!
stop() {
  kill "$program" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}
trap stop EXIT

start=$SECONDS
window=""
while [[ -z "$window" && $((SECONDS - start)) -lt 180 ]]; do
  if ! kill -0 "$program" 2>/dev/null; then
    cat "$log" >&2
    fail "setarmour.exe ended before its window came up"
  fi
  window=$(xdotool search --name "$file_name" 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] || sleep 1
done
[[ -n "$window" ]] || fail "no window titled with $file_name after 180 s"
title=$(xdotool getwindowname "$window")
echo "check-windows-window: window \"$title\" after $((SECONDS - start)) s"

# Painting follows the window's mapping: give the grid time to be drawn.
xdotool windowfocus "$window" 2>/dev/null || true
count_colour() {
  convert "$shot" -alpha off -fill black +opaque "$1" -fill white -opaque "$1" \
    -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}
blue=0
red=0
for _ in $(seq 1 30); do
  sleep 1
  import -window root "$shot"
  blue=$(count_colour 'rgb(150,150,255)')
  red=$(count_colour 'rgb(255,150,150)')
  [[ "$blue" -gt 1000 && "$red" -gt 1000 ]] && break
done
echo "check-windows-window: screenshot $shot: $blue light blue and $red light red pixels"
[[ "$blue" -gt 1000 && "$red" -gt 1000 ]] ||
  fail "the item grid's row colours are not on the screen (see $shot)"
echo "check-windows-window: the window came up with the example"

# Generate (F9) and save (Ctrl+S) through the window and its save dialog:
# the saved script must be the bytes the Linux build makes of the example.
# Without a window manager, keys reach a wine window only once it has the
# focus. The dialog adds its filter's extension to a name without one.
saved_dir=$unpacked/saved
mkdir -p "$saved_dir"
xdotool windowfocus "$window" 2>/dev/null || true
sleep 1
xdotool key --window "$window" F9
sleep 2
# Saves through the save dialog under the name typed, "NAME" in the saved
# folder, and waits for a file whose name starts with it.
save_as() {
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 1
  xdotool key --window "$window" ctrl+s
  local dialog="" start=$SECONDS
  while [[ -z "$dialog" && $((SECONDS - start)) -lt 60 ]]; do
    dialog=$(xdotool search --onlyvisible --name "Choose Where to Save the Script" 2>/dev/null | head -n 1 || true)
    [[ -n "$dialog" ]] || sleep 1
  done
  [[ -n "$dialog" ]] || fail "Ctrl+S brought no save dialog"
  sleep 1
  xdotool windowfocus "$dialog" 2>/dev/null || true
  sleep 1
  # The dialog offers the file's name: it is replaced.
  xdotool key End shift+Home
  xdotool type --delay 20 "Z:${saved_dir//\//\\}\\$1"
  xdotool key Return
  local found="" base=${1%.scp}
  start=$SECONDS
  while [[ -z "$found" && $((SECONDS - start)) -lt 60 ]]; do
    found=$(find "$saved_dir" -type f -iname "$base*" -print -quit)
    [[ -n "$found" ]] || sleep 1
  done
  [[ -n "$found" ]] || fail "nothing saved in $saved_dir as $1"
  sleep 1
}
# A name typed with its extension is saved exactly so; one typed without
# gets ".scp", the extension of the dialog's filter, in small letters.
save_as saved.scp
saved=$saved_dir/saved.scp
names=$(cd "$saved_dir" && ls)
[[ "$names" == saved.scp ]] || fail "typed saved.scp, saved as: $names"
save_as plain
names=$(cd "$saved_dir" && ls | tr '\n' ' ')
[[ "$names" == "plain.scp saved.scp " ]] || fail "typed plain, saved as: $names"
cmp "$saved" "$saved_dir/plain.scp" || fail "plain.scp differs from saved.scp"
linux_cli=$root/build/cli/setarmour-cli
if [[ -x "$linux_cli" ]]; then
  expected=$build/window-check-expected.scp
  "$linux_cli" generate "$root/examples/dark_plate.scp" >"$expected"
  what="the Linux build's output"
else
  expected=$root/examples/dark_plate.scp
  what="the example (the Linux build generates it unchanged)"
fi
cmp "$saved" "$expected" || fail "$(basename "$saved") differs from $what"
grep -q "^Edit1=$suit_name"$'\r'"\$" "$saved" || fail "$(basename "$saved") is not the suit $suit_name"
echo "check-windows-window: generated and saved the suit \"$suit_name\" as $(basename "$saved"), byte for byte $what"
