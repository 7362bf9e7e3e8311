#!/usr/bin/env bash
# The exchange codec on the text of a Pap smear export (data set P: PAP_TRAN,
# PAP_TR, PAP_LAB, PAP_LAB_SUB) of SMEARS (default 100,000) smears in code page
# 874: our -lh5- encoder's speed and coded size against `gzip -6` on the same
# text file, the ratio of the two speeds, the decoding speed of ours and of
# liblhasa, and the coded size against lha's (jlha-utils). Every speed is the
# median of RUNS (default 5) runs; our codec is timed inside its process
# (reading and writing the files left out), gzip as the whole program reading
# the text from the page cache and writing to a file. Each step of ours runs
# in its own process, with its peak memory.
# Run after a build: nice bash bench/exchange.sh [SMEARS] [RUNS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
smears=${1:-100000}
runs=${2:-5}
build=${3:-build}
program=$build/bench/bench_exchange_codec
export BENCH_RUNS=$runs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" papsample "$smears" "$work/text"
length=$(stat -c %s "$work/text")
echo "text: $length bytes, a Pap smear export of $smears smears (code page 874, CR LF); $runs runs each"

ours_line=$("$program" encode "$work/text" "$work/ours.lh5")
echo "ours:  $ours_line"
ours_mbs=$(sed -E 's/^encode ([0-9.]+) MB\/s.*/\1/' <<<"$ours_line")

gzip_ms=()
for ((r = 0; r < runs; r++)); do
  start=$(date +%s%N)
  gzip -6 -c "$work/text" >"$work/text.gz"
  end=$(date +%s%N)
  gzip_ms+=($(( (end - start) / 1000000 )))
done
gzip_bytes=$(stat -c %s "$work/text.gz")
ours_bytes=$(stat -c %s "$work/ours.lh5")
printf '%s\n' "${gzip_ms[@]}" | sort -n | awk -v n="$length" -v g="$gzip_bytes" -v o="$ours_bytes" \
  -v om="$ours_mbs" -v all="${gzip_ms[*]}" '
  { ms[NR] = $1 }
  END {
    med = NR % 2 ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2
    gm = n / 1e6 / (med / 1000)
    printf "gzip -6: %.1f MB/s (%.0f ms; runs in ms: %s), %d bytes (%.2f%%)\n", gm, med, all, g, 100 * g / n
    printf "speed:   ours / gzip -6 = %.2f\n", om / gm
    printf "size:    ours %d bytes, gzip -6 %d bytes: ours is %+.2f%% against gzip -6\n", o, g, 100 * (o - g) / g }'

echo "decoding our stream:"
"$program" decode "$work/ours.lh5" "$length" "$work/back1"
"$program" lhasa "$work/ours.lh5" "$length" "$work/back2"
for f in back1 back2; do
  cmp -s "$work/text" "$work/$f" || { echo "$f differs from the text" >&2; exit 1; }
done
echo "both decoders give the text back"

if command -v lha >/dev/null; then
  (cd "$work" && lha a peer.lzh text >/dev/null)
  "$program" member "$work/peer.lzh" "$work/peer.lh5"
  peer=$(stat -c %s "$work/peer.lh5")
  awk -v o="$ours_bytes" -v p="$peer" -v n="$length" 'BEGIN {
    printf "lha:     %d bytes (%.2f%%): ours is %+.2f%% against lha\n", p, 100 * p / n, 100 * (o - p) / p }'
  BENCH_RUNS=1 "$program" decode "$work/peer.lh5" "$length" "$work/back3" >/dev/null
  cmp -s "$work/text" "$work/back3" || { echo "our decoder misreads lha's stream" >&2; exit 1; }
  echo "our decoder reads lha's stream back to the text"
fi
