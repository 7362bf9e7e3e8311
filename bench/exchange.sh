#!/usr/bin/env bash
# The exchange codec on exchange-like text (default 10 MB), side by side in one
# run: our encoder's speed and coded size against lha's (jlha-utils), decoding
# speed of ours and of liblhasa on the same stream, and each step's peak memory
# (its own process). Speeds are the best of three runs inside the process.
# Run after a build: bash bench/exchange.sh [MB] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-10}
build=${2:-build}
program=$build/bench/bench_exchange_codec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" sample "$mb" "$work/text"
length=$(stat -c %s "$work/text")
echo "text: $length bytes of exchange-like text (code page 874, CR LF)"

"$program" encode "$work/text" "$work/ours.lh5"
start=$(date +%s%N)
(cd "$work" && lha a peer.lzh text >/dev/null)
end=$(date +%s%N)
"$program" member "$work/peer.lzh" "$work/peer.lh5"
ours=$(stat -c %s "$work/ours.lh5")
peer=$(stat -c %s "$work/peer.lh5")
awk -v o="$ours" -v p="$peer" -v n="$length" -v ms=$(( (end - start) / 1000000 )) 'BEGIN {
  printf "lha    %d ms for the whole program (JVM start included), %d bytes (%.2f%%)\n", ms, p, 100 * p / n
  printf "size:  ours %d bytes, lha %d bytes: ours is %+.2f%% against lha\n", o, p, 100 * (o - p) / p }'

echo "decoding our stream:"
"$program" decode "$work/ours.lh5" "$length" "$work/back1"
"$program" lhasa "$work/ours.lh5" "$length" "$work/back2"
echo "decoding lha's stream:"
"$program" decode "$work/peer.lh5" "$length" "$work/back3"
"$program" lhasa "$work/peer.lh5" "$length" "$work/back4"
for f in back1 back2 back3 back4; do
  cmp -s "$work/text" "$work/$f" || { echo "$f differs from the text" >&2; exit 1; }
done
echo "all four decodings give the text back"
