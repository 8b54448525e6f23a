#!/usr/bin/env bash
# Runs the Windows server tests under wine:
#   wine-server-tests.sh WINE_RUN SERVER SHARD PREFIX PROGRAM [ARGS...]
# SERVER is the cross-built Windows server (scripts/build-sphere-windows.sh).
# SHARD receives a folder laid out like a shard administrator's: links to the
# server's program, DLLs and script pack, and the server's own sphere.ini
# with the client files in mul/ (which the tests write). The tests run on a
# virtual display of their own: the Windows server makes its window even
# when hidden, and wine makes windows only on a display. They run in the
# wine folder PREFIX, whose wine server is ended at the end, as is the
# display, however the tests end.
set -euo pipefail
if [[ "${1:-}" == --on-display ]]; then
  shift
  SETARMOUR_WINE_DISPLAY=$DISPLAY exec "$@"
fi
wine_run=$1
server=$2
shard=$3
prefix=$4
shift 4
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
end_wine() {
  if [[ -f "$prefix/system.reg" ]]; then
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  fi
}
trap end_wine EXIT

rm -rf "$shard"/*.exe "$shard"/*.dll "$shard"/scripts "$shard"/sphere*.ini
mkdir -p "$shard/mul"
for file in "$server"/*.exe "$server"/*.dll; do ln -s "$file" "$shard/"; done
ln -s "$server/scripts" "$shard/scripts"
sed 's|^//MulFiles=mul/|MulFiles=mul/|' "$server/sphere.ini" >"$shard/sphere.ini"
cp "$server/sphereCrypt.ini" "$shard/"

export SETARMOUR_WINE_FOLDER=$prefix
status=0
xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" --on-display \
  "$wine_run" "$@" || status=$?
exit "$status"
