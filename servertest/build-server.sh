#!/usr/bin/env bash
# Builds the Sphere server and unpacks its script pack, once per build folder:
#   build-server.sh ARCHIVES OUT JOBS
# ARCHIVES holds source-x-*.tar.xz, scripts-x-*.tar.xz and their SHA256SUMS.
# OUT receives bin/sphere (the server), scripts/ (the pack) and sphere.ini,
# sphereCrypt.ini (the server's own). A finished OUT built from the same
# checksums by the same script is reused as it is.
set -euo pipefail

archives=$1
out=$2
jobs=$3

sums="$archives/SHA256SUMS"
if [[ ! -f "$sums" ]]; then
  echo "build-server: no $sums" >&2
  exit 1
fi

# What the build came from: the archives' checksums and this script.
stamp="$out/built-from"
recipe=$(cat "$sums"; sha256sum <"${BASH_SOURCE[0]}")
if [[ -x "$out/bin/sphere" && -f "$stamp" && "$(cat "$stamp")" == "$recipe" ]]; then
  echo "build-server: reusing the server in $out"
  exit 0
fi

# Only files that SHA256SUMS names and that match it are unpacked.
(cd "$archives" && sha256sum --check --strict --quiet SHA256SUMS)
source_archive=$(awk '$2 ~ /^source-x-[0-9a-f]+\.tar\.xz$/ {print $2}' "$sums")
scripts_archive=$(awk '$2 ~ /^scripts-x-[0-9a-f]+\.tar\.xz$/ {print $2}' "$sums")
if [[ $(wc -w <<<"$source_archive") -ne 1 || $(wc -w <<<"$scripts_archive") -ne 1 ]]; then
  echo "build-server: $sums must name one source-x and one scripts-x archive" >&2
  exit 1
fi

if [[ -d "$out" ]]; then chmod -R u+w "$out"; fi
rm -rf "$out"
mkdir -p "$out/unpacked" "$out/bin"
tar -xJf "$archives/$source_archive" -C "$out/unpacked"
tar -xJf "$archives/$scripts_archive" -C "$out/unpacked"
src=$(find "$out/unpacked" -mindepth 1 -maxdepth 1 -type d -name 'source-x-*')
pack=$(find "$out/unpacked" -mindepth 1 -maxdepth 1 -type d -name 'scripts-x-*')

# Debian 12 has CMake 3.25, which is all the server's build needs.
sed -i 's/cmake_minimum_required(VERSION 3\.29)/cmake_minimum_required(VERSION 3.25)/' \
  "$src/CMakeLists.txt"
# The archive lacks the bundled SQLite amalgamation: the system's SQLite
# stands in, behind the header name the server includes.
mkdir -p "$src/lib/sqlite/system/sqlite"
echo '#include <sqlite3.h>' >"$src/lib/sqlite/system/sqlite/sqlite3.h"
cat >"$src/lib/sqlite/CMakeLists.txt" <<'EOF'
add_library(sqlite INTERFACE)
target_link_libraries(sqlite INTERFACE sqlite3)
target_include_directories(sqlite INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/system)
EOF

cmake -S "$src" -B "$out/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/Linux-GNU-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Nightly >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log" >&2; exit 1; }
ninja -C "$out/build" -j "$jobs" >"$out/build.log" 2>&1 ||
  { tail -n 50 "$out/build.log" >&2; exit 1; }

cp "$out/build/bin-x86_64/SphereSvrX64_nightly" "$out/bin/sphere"
cp "$src/src/sphere.ini" "$src/src/sphereCrypt.ini" "$out/"
mv "$pack" "$out/scripts"
# Cases link these files into their worlds: none may write through a link.
find "$out/scripts" -type f -exec chmod a-w {} +
rm -rf "$out/build" "$out/unpacked"
printf '%s\n' "$recipe" >"$stamp"
echo "build-server: built the server in $out"
