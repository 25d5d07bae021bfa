# What the two Windows toolchain files share (mingw-w64-x86_64.cmake, mingw-w64-i686.cmake):
# Debian's mingw-w64 compilers with POSIX threads, named by KADRANT_MINGW, linked fully static,
# the cross-built dependencies found in KADRANT_WIN32_DEPS, and Wine as the emulator.
set(CMAKE_SYSTEM_NAME Windows)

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
# The prefixes a build names in CMAKE_PREFIX_PATH (an unpacked Kadrant SDK, say) are roots too:
# with the searches kept to the roots, find_package would not look there otherwise.
if(CMAKE_PREFIX_PATH)
  set(ENV{KADRANT_WIN32_PREFIXES} "${CMAKE_PREFIX_PATH}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${KADRANT_MINGW} $ENV{KADRANT_WIN32_DEPS} $ENV{KADRANT_WIN32_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs of the build (the form converter, the texture maker, the tests) run under
# Wine, in the prefix WINEPREFIX names or else the build folder's own, <build>/wine. Wine's
# loader runs both 32-bit and 64-bit programs when both of its halves are installed.
find_program(KADRANT_WINE NAMES wine)
if(KADRANT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
endif()
