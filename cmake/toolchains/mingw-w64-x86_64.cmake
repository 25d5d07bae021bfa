# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX threads), linked fully static:
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DKADRANT_WIN32_DEPS=<prefix>
# KADRANT_WIN32_DEPS is where the cross-built libjpeg-turbo is installed;
# scripts/build-windows.sh builds it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KADRANT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KADRANT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KADRANT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KADRANT_MINGW}-windres)

# Without -static the programs import libwinpthread-1.dll (-static-libgcc and
# -static-libstdc++ do not cover it).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The toolchain file is read again for every try_compile, where only the environment is kept.
if(KADRANT_WIN32_DEPS)
  set(ENV{KADRANT_WIN32_DEPS} "${KADRANT_WIN32_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${KADRANT_MINGW} $ENV{KADRANT_WIN32_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs of the build (the form converter, the texture maker, the tests) run under
# Wine, in the prefix WINEPREFIX names or else the build folder's own, <build>/wine.
find_program(KADRANT_WINE NAMES wine)
if(KADRANT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
endif()
