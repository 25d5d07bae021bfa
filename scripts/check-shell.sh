#!/usr/bin/env bash
# Checks every shell script of the tree with shellcheck at warning level, following the files
# the scripts source (-x; .shellcheckrc says where the "# shellcheck source=" lines start from).
# The scripts are the *.sh and *.sh.in files and every file whose first line runs a shell; a
# finding is fixed or, where the code is right as it stands, disabled on its line with the reason.
#   bash scripts/check-shell.sh
set -eu
cd "$(dirname "$0")/.."
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
parse_options --most 0 -- "$@"
command -v shellcheck >/dev/null || { echo "check-shell: no shellcheck (Debian: shellcheck)" >&2; exit 1; }
scripts=()
while IFS= read -r -d '' f; do
  case "$f" in
    *.sh | *.sh.in) scripts+=("$f") ;;
    *) head -n 1 "$f" 2>/dev/null | grep -qE '^#!(/usr)?/bin/(env )?(ba|da)?sh\b' && scripts+=("$f") ;;
  esac
done < <(find . \( -path ./.git -o -path './build*' -o -path ./tests/data \) -prune -o -type f -print0 | sort -z)
[ ${#scripts[@]} -gt 0 ] || { echo "check-shell: no shell scripts found" >&2; exit 1; }
shellcheck -S warning -x "${scripts[@]}" || { echo "check-shell: shellcheck reports the findings above" >&2; exit 1; }
echo "check-shell: ${#scripts[@]} shell scripts, no finding"
