#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and
# runs the whole test suite there; any sanitizer report fails its test. Leaks that belong to
# the graphics driver, Qt or the X libraries are suppressed by tests/reliability/lsan.supp.
#   bash scripts/sanitize.sh [--short] [extra ctest arguments...]
# --short (the test command's stage): every unit, GUI, demo and reliability test, without the
# benchmarks, the builds of outside projects and packages, the README's run command and the
# two long runs (the short soak and the extreme sizes), which the whole suite here and the
# normal build's suite still run.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
short=0
parse_options --rest --short -- "$@"
set -- "${ARGS[@]}"
build=${KADRANT_ASAN_BUILD_DIR:-build-asan}
jobs=${KADRANT_JOBS:-$(nproc)}
start=$SECONDS
exclude='valgrind|memcheck'
bench=ON
if [ $short = 1 ]; then
  exclude="$exclude|^install_|^readme_|^bench_|^guide_|^format_|soak|extremes"
  bench=OFF
fi

# Clang builds it (its sanitizers are at home there), or the compiler that KADRANT_SANITIZE_CXX
# names (with KADRANT_SANITIZE_CC beside it). A folder keeps the compiler of its first
# configuration, so one configured with another compiler is configured afresh.
cxx=${KADRANT_SANITIZE_CXX:-clang++}
cc=${KADRANT_SANITIZE_CC:-clang}
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$(command -v "$cxx")" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# gcc's flow analysis under the sanitizers reports maybe-uninitialized inside the standard
# library (std::function within std::regex), and at -O1 stringop-overflow inside
# a vector resize whose size a test computes at run time, where the plain build sees neither;
# with gcc, those two warnings alone are not made errors here.
gcc_flags=
"$cxx" --version | grep -q clang || gcc_flags="-Wno-error=maybe-uninitialized -Wno-error=stringop-overflow"
# -O1 with line tables: the sanitizers' reports keep their file and line, and the build takes
# about half the time of -O2 with full debug information.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DBUILD_TESTING=ON -DKADRANT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DKADRANT_BUILD_BENCH=$bench -DCMAKE_CXX_FLAGS="$gcc_flags" >/dev/null
cmake --build "$build" -j"$jobs"

# detect_leaks: LeakSanitizer at exit. abort_on_error/halt_on_error: the first report ends
# the process with a failure status. verify_asan_link_order=0: the reliability tests preload
# a small OpenGL error-counting shim, which then comes before the sanitizer's runtime.
# print_suppressions=0: a suppressed driver leak must not add lines to a program's stderr
# (the no-display test counts them).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:detect_odr_violation=0:verify_asan_link_order=0:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/tests/reliability/lsan.supp:print_suppressions=0:report_objects=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
# Mesa's GLX library unloads the driver at exit, before the leak check runs; the driver's
# blocks would then be reported from an unknown module that no suppression can name. Keeping
# the driver loaded from the start (preloaded) lets the checker see its memory as reachable.
# The driver of the build's own architecture (its multiarch folder, as CMake found it): with
# another architecture's Mesa installed too (the i386 one that Wine's 32-bit loader uses), the
# first driver a glob finds may be that one, which ld.so refuses in every program ("wrong ELF
# class").
multiarch=$(sed -n 's/^ *set(CMAKE_LIBRARY_ARCHITECTURE "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
[ -n "$multiarch" ] || multiarch=$("$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")" -print-multiarch 2>/dev/null || true)
preloaded=
for dri in ${multiarch:+/usr/lib/$multiarch/dri/swrast_dri.so} /usr/lib/dri/swrast_dri.so; do
  if [ -f "$dri" ]; then
    export LD_PRELOAD="$dri${LD_PRELOAD:+:$LD_PRELOAD}"
    preloaded=$dri
    break
  fi
done
[ -n "$preloaded" ] || echo "sanitize: no swrast_dri.so for ${multiarch:-this architecture}; the driver's leaks may be reported" >&2
# Mesa's software rasteriser under the sanitizers: fewer threads keep its run time down.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# memcheck cannot run a program built with AddressSanitizer (both claim the same address
# space); tests that wrap a program in valgrind are for the plain build only.
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600 -E "$exclude" "$@" || status=$?
echo "sanitize: $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s, ctest status $status"
exit $status
