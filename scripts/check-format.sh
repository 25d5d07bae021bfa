#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says; lists the files
# that are not, and fails then. With --fix, formats them in place.
#   bash scripts/check-format.sh [--fix]
set -eu
cd "$(dirname "$0")/.."
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
fix=0
parse_options --most 0 --fix -- "$@"
mapfile -d '' files < <(find platform framework demo examples tools tests bench fuzz \
  -path tests/data -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)
if [ $fix = 1 ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: ${#bad[@]} of ${#files[@]} C++ files differ from .clang-format (bash scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} C++ files formatted"
