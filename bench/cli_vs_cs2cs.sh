#!/usr/bin/env bash
# Times prevod-cli against PROJ's cs2cs on the same points, text in and text
# out, in both directions.
#   bench/cli_vs_cs2cs.sh [BUILD_DIR] [POINTS]      (defaults: build, 1000000)
# Makes POINTS random points over the Czech Republic (48.55..51.06 N,
# 12.09..18.87 E, heights 100..1600 m) in a temporary folder, converts them
# with both programs, and prints the wall and CPU time and points per second
# of each (CPU time is steadier on a busy machine).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
points=${2:-1000000}
cli="$build/src/cli/prevod-cli"
[[ -x $cli ]] || cli="$build/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
command -v cs2cs >/dev/null || { echo "cs2cs (PROJ) is not installed" >&2; exit 2; }

krovak="+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 \
+x_0=0 +y_0=0 +ellps=bessel +towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs"
wgs84="+proj=longlat +datum=WGS84"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# prevod-cli reads LATITUDE LONGITUDE HEIGHT, cs2cs LONGITUDE LATITUDE HEIGHT.
awk -v n="$points" 'BEGIN { srand(20240601); for (i = 0; i < n; i++) {
    lat = 48.55 + 2.51 * rand(); lon = 12.09 + 6.78 * rand(); h = 100 + 1500 * rand();
    printf "%.8f %.8f %.3f\n", lat, lon, h } }' > "$work/wgs.txt"
awk '{ print $2, $1, $3 }' "$work/wgs.txt" > "$work/wgs_lonlat.txt"
"$cli" wgs2jtsk "$work/wgs.txt" > "$work/jtsk.txt"

# "wall cpu" seconds of one command (cpu = user + system), output thrown away.
measure() {
    local TIMEFORMAT='%R %U %S' times
    times=$( { time "$@" > /dev/null; } 2>&1 )
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<< "$times"
}

row() { # label, "wall cpu"
    awk -v label="$1" -v n="$points" '{
        printf "%-26s wall %7.3f s %10.0f points/s   cpu %7.3f s %10.0f points/s\n",
               label, $1, n / $1, $2, n / $2 }' <<< "$2"
}

echo "$points points, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
t1=$(measure "$cli" wgs2jtsk "$work/wgs.txt")
t2=$(measure cs2cs -f %.3f $wgs84 +to $krovak "$work/wgs_lonlat.txt")
t3=$(measure "$cli" jtsk2wgs "$work/jtsk.txt")
t4=$(measure cs2cs -f %.10f $krovak +to $wgs84 "$work/jtsk.txt")
row "prevod-cli wgs2jtsk" "$t1"
row "cs2cs WGS84 -> S-JTSK" "$t2"
row "prevod-cli jtsk2wgs" "$t3"
row "cs2cs S-JTSK -> WGS84" "$t4"
awk -v a="$t1" -v b="$t2" -v c="$t3" -v d="$t4" 'BEGIN {
    split(a, f); split(b, g); split(c, h); split(d, k);
    printf "prevod-cli / cs2cs points per second, wall (cpu): forward %.2f (%.2f), inverse %.2f (%.2f)\n",
           g[1] / f[1], g[2] / f[2], k[1] / h[1], k[2] / h[2] }'
