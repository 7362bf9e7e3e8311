#!/usr/bin/env bash
# Runs the exchange reader's fuzz target (libFuzzer, address and undefined-
# behaviour sanitizers) from the seed files in tests/fuzz/seeds.
#   bash scripts/fuzz.sh [--runs N] [--seconds S] [PROGRAM]
# With both, it stops at whichever comes first.
# Default: 600 seconds with build/tests/fuzz/fuzz_exchange_reader (built by
# the normal build when clang++ is present). New inputs go to a temporary
# folder; a crash leaves its input in the working folder as crash-*. Each
# input is held to 1 GiB of memory and no single allocation over 768 MB.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
limit=(-max_total_time=600)
given=()
while [ $# -ge 2 ]; do
  case "$1" in
    --runs) given+=(-runs="$2"); shift 2 ;;
    --seconds) given+=(-max_total_time="$2"); shift 2 ;;
    *) break ;;
  esac
done
[ ${#given[@]} -gt 0 ] && limit=("${given[@]}")
program="${1:-$root/build/tests/fuzz/fuzz_exchange_reader}"
if [ ! -x "$program" ]; then
  echo "fuzz.sh: $program is missing; build first (bash scripts/build.sh)" >&2
  exit 1
fi
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
exec_args=("${limit[@]}" -seed=1 -max_len=8192 -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=768 "$corpus" "$root/tests/fuzz/seeds")
"$program" "${exec_args[@]}"
