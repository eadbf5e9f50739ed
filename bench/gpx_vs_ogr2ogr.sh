#!/usr/bin/env bash
# Times prevod-cli csv2shp on GPX waypoints beside the same points as a
# waypoint CSV file, and beside GDAL's ogr2ogr making the same two layers
# from the GPX; then shp2csv writing GPX beside writing CSV. Wall time, CPU
# time and peak memory (max RSS) of each run, per count for flatness.
#   bench/gpx_vs_ogr2ogr.sh [BUILD_DIR] [POINTS...]   (defaults: build, 100000 1000000)
#
# For each count: bench/make_waypoints.sh and bench/make_gpx.sh write the
# same points, then
#   prevod-cli csv2shp body.csv       both layers from the CSV file
#   prevod-cli csv2shp body.gpx       both layers from the GPX file
#   ogr2ogr                           run twice on the GPX's waypoints layer:
#                                     a WGS84 point layer, and an S-JTSK one
#                                     through the same datum shift
#   prevod-cli shp2csv ... back.gpx   vs ... back.csv
# Not part of ctest: it needs minutes and a few hundred MB of disk.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(100000 1000000)
cli="$(pwd)/$build/prevod-cli"
[[ -x $cli ]] || cli="$(pwd)/$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no prevod-cli in $build: build first" >&2; exit 2; }
source bench/timing.sh
require ogr2ogr GDAL

# One run of a command (ogr2ogr will not write its layer over the last
# run's), its output thrown away: "wall cpu maxrss_kB".
measure_once() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" \
        || { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
    awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 }' "$work/time.txt"
}

row() { # label, "wall cpu maxrss_kB", points
    awk -v label="$1" -v n="$3" '{ printf "  %-36s wall %7.2f s  cpu %7.2f s (%5.2f us/point)  max RSS %7.1f MB\n",
                            label, $1, $2, $2 * 1e6 / n, $3 / 1024 }' <<< "$2"
}

# The GPX waypoint fields that match prevod's tables.
sql='SELECT name, ele, time FROM waypoints'
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for n in "${counts[@]}"; do
    rm -rf "$work/pv" "$work/gd"
    mkdir -p "$work/pv" "$work/gd"
    bench/make_waypoints.sh "$n" "$work/body.csv"
    bench/make_gpx.sh "$n" "$work/body.gpx"
    echo "$n waypoints ($(du -m "$work/body.csv" | cut -f1) MB of CSV, $(du -m "$work/body.gpx" | cut -f1) MB of GPX)"

    row "prevod-cli csv2shp body.csv" "$(measure_once "$cli" csv2shp "$work/body.csv" "$work/pv/csv")" "$n"
    row "prevod-cli csv2shp body.gpx" "$(measure_once "$cli" csv2shp "$work/body.gpx" "$work/pv/body")" "$n"
    t_wgs=$(measure_once ogr2ogr -f 'ESRI Shapefile' -sql "$sql" "$work/gd/body_wgs.shp" "$work/body.gpx")
    t_jtsk=$(measure_once ogr2ogr -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs "$krovak" -sql "$sql" \
        "$work/gd/body_jtsk.shp" "$work/body.gpx")
    row "ogr2ogr GPX -> WGS84 layer" "$t_wgs" "$n"
    row "ogr2ogr GPX -> S-JTSK layer" "$t_jtsk" "$n"
    row "ogr2ogr both layers" "$(both "$t_wgs" "$t_jtsk")" "$n"

    row "prevod-cli shp2csv -> back.csv" "$(measure_once "$cli" shp2csv "$work/pv/body_jtsk.shp" "$work/pv/back.csv")" "$n"
    row "prevod-cli shp2csv -> back.gpx" "$(measure_once "$cli" shp2csv "$work/pv/body_jtsk.shp" "$work/pv/back.gpx")" "$n"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
