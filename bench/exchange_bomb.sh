#!/usr/bin/env bash
# Exchange files that ask for much more memory than they are worth, read by
# `tavek exchange dump` under a memory limit, next to an honest file of
# MB megabytes of text (default 100): exit code, first line of stderr, time
# and peak memory (/usr/bin/time -v) of each.
#   - honest:   MB of exchange-like text coded with -lh5-, a locked container
#   - bomb:     a few hundred bytes whose header states 1 GiB of text (refused
#               before anything is decoded)
#   - lines:    64 MiB of empty lines coded into a few kilobytes, within the
#               smallest limit, so it is decoded: it must fit in little more
#               than its own size (the lines are never copied one by one)
#   - short:    a PAP_TRAN section of 22 million one-letter records in 64 MiB,
#               coded small: each record would be a row of 100 cells, so the
#               import's reading refuses it before any row (dump shows it)
#   - device:   /dev/zero (refused: not a regular file)
# each read by `tavek exchange dump` and by the import's reading of every
# section into its transfer table (bench_exchange_codec load).
# Every run is limited to LIMIT_MB of address space (default 1024); the bombs
# must end with exit code 1 and a message, the honest file and the lines with 0.
# Run after a build: bash bench/exchange_bomb.sh [MB] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-100}
build=${2:-build}
limit_mb=${LIMIT_MB:-1024}
tavek=$build/src/main/tavek
codec=$build/bench/bench_exchange_codec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
key=$((0x5EC7A2B4)) # the shared default key (no tavek.conf in $data)

# The container around a raw -lh5- stream of a text (see src/core/exchange/archive.h).
container() { # text lh5 out [stated length]
  python3 - "$1" "$2" "$3" "$key" "${4:-}" <<'EOF'
import struct, sys
text = open(sys.argv[1], 'rb').read()
coded = bytearray(open(sys.argv[2], 'rb').read())
key = int(sys.argv[4])
stated = int(sys.argv[5]) if sys.argv[5] else len(text)
kb = struct.pack('<I', key)
for i in range(len(coded)):
    coded[i] ^= kb[i & 3]
checksum = (sum(text) + key) & 0xFFFFFFFF
header = b'SPIS\x1aLH5' + struct.pack('<i', stated) + b'\0' + struct.pack('<I', checksum) + struct.pack('<I', 2)
open(sys.argv[3], 'wb').write(header + bytes(coded))
EOF
}

run() { # name file expected-exit [load]
  local name=$1 file=$2 expected=$3
  local code=0
  local command=("$tavek" exchange dump "$file" --data "$data")
  [ "${4:-}" = load ] && command=("$codec" load "$file" "$key")
  ( ulimit -v $((limit_mb * 1024)); /usr/bin/time -v "${command[@]}" >"$work/out" 2>"$work/err" ) || code=$?
  local peak secs first
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/err")
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/err")
  first=$(grep -v -E '^\s|Command being timed|Command exited' "$work/err" | head -1 | cut -c1-300 || true)
  printf '%-7s %10s bytes  exit %d  %s  peak %d MiB  %s\n' "$name" "$(stat -L -c %s "$file" 2>/dev/null || echo -)" \
    "$code" "$secs" $((peak / 1024)) "${first:-(stdout $(stat -c %s "$work/out") bytes)}"
  if [ "$code" != "$expected" ]; then
    echo "$name: exit $code, expected $expected" >&2
    return 1
  fi
}

"$codec" sample "$mb" "$work/text" >/dev/null
"$codec" encode "$work/text" "$work/text.lh5" >/dev/null
container "$work/text" "$work/text.lh5" "$work/honest.Tavek10"

printf '[EXPORT_TABLE_NAME] = PAP_TR\r\n[RECORD_COUNT] = 0\r\nTRAN_NO,\r\n' >"$work/small"
"$codec" encode "$work/small" "$work/small.lh5" >/dev/null
container "$work/small" "$work/small.lh5" "$work/bomb.Tavek10" $((1 << 30))

python3 -c "import sys; sys.stdout.buffer.write(b'\r\n' * (32 << 20))" >"$work/lines"
"$codec" encode "$work/lines" "$work/lines.lh5" >/dev/null
container "$work/lines" "$work/lines.lh5" "$work/lines.Tavek10"

python3 -c "import sys; sys.stdout.buffer.write(b'[EXPORT_TABLE_NAME] = PAP_TRAN\r\n[RECORD_COUNT] = 0\r\nTR_NO,\r\n' + b'x\r\n' * (21 << 20))" >"$work/short"
"$codec" encode "$work/short" "$work/short.lh5" >/dev/null
container "$work/short" "$work/short.lh5" "$work/short.Tavek10"

echo "tavek exchange dump under ulimit -v $((limit_mb * 1024)) KiB:"
run honest "$work/honest.Tavek10" 0
run bomb "$work/bomb.Tavek10" 1
run lines "$work/lines.Tavek10" 0
run device /dev/zero 1
echo "every section into its transfer table (the import's reading: bench_exchange_codec load):"
run honest "$work/honest.Tavek10" 0 load
run bomb "$work/bomb.Tavek10" 1 load
run lines "$work/lines.Tavek10" 0 load
run short "$work/short.Tavek10" 1 load
run device /dev/zero 1 load
