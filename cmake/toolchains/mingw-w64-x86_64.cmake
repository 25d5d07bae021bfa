# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX threads), linked fully static:
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DKADRANT_WIN32_DEPS=<prefix>
# KADRANT_WIN32_DEPS is where the cross-built libjpeg-turbo is installed;
# scripts/build-windows.sh builds it.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KADRANT_MINGW x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
