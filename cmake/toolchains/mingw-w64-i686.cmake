# Cross build for 32-bit Windows with Debian's mingw-w64 (POSIX threads), linked fully static:
#   cmake -S . -B build-windows-i686 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake -DKADRANT_WIN32_DEPS=<prefix>
# KADRANT_WIN32_DEPS is where the cross-built libjpeg-turbo is installed;
# scripts/build-windows.sh --arch i686 builds it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KADRANT_MINGW i686-w64-mingw32)
# Floating point in SSE2 registers, as the 64-bit and the Linux builds compute it: the x87 unit
# that 32-bit code uses by default keeps intermediate results in 80 bits, and the scene's
# transforms then round differently (a pixel of the fixed-camera frame). Every 32-bit processor
# that runs a current Windows has SSE2.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
