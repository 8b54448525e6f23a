#!/usr/bin/env bash
# Cross-builds the Sphere server for 64-bit Windows with Debian's MinGW-w64
# (the -posix g++, as for Qt) from the same source archive as the Linux
# server tests, and unpacks the script pack beside it, into a cache folder
# that later runs reuse:
#
#   ${XDG_CACHE_HOME:-$HOME/.cache}/setarmour/sphere-windows-KEY
#
# KEY is a hash of the archives' checksums, this script and the compiler's
# version. The folder is laid out like a shard's server folder:
# SphereSvrX64_nightly.exe with the DLLs it loads (the MinGW runtime and
# the MariaDB client that the source bundles), sphere.ini and
# sphereCrypt.ini (the server's own) and scripts/ (the pack, read-only).
#
#   scripts/build-sphere-windows.sh ARCHIVES [JOBS]   build unless cached;
#                                                     prints the folder last
#   scripts/build-sphere-windows.sh --print-prefix ARCHIVES
#
# ARCHIVES holds source-x-*.tar.xz, scripts-x-*.tar.xz and their SHA256SUMS.
# Only what the source bundles and Debian packages for MinGW is built:
# - the source lacks the SQLite amalgamation and Debian has no SQLite for
#   MinGW: a stand-in whose every call fails takes its place, so the
#   scripts' SQLite databases (the ldb object) do not work in this server;
# - the MariaDB client is the DLL the source bundles in lib/_bin.
set -euo pipefail

print_only=false
if [[ "${1:-}" == --print-prefix ]]; then
  print_only=true
  shift
fi
if [[ $# -lt 1 ]]; then
  echo "usage: $0 [--print-prefix] ARCHIVES [JOBS]" >&2
  exit 2
fi
archives=$1
jobs=${2:-${JOBS:-$(nproc 2>/dev/null || echo 2)}}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/setarmour
cxx=x86_64-w64-mingw32-g++-posix
sums="$archives/SHA256SUMS"

say() { printf 'sphere-windows: %s\n' "$*" >&2; }

if [[ ! -f "$sums" ]]; then
  say "no $sums"
  exit 1
fi
compiler_version=$("$cxx" -dumpfullversion 2>/dev/null || echo none)
key=$({ cat "$sums"; sha256sum <"${BASH_SOURCE[0]}"; echo "$compiler_version"; } |
  sha256sum | cut -c1-12)
prefix=$cache/sphere-windows-$key
stamp=$prefix/.setarmour-complete

if $print_only; then
  echo "$prefix"
  exit 0
fi
if [[ -f "$stamp" ]]; then
  say "cached server in $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$prefix.lock"
if ! flock -n 9; then
  say "another build of this server is running; waiting for it"
  flock 9
fi
if [[ -f "$stamp" ]]; then
  say "cached server in $prefix"
  echo "$prefix"
  exit 0
fi

start=$SECONDS
(cd "$archives" && sha256sum --check --strict --quiet SHA256SUMS)
source_archive=$(awk '$2 ~ /^source-x-[0-9a-f]+\.tar\.xz$/ {print $2}' "$sums")
scripts_archive=$(awk '$2 ~ /^scripts-x-[0-9a-f]+\.tar\.xz$/ {print $2}' "$sums")
if [[ $(wc -w <<<"$source_archive") -ne 1 || $(wc -w <<<"$scripts_archive") -ne 1 ]]; then
  say "$sums must name one source-x and one scripts-x archive"
  exit 1
fi

work=$cache/sphere-windows-work-$key
if [[ -d "$prefix" ]]; then chmod -R u+w "$prefix"; fi
rm -rf "$work" "$prefix"
mkdir -p "$work/unpacked" "$prefix"
tar -xJf "$archives/$source_archive" -C "$work/unpacked"
tar -xJf "$archives/$scripts_archive" -C "$work/unpacked"
src=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d -name 'source-x-*')
pack=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d -name 'scripts-x-*')

# Debian 12 has CMake 3.25, which is all the server's build needs.
sed -i 's/cmake_minimum_required(VERSION 3\.29)/cmake_minimum_required(VERSION 3.25)/' \
  "$src/CMakeLists.txt"
