#!/usr/bin/env bash
# Builds Qt 6 (Core, Gui, Widgets, Test and the windows, offscreen and
# minimal platforms) for 64-bit Windows from Debian's own qt6-base source,
# cross-compiled with Debian's MinGW-w64, and installs it into a cache
# folder that later runs reuse:
#
#   ${XDG_CACHE_HOME:-$HOME/.cache}/setarmour/qt-VERSION-mingw64-shared-KEY
#
# KEY is a hash of Qt's version, the configure options, the toolchain file,
# the compiler's version and what this script installs, so a change to any
# of them builds a new Qt.
# The source comes from Debian's archive only, through an apt configuration
# of this script's own: the machine's apt setup is read, never changed.
#
#   scripts/build-qt-windows.sh                 build unless cached; prints
#                                               the Qt folder last
#   scripts/build-qt-windows.sh --print-prefix  only print the Qt folder
#
# Variables: JOBS (parallel jobs, default all cores), XDG_CACHE_HOME.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/setarmour

# Shared libraries: users may replace the Qt DLLs beside the programs, which
# is what the LGPL v3 asks of a program that ships Qt.
qt_options=(
  -release -shared -xplatform win32-g++ -qt-host-path /usr
  -nomake tests -nomake examples
  -no-opengl -no-dbus -no-icu -no-pkg-config
  # Direct2D stays on: the windows platform's DirectWrite font database is
  # built only with it. 1.1 off skips the direct2d platform plugin.
  -no-feature-direct2d1_1
  -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
  -no-feature-printsupport -no-feature-vulkan -no-feature-zstd
  # Debian's +dfsg source lacks the wintab tablet header.
  -no-feature-tabletevent
  -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -no-libjpeg -no-gif
)

say() { printf 'qt-windows: %s\n' "$*" >&2; }

hint="run scripts/install-deps.sh"
stage_name=""
stage_start=0
stage_no=0
stage_count=8
stage() {
  finish_stage
  stage_no=$((stage_no + 1))
  stage_name=$1
  hint=$2
  stage_start=$SECONDS
  say "[$stage_no/$stage_count] $stage_name ..."
}
finish_stage() {
  if [[ -n "$stage_name" ]]; then
    say "[$stage_no/$stage_count] $stage_name: done in $((SECONDS - stage_start)) s"
    stage_name=""
  fi
}
failed() {
  local status=$?
  if [[ -n "$stage_name" ]]; then
    say "[$stage_no/$stage_count] $stage_name: FAILED after $((SECONDS - stage_start)) s (exit $status)"
  else
    say "FAILED (exit $status)"
  fi
  say "to try: $hint"
  exit "$status"
}
trap failed ERR

need_package() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null || true)
  [[ "$status" == ii* ]] || missing+=("$1")
}

# The version of Debian's host Qt tools: the source must be the same.
host_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true
}

