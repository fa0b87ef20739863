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

timed() {  # prints "seconds peakKiB" of a command whose stdout goes to $1
    local out=$1; shift
    /usr/bin/time -f "%e %M" -o "$tmp/time" "$@" > "$out"
    cat "$tmp/time"
}
read -r gz_s gz_kib < <(timed "$tmp/corpus.gz" gzip -6 -c "$tmp/corpus")
gz_size=$(stat -c %s "$tmp/corpus.gz")
read -r gzd_s gzd_kib < <(timed /dev/null gzip -dc "$tmp/corpus.gz")
mbs() { awk -v b="$size" -v s="$1" 'BEGIN { printf "%.1f", (s > 0) ? b / s / 1e6 : 0 }'; }
printf "%-8s %12s %8s %8s %8s %8s %10s\n" what bytes ratio/gz s MB/s t/gz peakKiB
printf "%-8s %12s %8s %8s %8s %8s %10s\n" gzip-6 "$gz_size" 1.000 "$gz_s" "$(mbs "$gz_s")" 1.00 "$gz_kib"
printf "%-8s %12s %8s %8s %8s %8s %10s\n" gzip-dc - - "$gzd_s" "$(mbs "$gzd_s")" 1.00 "$gzd_kib"
for m in lh5 lh6 lh7; do
    read -r _ packed secs _ kib crc < <("$bin" enc $m "$tmp/corpus" "$tmp/corpus.$m")
    printf "%-8s %12s %8s %8s %8s %8s %10s\n" "enc $m" "$packed" \
        "$(awk -v a="$packed" -v b="$gz_size" 'BEGIN{printf "%.3f", a/b}')" "$secs" "$(mbs "$secs")" \
        "$(awk -v a="$secs" -v b="$gz_s" 'BEGIN{printf "%.2f", a/b}')" "$kib"
    read -r _ _ dsecs _ dkib dcrc < <("$bin" dec $m "$tmp/corpus.$m" "$size")
    [ "$dcrc" = "$crc" ] || { echo "CRC mismatch for $m" >&2; exit 1; }
    printf "%-8s %12s %8s %8s %8s %8s %10s\n" "dec $m" - - "$dsecs" "$(mbs "$dsecs")" \
        "$(awk -v a="$dsecs" -v b="$gzd_s" 'BEGIN{printf "%.2f", a/b}')" "$dkib"
done
