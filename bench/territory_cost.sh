#!/usr/bin/env bash
# What the territory check (core/geo/territory) costs a point command: the
# same points converted with the check and with --anywhere, which skips it,
# on one thread, /usr/bin/time, best of 3 for the CPU time.
#   bench/territory_cost.sh [BUILD_DIR] [POINTS]   (defaults: build, 1000000)
# The points are random over both countries' box (47.73..51.06 N,
# 12.09..22.56 E, heights 100..1600 m), those in the territory kept (a
# user's list; a point outside would be refused, not converted), and their
# S-JTSK X Y for jtsk2wgs. Prints each direction's CPU time both ways and the
# check's share of the run; the outputs must be the same to the byte.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-1000000}
cli="$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
source bench/timing.sh
out="$work/out.txt"

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
awk -v n="$((n * 2))" 'BEGIN { srand(20270102); for (i = 0; i < n; i++) {
    lat = 47.73 + 3.33 * rand(); lon = 12.09 + 10.47 * rand(); h = 100 + 1500 * rand();
    printf "%.8f %.8f %.3f\n", lat, lon, h } }' > "$work/box.txt"
keep_territory "$cli" wgs2jtsk "$work/box.txt" "$work/kept.txt"
head -n "$n" "$work/kept.txt" > "$work/wgs.txt"
[[ $(wc -l < "$work/wgs.txt") == "$n" ]] || { echo "too few points in the territory" >&2; exit 1; }
"$cli" --threads 1 wgs2jtsk "$work/wgs.txt" > "$work/jtsk.txt"

echo "$n points in the territory, one thread"
for direction in wgs2jtsk jtsk2wgs; do
    input="$work/wgs.txt"
    [[ $direction == wgs2jtsk ]] || input="$work/jtsk.txt"
    checked=$(measure "$build/src/cli/prevod-cli" --threads 1 $direction "$input")
    sum_checked=$(md5sum < "$out" | cut -c1-32)
    anywhere=$(measure "$build/src/cli/prevod-cli" --threads 1 --anywhere $direction "$input")
    sum_anywhere=$(md5sum < "$out" | cut -c1-32)
    rate_row "$direction, checked" "$checked" "$n" points
    rate_row "$direction --anywhere" "$anywhere" "$n" points
    awk -v a="$(field "$checked" 2)" -v b="$(field "$anywhere" 2)" 'BEGIN {
        printf "  the territory check costs %.1f %% of the CPU time of the run\n", 100 * (a - b) / b }'
    echo "  same output: $([[ $sum_checked == "$sum_anywhere" ]] && echo yes || echo NO)"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
