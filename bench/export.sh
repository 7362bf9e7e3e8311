#!/usr/bin/env bash
# `tavek export P --all-unsent` of SMEARS (default 100,000) Pap smears, each with
# its detail rows and a cytology reading with its finding rows: wall time, CPU
# time and peak memory of the real program, median of RUNS (default 3), each on a
# fresh copy of the same folder. The folder is filled once by importing the text
# of `bench_exchange_codec papsample` as a P and a C file; the export marks are
# then cleared so that every smear is unsent.
# Run after a build: nice bash bench/export.sh [SMEARS] [RUNS] [BUILD_DIR]
# KEEP_FOLDER=DIR keeps the filled folder; EXPORT_FOLDER=DIR uses it instead of filling.
set -euo pipefail
cd "$(dirname "$0")/.."
smears=${1:-100000}
runs=${2:-3}
build=${3:-build}
program=$build/src/main/tavek
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ -n "${EXPORT_FOLDER:-}" ]]; then
  # A folder filled by an earlier run (kept with KEEP_FOLDER=DIR).
  cp -r "$EXPORT_FOLDER" "$work/template"
else
  "$build/bench/bench_prepare_folder" "$work/template"
  "$build/bench/bench_exchange_codec" papsample "$smears" "$work/sample.txt"
  "$program" exchange pack "$work/sample.txt" "$work/PS5063-0001010000.Tavek10" --data "$work/template" >/dev/null
  "$program" exchange pack "$work/sample.txt" "$work/CS5063-0001010000.Tavek10" --data "$work/template" >/dev/null
  start=$(date +%s%N)
  "$program" import "$work/PS5063-0001010000.Tavek10" --take new --data "$work/template" >/dev/null
  "$program" import "$work/CS5063-0001010000.Tavek10" --take new --data "$work/template" >/dev/null
  sqlite3 "$work/template/pap.db" "UPDATE pap_tran SET EXPORT_DATE = NULL, SELECT_FLAG = NULL"
  echo "folder of $(sqlite3 "$work/template/pap.db" "SELECT count(*) FROM pap_tran") smears," \
  "$(sqlite3 "$work/template/pap.db" "SELECT count(*) FROM pap_tr") detail rows," \
  "$(sqlite3 "$work/template/pap.db" "SELECT count(*) FROM pap_lab") readings," \
  "$(sqlite3 "$work/template/pap.db" "SELECT count(*) FROM pap_lab_sub") finding rows" \
  "(filled in $(( ($(date +%s%N) - start) / 1000000 )) ms)"
fi
[[ -n "${KEEP_FOLDER:-}" ]] && cp -r "$work/template" "$KEEP_FOLDER"

wall=() cpu=() peak=()
for _ in $(seq "$runs"); do
  rm -rf "$work/run" "$work/out"
  cp -r "$work/template" "$work/run"
  mkdir "$work/out"
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$program" export P --all-unsent --data "$work/run" --to "$work/out" >"$work/log"
  read -r e u s m <"$work/time"
  wall+=("$e") cpu+=("$(echo "$u + $s" | bc)") peak+=("$m")
done
# The floor, on the same folder: the same rows read with one query per table,
# their text made and coded; read in place as the export reads them, and
# through QSqlQuery.
/usr/bin/time -f '%M' -o "$work/floortime" "$build/bench/bench_export_floor" "$work/template" >"$work/floor"
floorpeak=$(cat "$work/floortime")
floor=$(awk '/^FLOOR_SECONDS/ {print $2}' "$work/floor")
qtfloor=$(awk '/^QT_FLOOR_SECONDS/ {print $2}' "$work/floor")
size=$(stat -c %s "$work"/out/P*)
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
sed -n '2,$p' "$work/log"
echo "file: $size bytes"
echo "export, median of $runs runs: wall $(median "${wall[@]}") s, CPU $(median "${cpu[@]}") s," \
  "peak memory $(( $(median "${peak[@]}") / 1024 )) MiB (runs: wall ${wall[*]} s; peak ${peak[*]} KiB)"
grep -v '_SECONDS' "$work/floor"
echo "floor: $floor s (peak memory of both readings $(( floorpeak / 1024 )) MiB); export / floor: $(echo "scale=2; $(median "${wall[@]}") / $floor" | bc)" \
  "(export / the floor read through QSqlQuery: $(echo "scale=2; $(median "${wall[@]}") / $qtfloor" | bc))"