# Windows headers under the names MinGW gives them (its file system is not
# case-blind here), an include that Linux's standard library makes for it,
# and warnings of this newer compiler not taken as errors.
sed -i 's/<WinSock2\.h>/<winsock2.h>/' "$src/src/network/CNetworkOutput.cpp"
sed -i 's/<Psapi\.h>/<psapi.h>/; s/<WinNT\.h>/<winnt.h>/' \
  "$src/lib/parallel_hashmap/parallel_hashmap/meminfo.h"
sed -i '0,/#include/s//#include <atomic>\n#include/' "$src/src/common/sphere_library/sobjpool.h"
sed -i '/^ *-Werror$/d' "$src/cmake/CompilerFlagsBase.cmake"

# The SQLite stand-in, against the header the source bundles.
cat >"$src/lib/sqlite/sqlite/sqlite3.c" <<'EOF'
/* No SQLite in this build: every database call fails. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include "sqlite3.h"
int sqlite3_open(const char *name, sqlite3 **db) { (void)name; *db = 0; return SQLITE_CANTOPEN; }
int sqlite3_close(sqlite3 *db) { (void)db; return SQLITE_OK; }
void sqlite3_free(void *p) { free(p); }
int sqlite3_exec(sqlite3 *db, const char *sql, int (*cb)(void *, int, char **, char **),
                 void *arg, char **err) {
  (void)db; (void)sql; (void)cb; (void)arg;
  if (err) *err = 0;
  return SQLITE_ERROR;
}
int sqlite3_errcode(sqlite3 *db) { (void)db; return SQLITE_CANTOPEN; }
sqlite3_backup *sqlite3_backup_init(sqlite3 *d, const char *dn, sqlite3 *s, const char *sn) {
  (void)d; (void)dn; (void)s; (void)sn;
  return 0;
}
int sqlite3_backup_step(sqlite3_backup *b, int n) { (void)b; (void)n; return SQLITE_ERROR; }
int sqlite3_backup_finish(sqlite3_backup *b) { (void)b; return SQLITE_OK; }
char *sqlite3_snprintf(int n, char *buf, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (n > 0) vsnprintf(buf, (size_t)n, fmt, ap);
  va_end(ap);
  return buf;
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3 *db) { (void)db; return 0; }
int sqlite3_get_table(sqlite3 *db, const char *sql, char ***res, int *rows, int *cols,
                      char **err) {
  (void)db; (void)sql;
  *res = 0; *rows = 0; *cols = 0;
  if (err) *err = 0;
  return SQLITE_ERROR;
}
void sqlite3_free_table(char **res) { (void)res; }
int sqlite3_complete(const char *sql) { (void)sql; return 1; }
int sqlite3_changes(sqlite3 *db) { (void)db; return 0; }
EOF

# The source's own Windows-GNU toolchain, with Debian's cross compilers in
# place of the native gcc it names.
cat >"$src/cmake/toolchains/Debian-MinGW-x86_64.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
include("${CMAKE_CURRENT_LIST_DIR}/Windows-GNU-x86_64.cmake")
function(toolchain_force_compiler)
  set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix CACHE STRING "C compiler" FORCE)
  set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix CACHE STRING "C++ compiler" FORCE)
endfunction()
EOF

say "building the Windows server with $jobs jobs"
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/Debian-MinGW-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Nightly -DCMAKE_NO_GIT_REVISION=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
ninja -C "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 50 "$work/build.log" >&2; exit 1; }

# The program is a Windows GUI program: it opens a window of its own.
cp "$work/build/bin-x86_64/SphereSvrX64_nightly.exe" "$prefix/"
cp "$src/lib/_bin/x86_64/mariadb/libmariadb.dll" "$prefix/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
  cp "$("$cxx" -print-file-name="$dll")" "$prefix/"
done
pthread_dll=$(find /usr/x86_64-w64-mingw32/lib -name libwinpthread-1.dll | head -n 1)
cp "$pthread_dll" "$prefix/"
cp "$src/src/sphere.ini" "$src/src/sphereCrypt.ini" "$prefix/"
mv "$pack" "$prefix/scripts"
find "$prefix/scripts" -type f -exec chmod a-w {} +
rm -rf "$work"
touch "$stamp"
say "built the server in $prefix in $((SECONDS - start)) s"
echo "$prefix"
