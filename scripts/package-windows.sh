#!/usr/bin/env bash
# Packs the Windows build in BUILD_DIR, made on the Qt in QT_DIR, as
# BUILD_DIR/setarmour-windows-x86_64.zip: the programs with the Qt DLLs,
# the Qt plugins and the MinGW runtime beside them (what Qt's windeployqt
# would gather, which a cross build lacks), the example, a read-me for
# Windows users (README.txt), the README, the
# project's licence and notices, and the licence texts and source of every
# part inside.
#
#   scripts/package-windows.sh BUILD_DIR QT_DIR
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR QT_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
qt=$(cd "$2" && pwd)
name=setarmour-windows-x86_64
stage=$build/package/$name
zip=$build/$name.zip
mingw=x86_64-w64-mingw32

fail() {
  echo "package-windows: $*" >&2
  exit 1
}

# A file the package needs; its absence says what to build or install.
need() {
  [[ -f "$1" ]] || fail "missing $1 ($2)"
}

rm -rf "$build/package" "$zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/examples" \
  "$stage/licenses/Qt" "$stage/licenses/MinGW-w64"

for program in ui/setarmour.exe cli/setarmour-cli.exe; do
  need "$build/$program" "build it first: make windows"
done

# Qt's DLLs and the two plugins the window loads: the windows platform and
# the native style.
qt_files=(
  bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll
  plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll
)
for file in "${qt_files[@]}"; do
  need "$qt/$file" "rebuild Qt: scripts/build-qt-windows.sh"
done

# The MinGW runtime that Qt's DLLs link against.
runtime=()
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  path=$("$mingw-g++-posix" -print-file-name="$dll")
  need "$path" "apt-get install g++-mingw-w64-x86-64-posix"
  runtime+=("$(realpath "$path")")
done

# The window starts from Explorer with no console beside it, and both
# programs carry the icon and version information Explorer shows.
headers=$("$mingw-objdump" -p "$build/ui/setarmour.exe")
[[ "$headers" == *"(Windows GUI)"* ]] ||
  fail "setarmour.exe is not a Windows GUI program (WIN32_EXECUTABLE)"
for program in ui/setarmour.exe cli/setarmour-cli.exe; do
  texts=$(strings -el "$build/$program")
  [[ "$texts" == *FileDescription* ]] || fail "$program has no version information"
done

strip_copy() {
  "$mingw-strip" --strip-unneeded -o "$2" "$1"
}
strip_copy "$build/ui/setarmour.exe" "$stage/setarmour.exe"
strip_copy "$build/cli/setarmour-cli.exe" "$stage/setarmour-cli.exe"
for file in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll; do
  strip_copy "$qt/$file" "$stage/$(basename "$file")"
done
strip_copy "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/qwindows.dll"
strip_copy "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/qwindowsvistastyle.dll"
for path in "${runtime[@]}"; do
  strip_copy "$path" "$stage/$(basename "$path")"
done

cp "$root/examples/"*.scp "$stage/examples/"
# The read-me for Windows users first; README.md is the full manual.
cp "$root/data/README-Windows.txt" "$stage/README.txt"
cp "$root/README.md" "$root/LICENSE" "$root/NOTICE" "$stage/"

# Qt: its licence texts, Debian's record of every part's copyright and
# licence, and where its exact source and build options are.
need "$qt/licenses/SOURCE.txt" "rebuild Qt: scripts/build-qt-windows.sh"
cp "$qt/licenses/"* "$stage/licenses/Qt/"
# The MinGW runtime: GCC's libraries under the GPL with the GCC Runtime
# Library Exception, winpthreads under its MIT-style licence.
for doc in gcc-mingw-w64-base mingw-w64-common; do
  need "/usr/share/doc/$doc/copyright" "apt-get install g++-mingw-w64-x86-64-posix mingw-w64"
  cp "/usr/share/doc/$doc/copyright" "$stage/licenses/MinGW-w64/$doc.copyright"
done
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/MinGW-w64/GPL-3.txt"

# Text files in Windows' line ends, for Notepad of older Windows.
find "$stage" -type f \( -name '*.txt' -o -name '*.copyright' -o -name copyright -o -name '*.md' \
  -o -name LICENSE -o -name NOTICE \) -print0 | xargs -0 sed -i 's/\r*$/\r/'

# Fixed times (the last commit's) and order, so that the same build gives
# the same zip.
when=$(git -C "$root" log -1 --format=%cI 2>/dev/null || echo 2026-01-01T00:00:00Z)
find "$stage" -exec touch -h -d "$when" {} +
(cd "$build/package" && find "$name" -print | LC_ALL=C sort |
  zip -q -X -D -@ "$zip")
echo "package-windows: $zip ($(du -h "$zip" | cut -f1))"
