#!/bin/bash
# Builds a ~100 MB mixed corpus from this machine's files (headers and docs,
# shared libraries, already-compressed files), then encodes and decodes it
# with -lh5-, -lh6- and -lh7- and compares with gzip -6 / gzip -dc on the same
# data in the same run.  Usage: bench/lzh_codec/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
bin=$build/bench/lzh_codec/lzh_codec_bench
[ -x "$bin" ] || { echo "build first: ninja -C $build lzh_codec_bench" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Appends files from stdin to list $1 until $2 bytes are collected.
pick() {
    local list=$1 budget=$2 total=0 size f
    while IFS= read -r f; do
        size=$(stat -c %s "$f" 2>/dev/null || echo 0)
        [ "$size" -gt 0 ] && [ "$size" -lt 8000000 ] || continue
        echo "$f" >> "$list"
        total=$((total + size))
        [ "$total" -lt "$budget" ] || break
    done
}
if [ -n "${CORPUS:-}" ]; then  # reuse a corpus file given in CORPUS
    cp "$CORPUS" "$tmp/corpus"
else
find /usr/include -type f | LC_ALL=C sort | pick "$tmp/list" 30000000 || true
find /usr/share/doc -type f ! -name '*.gz' | LC_ALL=C sort | pick "$tmp/list" 12000000 || true
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' | LC_ALL=C sort | pick "$tmp/list" 43000000 || true
find /usr/share/doc /usr/share/man -type f -name '*.gz' | LC_ALL=C sort | pick "$tmp/list" 15000000 || true
tar cf "$tmp/corpus" -T "$tmp/list" 2>/dev/null || true
[ -z "${KEEP_CORPUS:-}" ] || cp "$tmp/corpus" "$KEEP_CORPUS"
fi
size=$(stat -c %s "$tmp/corpus")
echo "corpus: $size bytes"

# CPU seconds (user + system) and peak KiB of a command with stdout to $1,
# the best of RUNS runs (default 3): the machine is shared, so CPU time is
# the steadier measure, and the best run the one least disturbed.
timed() {
    local out=$1; shift
    local i
    for i in $(seq "${RUNS:-3}"); do
        /usr/bin/time -f "%U %S %M" -o "$tmp/time" "$@" > "$out"
        awk '{ printf "%.2f %s\n", $1 + $2, $3 }' "$tmp/time"
    done | sort -n | head -1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
mbs() { awk -v b="$size" -v s="$1" 'BEGIN { printf "%.1f", (s > 0) ? b / s / 1e6 : 0 }'; }
row() { printf "%-8s %12s %8s %8s %8s %8s %10s\n" "$@"; }

read -r gz_s gz_kib < <(timed "$tmp/corpus.gz" gzip -6 -c "$tmp/corpus")
gz_size=$(stat -c %s "$tmp/corpus.gz")
read -r gzd_s gzd_kib < <(timed /dev/null gzip -dc "$tmp/corpus.gz")
row what bytes size/gz cpu-s MB/s time/gz peakKiB
row gzip-6 "$gz_size" 1.000 "$gz_s" "$(mbs "$gz_s")" 1.00 "$gz_kib"
row gzip-dc - - "$gzd_s" "$(mbs "$gzd_s")" 1.00 "$gzd_kib"
for m in lh5 lh6 lh7; do
    read -r s kib < <(timed "$tmp/enc.out" "$bin" enc $m "$tmp/corpus" "$tmp/corpus.$m")
    read -r _ packed _ _ _ crc < "$tmp/enc.out"
    row "enc $m" "$packed" "$(ratio "$packed" "$gz_size")" "$s" "$(mbs "$s")" "$(ratio "$s" "$gz_s")" "$kib"
    read -r s kib < <(timed "$tmp/dec.out" "$bin" dec $m "$tmp/corpus.$m" "$size")
    read -r _ _ _ _ _ dcrc < "$tmp/dec.out"
    [ "$dcrc" = "$crc" ] || { echo "CRC mismatch for $m" >&2; exit 1; }
    row "dec $m" - - "$s" "$(mbs "$s")" "$(ratio "$s" "$gzd_s")" "$kib"
done
