#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build SetArmour and run all of
# its tests, the window's and the Windows cross build's included. Packages
# already installed are left alone; apt-get runs only when something is
# missing (as root, or through sudo otherwise).
set -euo pipefail

packages=(
  # Compilers and build tools
  cmake make g++ pkg-config
  # clang with its sanitizer and libFuzzer runtimes
  clang clang-14 libclang-rt-14-dev
  # clang-tidy, which CI runs, and clang-format (scripts/check-format.sh)
  clang-tidy clang-format
  # Test and benchmark libraries
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6 Widgets and QtTest; Qt's CMake files look for OpenGL
  qt6-base-dev qt6-qpa-plugins libgl-dev
  # Running the window without a display, and a font for the offscreen
  # platform
  xvfb xauth fonts-dejavu-core
  # Building the Sphere server for the server tests (servertest/), and
  # unpacking its archives
  ninja-build libmariadb-dev libsqlite3-dev xz-utils
  # /usr/bin/time -v, for the benchmark's peak-memory figure
  time
  # Reading the server's source archive (scripts/server-names.sh)
  xz-utils
  # The Windows cross build: MinGW-w64 compilers, GoogleTest's sources to
  # build for it, and wine to run its tests
  g++-mingw-w64-x86-64-posix mingw-w64 googletest wine64
  # Qt for Windows, built from Debian's source (scripts/build-qt-windows.sh),
  # and the zip of the Windows build
  dpkg-dev ninja-build xz-utils zip unzip
  # The window under wine: wine's window fonts, and finding, photographing
  # and checking the window on Xvfb (without recommends: no extra fonts)
  fonts-wine fonts-dejavu-extra xdotool imagemagick
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != ii* ]]; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
