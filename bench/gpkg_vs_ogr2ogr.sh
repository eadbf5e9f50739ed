#!/usr/bin/env bash
# Times prevod-cli csv2shp into a GeoPackage against csv2shp into shapefiles
# and against GDAL's ogr2ogr writing the same two layers into a GeoPackage,
# every program the same way: /usr/bin/time, best of 3 runs for wall and CPU
# time (user + system), the largest peak memory (max RSS) of the three.
#   bench/gpkg_vs_ogr2ogr.sh [BUILD_DIR] [POINTS...]
#       (defaults: build, 200000 1000000)
#
# For each count: bench/make_waypoints.sh writes the waypoints, then
#   prevod-cli csv2shp body.csv out/body.gpkg   both layers, one GeoPackage
#   prevod-cli csv2shp body.csv out/body        both layers as shapefiles
#   ogr2ogr run twice into one GeoPackage: a WGS84 point layer, then an
#             S-JTSK one through the same datum shift (PROJ's krovak with
#             +towgs84), with its spatial index, as GDAL writes by default
# and prints the ratios: GeoPackage / shapefiles (target: at most 2), from
# the best times and as the median of 7 pairs run in turn, and ogr2ogr /
# GeoPackage (target: at least 8). Each GeoPackage run starts
# from no file. ogr2ogr's CSV reader wants the column line first, so it
# reads a copy of the file without the three lines above it (made before
# the clock starts). Not part of ctest: it needs minutes and disk.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(200000 1000000)
cli="$(realpath -m "$build")/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
source bench/timing.sh
require ogr2ogr GDAL

# Two runs into one GeoPackage, 3 times: the file removed before each pair.
measure_pair() {
    local i
    for i in 1 2 3; do
        rm -f "$work/gd/body.gpkg"
        /usr/bin/time -f '%e %U %S %M' -o "$work/t1.txt" "${first_run[@]}" > /dev/null 2> "$work/stderr.txt" \
            || { echo "failed: ${first_run[*]}" >&2; cat "$work/stderr.txt" >&2; exit 1; }
        /usr/bin/time -f '%e %U %S %M' -o "$work/t2.txt" "${second_run[@]}" > /dev/null 2> "$work/stderr.txt" \
            || { echo "failed: ${second_run[*]}" >&2; cat "$work/stderr.txt" >&2; exit 1; }
        paste -d' ' "$work/t1.txt" "$work/t2.txt" \
            | awk '{ printf "%s %s %s\n", $1 + $5, $2 + $3 + $6 + $7, ($4 > $8 ? $4 : $8) }'
    done | awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 < c { c = $2 } $3 > m { m = $3 }
                END { printf "%.2f %.2f %d\n", w, c, m }'
}

# csv2shp to a GeoPackage and to shapefiles in turn, 7 times: the medians
# of the pairs' ratios, "wall cpu". Within a pair the machine's speed
# drifts less than between best times taken minutes apart.
paired_ratios() {
    local i
    for i in 1 2 3 4 5 6 7; do
        rm -f "$work/pv/body.gpkg"
        /usr/bin/time -f '%e %U %S' -o "$work/a.txt" "$cli" csv2shp "$work/body.csv" "$work/pv/body.gpkg" \
            > /dev/null 2> "$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
        /usr/bin/time -f '%e %U %S' -o "$work/b.txt" "$cli" csv2shp "$work/body.csv" "$work/pv/body" \
            > /dev/null 2> "$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
        paste -d' ' "$work/a.txt" "$work/b.txt" | awk '{ printf "%.4f %.4f\n", $1 / $4, ($2 + $3) / ($5 + $6) }'
    done > "$work/ratios.txt"
    printf "%.2f %.2f\n" "$(cut -d' ' -f1 "$work/ratios.txt" | sort -g | sed -n 4p)" \
        "$(cut -d' ' -f2 "$work/ratios.txt" | sort -g | sed -n 4p)"
}

row() { # label, "wall cpu maxrss_kB"
    awk -v label="$1" '{ printf "  %-40s wall %7.2f s   cpu %7.2f s   max RSS %7.1f MB\n",
                            label, $1, $2, $3 / 1024 }' <<< "$2"
}

# Seven attribute fields, as prevod's tables have.
sql='SELECT Name, Lat, Long, "Day#", Hour, "Symbol#", "Altitude (Meters)" FROM gdal'
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for n in "${counts[@]}"; do
    rm -rf "$work/pv" "$work/gd"
    mkdir -p "$work/pv" "$work/gd"
    bench/make_waypoints.sh "$n" "$work/body.csv"
    tail -n +4 "$work/body.csv" > "$work/gdal.csv"
    echo "$n waypoints ($(du -m "$work/body.csv" | cut -f1) MB of CSV)"

    fresh="$work/pv/body.gpkg"
    t_gpkg=$(measure "$cli" csv2shp "$work/body.csv" "$work/pv/body.gpkg")
    t_gpkg1=$(measure "$cli" --threads 1 csv2shp "$work/body.csv" "$work/pv/body.gpkg")
    fresh=
    t_shp=$(measure "$cli" csv2shp "$work/body.csv" "$work/pv/body")
    row "prevod-cli csv2shp -> GeoPackage" "$t_gpkg"
    row "prevod-cli --threads 1 csv2shp -> GeoPackage" "$t_gpkg1"
    row "prevod-cli csv2shp -> shapefiles" "$t_shp"
    first_run=(ogr2ogr -f GPKG -nln body_wgs -a_srs EPSG:4326 -oo X_POSSIBLE_NAMES=Long
        -oo Y_POSSIBLE_NAMES=Lat -oo AUTODETECT_TYPE=YES -sql "$sql" "$work/gd/body.gpkg" "$work/gdal.csv")
    second_run=(ogr2ogr -update -nln body_jtsk -s_srs EPSG:4326 -t_srs "$krovak"
        -oo X_POSSIBLE_NAMES=Long -oo Y_POSSIBLE_NAMES=Lat -oo AUTODETECT_TYPE=YES -sql "$sql"
        "$work/gd/body.gpkg" "$work/gdal.csv")
    t_gdal=$(measure_pair)
    row "ogr2ogr twice -> one GeoPackage" "$t_gdal"
    t_pairs=$(paired_ratios)
    echo "  GeoPackage / shapefiles, best times: wall $(ratio "$(field "$t_gpkg" 1)" "$(field "$t_shp" 1)")x," \
        "cpu $(ratio "$(field "$t_gpkg" 2)" "$(field "$t_shp" 2)")x"
    echo "  GeoPackage / shapefiles, median of 7 pairs run in turn: wall $(field "$t_pairs" 1)x," \
        "cpu $(field "$t_pairs" 2)x (target: at most 2x)"
    echo "  ogr2ogr / GeoPackage: wall $(ratio "$(field "$t_gdal" 1)" "$(field "$t_gpkg" 1)")x," \
        "cpu $(ratio "$(field "$t_gdal" 2)" "$(field "$t_gpkg" 2)")x (target: at least 8x)"
    echo "  GeoPackage: $(du -m "$work/pv/body.gpkg" | cut -f1) MB, ogr2ogr's $(du -m "$work/gd/body.gpkg" | cut -f1) MB"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
