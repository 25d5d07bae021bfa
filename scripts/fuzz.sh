#!/usr/bin/env bash
# Long fuzz runs of the libFuzzer targets (the texture loader and the form-stream reader),
# built with clang in build-fuzz/. Each target runs for the number of executions given (in
# all, spread over parallel jobs), on a working corpus under build-fuzz/corpus/<target> that
# starts from the seeds in fuzz/corpus/<target>/ and its regressions; new interesting inputs
# are merged back into that working corpus at the end. A crash, leak, timeout or sanitizer
# report is saved under build-fuzz/findings/<target>/ and fails the run.
#   bash scripts/fuzz.sh [-n EXECUTIONS] [-j JOBS] [target...]   long runs (default 10000000, nproc/2)
#   bash scripts/fuzz.sh --regressions [target...]              replay fuzz/corpus/*-regressions/
# Targets: texture_bmp texture_jpg formstream (default all three; "texture" means both readers).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${KADRANT_FUZZ_BUILD_DIR:-build-fuzz}
runs=10000000
jobs=$(( $(nproc) / 2 )); [ $jobs -ge 1 ] || jobs=1
regressions=0
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
parse_options -n=runs -j=jobs --regressions -- "$@"
mode=long
[ $regressions = 0 ] || mode=regressions
targets=("${ARGS[@]}")
[ ${#targets[@]} -gt 0 ] || targets=(texture_bmp texture_jpg formstream)
expanded=()
for t in "${targets[@]}"; do
  case "$t" in texture) expanded+=(texture_bmp texture_jpg) ;; *) expanded+=("$t") ;; esac
done
targets=("${expanded[@]}")

# Seed folders and the regression folder of a target: the texture readers share theirs, and
# also start from the third-party test images.
seeds_of() {
  case "$1" in
    texture_bmp) echo "fuzz/corpus/texture fuzz/corpus/texture-bmp tests/data/images/bmp" ;;
    texture_jpg) echo "fuzz/corpus/texture fuzz/corpus/texture-jpg tests/data/images/jpeg" ;;
    *) echo "fuzz/corpus/$1" ;;
  esac
}
regressions_of() {
  case "$1" in texture_*) echo "fuzz/corpus/texture-regressions" ;; *) echo "fuzz/corpus/$1-regressions" ;; esac
}

# The code under test (the loader, the platform core) needs the coverage instrumentation as
# much as the targets do, so the whole build gets fuzzer-no-link and the sanitizers. Warnings
# stay on but not as errors: clang does not know every option of the gcc build.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DKADRANT_FUZZ=ON -DKADRANT_WERROR=OFF \
  -DCMAKE_C_COMPILER="${CC:-clang}" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
for t in "${targets[@]}"; do
  cmake --build "$build" --target "${t}_fuzzer" -j"$(nproc)" 2>&1 | grep -vE 'warning: unknown warning option|^[0-9]+ warnings? generated' || true
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0

for t in "${targets[@]}"; do
  exe=$(find "$build/fuzz" -type f -name "${t}_fuzzer" -perm -u+x | head -n1)
  [ -n "$exe" ] || { echo "fuzz: no ${t}_fuzzer in $build" >&2; status=1; continue; }
  regressions=$(regressions_of "$t")
  findings="$build/findings/$t"
  mkdir -p "$findings"

  if [ $mode = regressions ]; then
    files=()
    [ -d "$regressions" ] && while IFS= read -r f; do files+=("$f"); done < <(find "$regressions" -type f | sort)
    if [ ${#files[@]} -eq 0 ]; then
      echo "fuzz: $t: no regression inputs"
      continue
    fi
    if "$exe" -runs=1 -artifact_prefix="$findings/" "${files[@]}" >"$build/$t-regressions.log" 2>&1; then
      echo "fuzz: $t: ${#files[@]} regression inputs replayed, no finding"
    else
      echo "fuzz: $t: a regression input fails again; see $build/$t-regressions.log" >&2
      tail -n 40 "$build/$t-regressions.log" >&2
      status=1
    fi
    continue
  fi

  corpus="$build/corpus/$t"
  fresh="$build/corpus-new/$t"
  logs="$build/logs/$t"
  rm -rf "$fresh" "$logs"
  mkdir -p "$corpus" "$fresh" "$logs"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  per_job=$(( (runs + jobs - 1) / jobs ))
  echo "fuzz: $t: $jobs jobs x $per_job executions"
  t0=$SECONDS
  # -jobs/-workers: independent processes that share the working corpus; the seeds and the
  # regressions are read, never written.
  seeddirs=()
  for d in $(seeds_of "$t") "$regressions"; do [ -d "$d" ] && seeddirs+=("$(cd "$d" && pwd)"); done
  (cd "$logs" && "$root/$exe" -jobs="$jobs" -workers="$jobs" -runs="$per_job" -max_len=65536 \
      -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$root/$findings/" \
      "${dict[@]}" "$root/$fresh" "$root/$corpus" "${seeddirs[@]}" >/dev/null 2>&1) || true
  execs=$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END{print s+0}')
  crashes=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  # keep what is new and interesting in the working corpus
  "$exe" -merge=1 "$corpus" "$fresh" >"$logs/merge.log" 2>&1 || true
  size=$(find "$corpus" -type f | wc -l)
  echo "fuzz: $t: $execs executions in $((SECONDS - t0)) s, corpus $size inputs, findings $crashes"
  if [ "$crashes" -gt 0 ]; then
    echo "fuzz: $t: findings in $findings; add each reproducer to $regressions/ once fixed" >&2
    find "$findings" -type f >&2
    status=1
  fi
done
exit $status
