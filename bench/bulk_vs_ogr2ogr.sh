#!/usr/bin/env bash
# Times prevod-cli's bulk conversions against GDAL's ogr2ogr doing the same
# work, every program the same way: /usr/bin/time, best of 3 runs for wall and
# CPU time (user + system), the largest peak memory (max RSS) of the three.
#   bench/bulk_vs_ogr2ogr.sh [--ref REF_CLI] [BUILD_DIR] [POINTS...]
#       (defaults: build, 200000 100000 1000000)
#
# For each count: bench/make_waypoints.sh writes the waypoints, then
#   csv2shp   prevod-cli csv2shp (both layers in one run)
#             vs ogr2ogr run twice: a WGS84 point layer, and an S-JTSK one
#             through the same datum shift (PROJ's krovak with +towgs84)
#   shp2csv   prevod-cli shp2csv of prevod's S-JTSK layer
#             vs ogr2ogr of the same layer into a WGS84 CSV file
# ogr2ogr runs for the first count only (the comparison); the others show
# that prevod-cli's peak memory stays flat. REF_CLI, a prevod-cli built from
# an earlier commit (see bench/cli_vs_cs2cs.sh), runs too: its peak memory is
# the yardstick, and the checksums (md5sum) of its ten layer files and its
# waypoint file must equal this build's.
# ogr2ogr's CSV reader wants the column line first, so it reads a copy of the
# file without the three lines above it (made before the clock starts).
# Not part of ctest: it needs minutes and a few hundred MB of disk.
set -euo pipefail
cd "$(dirname "$0")/.."
ref=
if [[ ${1:-} == --ref ]]; then
    ref=${2:?--ref needs a prevod-cli}
    shift 2
fi
build=${1:-build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(200000 100000 1000000)
cli="$(pwd)/$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
[[ -z $ref || -x $ref ]] || { echo "no $ref" >&2; exit 2; }
source bench/timing.sh
require ogr2ogr GDAL

row() { # label, "wall cpu maxrss_kB"
    awk -v label="$1" '{ printf "  %-34s wall %7.2f s   cpu %7.2f s   max RSS %7.1f MB\n",
                            label, $1, $2, $3 / 1024 }' <<< "$2"
}

# One checksum over the files of a folder, by name.
checksum() { (cd "$1" && md5sum $(ls | sort)) | md5sum | cut -c1-32; }

# Seven attribute fields, as prevod's tables have.
sql='SELECT Name, Lat, Long, "Day#", Hour, "Symbol#", "Altitude (Meters)" FROM gdal'
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
first=1
for n in "${counts[@]}"; do
    rm -rf "$work/pv" "$work/gd" "$work/ref"
    mkdir -p "$work/pv" "$work/gd" "$work/ref"
    bench/make_waypoints.sh "$n" "$work/body.csv"
    tail -n +4 "$work/body.csv" > "$work/gdal.csv"
    echo "$n waypoints ($(du -m "$work/body.csv" | cut -f1) MB of CSV)"

    t_cli=$(measure "$cli" csv2shp "$work/body.csv" "$work/pv/body")
    t_one=$(measure "$cli" --threads 1 csv2shp "$work/body.csv" "$work/pv/body")
    row "prevod-cli csv2shp (both layers)" "$t_cli"
    row "prevod-cli --threads 1 csv2shp" "$t_one"
    if ((first)); then
        t_wgs=$(measure ogr2ogr -overwrite -f 'ESRI Shapefile' -a_srs EPSG:4326 -oo X_POSSIBLE_NAMES=Long \
            -oo Y_POSSIBLE_NAMES=Lat -oo AUTODETECT_TYPE=YES -sql "$sql" \
            "$work/gd/body_wgs.shp" "$work/gdal.csv")
        t_jtsk=$(measure ogr2ogr -overwrite -f 'ESRI Shapefile' -s_srs EPSG:4326 -t_srs "$krovak" \
            -oo X_POSSIBLE_NAMES=Long -oo Y_POSSIBLE_NAMES=Lat -oo AUTODETECT_TYPE=YES -sql "$sql" \
            "$work/gd/body_jtsk.shp" "$work/gdal.csv")
        t_gdal=$(both "$t_wgs" "$t_jtsk")
        row "ogr2ogr CSV -> WGS84 layer" "$t_wgs"
        row "ogr2ogr CSV -> S-JTSK layer" "$t_jtsk"
        row "ogr2ogr both layers" "$t_gdal"
        echo "  ogr2ogr / prevod-cli csv2shp: wall $(ratio "$(field "$t_gdal" 1)" "$(field "$t_cli" 1)")x," \
            "cpu $(ratio "$(field "$t_gdal" 2)" "$(field "$t_cli" 2)")x"
    fi
    if [[ -n $ref ]]; then
        t_ref=$(measure "$ref" csv2shp "$work/body.csv" "$work/ref/body")
        row "reference prevod-cli csv2shp" "$t_ref"
        echo "  peak memory / reference's: $(ratio "$(field "$t_cli" 3)" "$(field "$t_ref" 3)")x"
    fi

    t_cli=$(measure "$cli" shp2csv "$work/pv/body_jtsk.shp" "$work/pv/back.csv")
    t_one=$(measure "$cli" --threads 1 shp2csv "$work/pv/body_jtsk.shp" "$work/pv/back.csv")
    row "prevod-cli shp2csv" "$t_cli"
    row "prevod-cli --threads 1 shp2csv" "$t_one"
    if ((first)); then
        fresh="$work/gd/back.csv"
        t_gdal=$(measure ogr2ogr -f CSV -s_srs "$krovak" -t_srs EPSG:4326 -lco GEOMETRY=AS_XY \
            -select name "$work/gd/back.csv" "$work/pv/body_jtsk.shp")
        fresh=
        row "ogr2ogr S-JTSK layer -> WGS84 CSV" "$t_gdal"
        echo "  ogr2ogr / prevod-cli shp2csv: wall $(ratio "$(field "$t_gdal" 1)" "$(field "$t_cli" 1)")x," \
            "cpu $(ratio "$(field "$t_gdal" 2)" "$(field "$t_cli" 2)")x"
    fi
    if [[ -n $ref ]]; then
        t_ref=$(measure "$ref" shp2csv "$work/ref/body_jtsk.shp" "$work/ref/back.csv")
        row "reference prevod-cli shp2csv" "$t_ref"
        echo "  peak memory / reference's: $(ratio "$(field "$t_cli" 3)" "$(field "$t_ref" 3)")x"
        echo "  layers and waypoint file: md5 $(checksum "$work/pv"), reference's $(checksum "$work/ref")" \
            "- $([[ $(checksum "$work/pv") == "$(checksum "$work/ref")" ]] && echo identical || echo DIFFERENT)"
    fi
    first=0
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
