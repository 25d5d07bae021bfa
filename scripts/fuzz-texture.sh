#!/usr/bin/env bash
# Fuzzes the texture loader's two readers with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer on), seeded from the shared image corpora.
#   scripts/fuzz-texture.sh [seconds per reader, default 1800]
# Builds in build-fuzz/. Findings are written to build-fuzz/fuzz/texture/<bmp|jpg>-crash-*
# (and leak-*, timeout-*, oom-*); copy one into fuzz/corpus/texture-regressions/ under a name
# ending in .bmp or .jpg once it is fixed, and the texture tests replay it from then on.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-1800}
seeds=../shared/corpora
[ -d "$seeds" ] || { echo "fuzz-texture: the image corpora are missing ($seeds)" >&2; exit 1; }
cmake -S . -B build-fuzz -G Ninja -DKADRANT_FUZZ=ON -DKADRANT_WERROR=OFF -DBUILD_TESTING=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" >/dev/null
cmake --build build-fuzz --target texture_bmp_fuzzer texture_jpg_fuzzer
out=build-fuzz/fuzz/texture
status=0
for kind in bmp jpg; do
  case $kind in bmp) corpus=$seeds/bmp ;; jpg) corpus=$seeds/jpeg ;; esac
  mkdir -p "$out/$kind-found"
  echo "fuzz-texture: $kind reader for $seconds s, log in $out/$kind.log"
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$out/texture_${kind}_fuzzer" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$out/$kind-" \
      "$out/$kind-found" "$corpus" fuzz/corpus/texture-regressions >"$out/$kind.log" 2>&1; then
    status=1
    echo "fuzz-texture: $kind reader: FINDING, see $out/$kind.log" >&2
  fi
  grep -h "Done [0-9]* runs" "$out/$kind.log" | tail -n 1 | sed "s/^/fuzz-texture: $kind: /" || true
done
exit $status
