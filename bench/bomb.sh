#!/usr/bin/env bash
# Peak memory and time (/usr/bin/time -v) of the real program on exchange
# files that pad a bomb so that its payload looks large enough for the text
# it states, on an honest text of MB megabytes (1 GiB), and on a facility list:
#   - char:    MB megabytes of one character, packed, then random bytes appended up
#              to 11.5 MB: its header states 1 GiB over a payload large enough
#              for 100 bytes per byte, but the coded stream is a few kilobytes
#   - copies:  MB megabytes of copies of one real Pap smear record in a PAP_TRAN
#              section, packed, padded to 11.4 MB the same way
#   - zeros:   1 GiB + 21 bytes of zeros (no container: a plain text)
#   - honest:  a Pap smear export text of about MB megabytes (bench_exchange_codec
#              papsample), through `exchange pack`, `exchange dump` and `import`
#   - a facility list of CSV_MB megabytes through `hospitals import`
# Each bomb goes through `exchange dump` and `import`; the bombs must be
# refused (exit 1). The text files are made first and are not measured.
# Takes several minutes and a few GB of disk; run once, niced:
#   nice bash bench/bomb.sh [MB] [CSV_MB] [BUILD_DIR]
# (MB: megabytes of the bombs' and the honest text, default 1024.)
set -euo pipefail
cd "$(dirname "$0")/.."
text_mb=${1:-1024}
csv_mb=${2:-50}
build=${3:-build}
tavek=$build/src/main/tavek
codec=$build/bench/bench_exchange_codec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_prepare_folder" "$work/template" >/dev/null
# (two bytes short: pack ends an unfinished last line with CR LF)
bytes=$(((text_mb << 20) - 2))

measure() { # name expected-exit command...
  local name=$1 expected=$2
  shift 2
  local code=0
  /usr/bin/time -v "$@" >/dev/null 2>"$work/err" || code=$?
  local peak secs first
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/err")
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/err")
  first=$(grep -v -E '^\s|Command being timed|Command exited' "$work/err" | head -1 | cut -c1-160 || true)
  printf '%-26s exit %d  wall %8s  peak %6d MiB  %s\n' "$name" "$code" "$secs" $((peak / 1024)) "$first"
  if [ "$expected" != any ] && [ "$code" != "$expected" ]; then
    echo "$name: exit $code, expected $expected" >&2
  fi
}

fresh() { rm -rf "$work/data"; cp -r "$work/template" "$work/data"; }

# Appends random bytes to a packed file up to a total size.
pad() { # file total
  local have
  have=$(stat -c %s "$1")
  head -c $(($2 - have)) /dev/urandom >>"$1"
}

# A bomb: the text packed by the program, then padded.
bomb() { # text out total
  "$tavek" exchange pack "$1" "$2" --data "$work/template" >/dev/null
  echo "  $(basename "$2"): $(stat -c %s "$2") bytes coded before padding"
  pad "$2" "$3"
  rm -f "$1"
}

echo "making the files"
head -c "$bytes" /dev/zero | tr '\0' 'x' >"$work/char.txt"
bomb "$work/char.txt" "$work/PS5063-0001010001.Tavek10" 11500000

"$codec" papsample 1 "$work/one.txt" >/dev/null
python3 - "$work/one.txt" "$work/copies.txt" "$bytes" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')
head, record = lines[:3], lines[3] + b'\r\n'
with open(sys.argv[2], 'wb') as out:
    start = b'\r\n'.join(head) + b'\r\n'
    out.write(start)
    left = int(sys.argv[3]) - len(start)
    block = record * ((1 << 20) // len(record) + 1)
    while left > 0:
        out.write(block[:left])
        left -= len(block)
PY
bomb "$work/copies.txt" "$work/PS5063-0001010002.Tavek10" 11400000

head -c $(((1 << 30) + 21)) /dev/zero >"$work/PS5063-0001010003.Tavek10"

smears=$((bytes / 2150))
"$codec" papsample "$smears" "$work/honest.txt" >/dev/null
python3 - "$work/hospitals.csv" "$csv_mb" <<'PY'
import random, sys
rnd = random.Random(7)
with open(sys.argv[1], 'w', encoding='utf-8') as out:
    out.write('CODE,NAME,TITLE,AREA\n')
    size, n = 0, 0
    while size < int(sys.argv[2]) * 1000000:
        n += 1
        row = '%d,"โรงพยาบาลส่งเสริมสุขภาพตำบล %08x",รพ.สต.,%06d\n' % (1000000 + n, rnd.getrandbits(32), 500101 + n % 90)
        out.write(row)
        size += len(row.encode('utf-8'))
PY
echo "  honest text: $(stat -c %s "$work/honest.txt") bytes ($smears smears);" \
  "facility list: $(stat -c %s "$work/hospitals.csv") bytes, $(($(wc -l <"$work/hospitals.csv") - 1)) rows"

echo "padded bombs (file size, then each run):"
for f in 1 2 3; do
  file=$work/PS5063-000101000$f.Tavek10
  name=$(case $f in 1) echo char ;; 2) echo copies ;; 3) echo zeros ;; esac)
  echo "  $name: $(stat -c %s "$file") bytes"
  expected=1
  [ "$f" = 3 ] && expected=any # a plain text without sections: nothing to import
  measure "$name: exchange dump" "$expected" "$tavek" exchange dump "$file" --data "$work/template"
  fresh
  measure "$name: import" "$expected" "$tavek" import "$file" --take new --data "$work/data"
done

echo "honest text of $(stat -c %s "$work/honest.txt") bytes:"
measure "honest: exchange pack" 0 "$tavek" exchange pack "$work/honest.txt" "$work/PS5063-0001010004.Tavek10" --data "$work/template"
echo "  packed: $(stat -c %s "$work/PS5063-0001010004.Tavek10") bytes"
rm -f "$work/honest.txt"
measure "honest: exchange dump" 0 "$tavek" exchange dump "$work/PS5063-0001010004.Tavek10" --data "$work/template"
fresh
measure "honest: import" 0 "$tavek" import "$work/PS5063-0001010004.Tavek10" --take new --data "$work/data"

echo "facility list of $(stat -c %s "$work/hospitals.csv") bytes:"
fresh
measure "hospitals import" 0 "$tavek" hospitals import "$work/hospitals.csv" --data "$work/data"
