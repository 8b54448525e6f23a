# Cross-builds the engine and setarmour-cli for 64-bit Windows with Debian's
# MinGW-w64 (packages g++-mingw-w64-x86-64-posix and mingw-w64):
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The programs are linked statically, so the .exe files need no MinGW DLLs
# beside them; the tests run under wine (see the top CMakeLists.txt).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SETARMOUR_MINGW_PREFIX x86_64-w64-mingw32)
# The -posix compilers carry the C++ threads that GoogleTest and the
# standard library's <thread> and <mutex> need.
set(CMAKE_C_COMPILER ${SETARMOUR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SETARMOUR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SETARMOUR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SETARMOUR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
