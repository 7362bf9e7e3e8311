#!/usr/bin/env bash
# Time from start to the main window shown, on a fresh registered database:
# median of N runs (default 15) of the real program on the offscreen platform.
# Run after a build: bash bench/startup.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
program=build/src/main/tavek
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
build/bench/bench_prepare_folder "$folder/data"
export QT_QPA_PLATFORM=offscreen TAVEK_QUIT_AFTER_SHOW=1
wall=() inside=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  line=$("$program" --data "$folder/data" 2>/dev/null)
  end=$(date +%s%N)
  wall+=($(( (end - start) / 1000000 )))
  inside+=($(echo "$line" | awk '{print $5}'))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "start to main window shown, median of $runs runs:"
echo "  process wall time: $(median "${wall[@]}") ms"
echo "  inside the program: $(median "${inside[@]}") ms"