# The first archive entry of the machine's own apt setup for its release,
# in either the one-line or the deb822 format; Debian's main mirror when
# there is none.
debian_archive() {
  local codename uri
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  uri=$(
    {
      [[ -f /etc/apt/sources.list ]] && cat /etc/apt/sources.list
      for f in /etc/apt/sources.list.d/*.list; do [[ -f "$f" ]] && cat "$f"; done
    } | awk -v suite="$codename" '
        $1 == "deb" {
          i = 2
          if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
          if ($(i + 1) == suite) { print $i; exit }
        }'
  )
  if [[ -z "$uri" ]]; then
    uri=$(
      for f in /etc/apt/sources.list.d/*.sources; do [[ -f "$f" ]] && { cat "$f"; echo; }; done |
        awk -v suite="$codename" '
          function flush() {
            if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "") {
              split(uris, u, " "); print u[1]; found = 1
            }
            types = ""; suites = ""; uris = ""
          }
          /^#/ { next }
          /^[ \t]*$/ { flush(); if (found) exit; next }
          /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
          /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
          /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
          END { if (!found) flush() }'
    )
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

# Raised when what this script puts into the folder changes.
cache_layout=2
version=$(host_version)
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)
key=$(
  {
    echo "$cache_layout $version"
    printf '%s\n' "${qt_options[@]}"
    cat "$toolchain"
    echo "$compiler_version"
  } | sha256sum | cut -c1-12
)
prefix=$cache/qt-${version%%+*}-mingw64-shared-$key
stamp=$prefix/.setarmour-complete

if [[ "${1:-}" == --print-prefix ]]; then
  echo "$prefix"
  exit 0
fi

if [[ -f "$stamp" ]]; then
  say "cached Qt $version for Windows in $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$prefix.lock"
if ! flock -n 9; then
  say "another build of this Qt is running; waiting for it"
  flock 9
fi
if [[ -f "$stamp" ]]; then
  say "cached Qt $version for Windows in $prefix"
  echo "$prefix"
  exit 0
fi

say "building Qt ${version:-?} for Windows into $prefix with $jobs jobs"
total_start=$SECONDS

stage "tools" "run scripts/install-deps.sh, or apt-get install the packages named above"
missing=()
for pkg in dpkg-dev ninja-build cmake qt6-base-dev qt6-base-dev-tools \
           g++-mingw-w64-x86-64-posix mingw-w64; do
  need_package "$pkg"
done
if [[ ${#missing[@]} -gt 0 ]]; then
  say "missing packages: ${missing[*]}"
  false
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts"

stage "Debian's source lists" \
  "check that $(debian_archive) is reachable (apt-get update), or set the machine's Debian entry in /etc/apt/sources.list.d"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
archive=$(debian_archive)
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$work/apt/parts/debian-source.sources" <<EOF
Types: deb-src
URIs: $archive
Suites: $codename
Components: main
Signed-By: $keyring
EOF
apt_options=(
  -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::Etc::SourceParts=$work/apt/parts"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
)
say "source entry: deb-src $archive $codename main"
apt-get "${apt_options[@]}" -q update >"$work/apt-update.log" 2>&1 ||
  { tail -n 20 "$work/apt-update.log" >&2; false; }

stage "download qt6-base $version" \
  "the archive may have moved past $version: apt-get update && apt-get install qt6-base-dev-tools qt6-base-dev, then run again"
mkdir -p "$work/source"
(cd "$work/source" && apt-get "${apt_options[@]}" -q source --download-only "qt6-base=$version") \
  >"$work/apt-source.log" 2>&1 || { tail -n 20 "$work/apt-source.log" >&2; false; }

stage "unpack and apply Debian's patches" "apt-get install dpkg-dev xz-utils"
dsc=$(find "$work/source" -maxdepth 1 -name 'qt6-base_*.dsc' -print -quit)
(cd "$work/source" && dpkg-source -x "$dsc" qt6-base) >"$work/unpack.log" 2>&1 ||
  { tail -n 20 "$work/unpack.log" >&2; false; }

stage "configure" \
  "see $work/build/config.log and CMakeFiles/CMakeError.log; the host tools must be qt6-base-dev-tools $version"
mkdir -p "$work/build"
(cd "$work/build" && "$work/source/qt6-base/configure" -prefix "$prefix" "${qt_options[@]}" \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" >&2; false; }

stage "build ($jobs jobs; about 15 minutes on 2 cores)" \
  "see $work/build.log; with too little memory, try fewer jobs: JOBS=2"
(cd "$work/build" && cmake --build . --parallel "$jobs") >"$work/build.log" 2>&1 ||
  { grep -m 20 -B 2 -A 8 'error' "$work/build.log" >&2 || tail -n 30 "$work/build.log" >&2; false; }

stage "install" "see $work/install.log; check free space in $cache"
(cd "$work/build" && cmake --install .) >"$work/install.log" 2>&1 ||
  { tail -n 20 "$work/install.log" >&2; false; }
# Qt's licence texts, Debian's record of each part's copyright and licence,
# and where the source is and how it was built, for every package that
# ships these DLLs (the LGPL asks for the source and the build steps).
mkdir -p "$prefix/licenses"
cp "$work/source/qt6-base/LICENSES/"*.txt "$work/source/qt6-base/debian/copyright" "$prefix/licenses/"
cp "$toolchain" "$prefix/licenses/mingw-w64-x86_64.cmake"
cp "${BASH_SOURCE[0]}" "$prefix/licenses/build-qt-windows.sh"
{
  echo "Qt $version for Windows: its source and how it was built"
  echo
  echo "The Qt DLLs and plugins are Qt ${version%%+*} (qtbase), under the GNU Lesser"
  echo "General Public License v3 (LGPL-3.0-only.txt with GPL-3.0-only.txt)."
  echo "They were built, unchanged but for Debian's patches, from Debian's"
  echo "source package qt6-base $version:"
  echo
  echo "  ${archive%/}/pool/main/q/qt6-base/qt6-base_$version.dsc"
  echo "  and for good at https://snapshot.debian.org/package/qt6-base/${version//+/%2B}/"
  echo
  echo "(apt-get source qt6-base=$version on Debian 12 gets it; dpkg-source -x"
  echo "on the .dsc applies the patches). build-qt-windows.sh in this folder"
  echo "did every step; it ran:"
  echo
  echo "  configure -prefix PREFIX ${qt_options[*]} \\"
  echo "    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake \\"
  echo "    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"
  echo "  cmake --build . && cmake --install ."
  echo
  echo "with x86_64-w64-mingw32-g++-posix $compiler_version (Debian's"
  echo "g++-mingw-w64-x86-64-posix) and Debian's host Qt tools $version"
  echo "(qt6-base-dev-tools). mingw-w64-x86_64.cmake is the toolchain file."
  echo
  echo "The programs load Qt6Core.dll, Qt6Gui.dll and Qt6Widgets.dll from their"
  echo "own folder, and the plugins from platforms\\ and styles\\ beside them:"
  echo "a Qt ${version%%+*} of your own, built the same way, can take their place."
} >"$prefix/licenses/SOURCE.txt"

stage "tidy" "remove $work by hand"
rm -rf "$work"
date -u +%FT%TZ >"$stamp"
finish_stage

say "Qt $version for Windows ready in $((SECONDS - total_start)) s: $prefix"
echo "$prefix"
