#!/bin/bash
# The move of an older installation of SMEARS (default 1,000,000) Pap smears with
# their detail rows, from an SQLite file shaped like its Access database:
# rows per second and the peak memory of each step (/usr/bin/time -v).
# Usage: nice bash bench/migration.sh [SMEARS] [BUILD_DIR]
set -euo pipefail
smears=${1:-1000000}
build=${2:-build}
bin="$build/bench/bench_migration"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peak() { grep "Maximum resident" "$1" | awk '{print $6 / 1024 " MB"}'; }
/usr/bin/time -v "$bin" make "$smears" "$work/old.sqlite" 2>"$work/make.time"
echo "source file: $(du -h "$work/old.sqlite" | cut -f1), peak memory of its making: $(peak "$work/make.time")"
/usr/bin/time -v "$bin" migrate "$work/old.sqlite" "$work/folder" 2>"$work/migrate.time"
echo "migration: wall $(grep 'Elapsed (wall' "$work/migrate.time" | awk '{print $8}'), peak memory $(peak "$work/migrate.time")"
echo "pap.db: $(du -h "$work/folder/pap.db" | cut -f1)"
