#!/usr/bin/env bash
# Times prevod-cli convert against PROJ's cs2cs on the same points, both
# reading a file and writing a file, every program the same way
# (bench/timing.sh: /usr/bin/time, best of 3 for wall and CPU time, the
# largest peak memory):
#   bench/convert_vs_cs2cs.sh [BUILD_DIR] [POINTS...]   (defaults: build, 1000000)
# For each count: POINTS random points over the Czech Republic and Slovakia
# (47.75..51.05 N, 12.1..22.5 E, heights 100..1600 m) converted
#   etrs89 -> tm33   (cs2cs EPSG:4937 EPSG:3045: the same axes, N E h out)
#   jtsk -> etrs89   (cs2cs with the own method's seven parameters, as
#                     bench/cli_vs_cs2cs.sh takes S-JTSK)
# by prevod-cli on every core (the default), on 2 threads (the machines the
# README's other figures come from have 2 cores), on 1, and cs2cs, then
# cs2cs's wall time over each prevod-cli's and its CPU time over
# prevod-cli --threads 1's. Run it on a quiet machine: the load is printed
# at the start and the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1000000)
cli="$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
source bench/timing.sh
require cs2cs PROJ
out="$work/out.txt"
etrs89="+proj=longlat +ellps=GRS80 +towgs84=0,0,0"

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for n in "${counts[@]}"; do
    awk -v n="$n" 'BEGIN { srand(20270102); for (i = 0; i < n; i++) {
        lat = 47.75 + 3.3 * rand(); lon = 12.1 + 10.4 * rand(); h = 100 + 1500 * rand();
        printf "%.9f %.9f %.3f\n", lat, lon, h } }' > "$work/etrs.txt"
    "$cli" --anywhere convert --from etrs89 --to jtsk "$work/etrs.txt" > "$work/jtsk.txt"
    echo "$n points"
    for pair in "etrs89 tm33" "jtsk etrs89"; do
        read -r from to <<< "$pair"
        if [[ $from == etrs89 ]]; then
            input="$work/etrs.txt"
            cs2cs=(cs2cs -f %.3f EPSG:4937 EPSG:3045 "$input")
        else
            input="$work/jtsk.txt"
            cs2cs=(cs2cs -f %.9f $krovak +to $etrs89 "$input")
        fi
        t_all=$(measure "$cli" --anywhere convert --from "$from" --to "$to" "$input")
        t_two=$(measure "$cli" --anywhere --threads 2 convert --from "$from" --to "$to" "$input")
        t_one=$(measure "$cli" --anywhere --threads 1 convert --from "$from" --to "$to" "$input")
        t_proj=$(measure "${cs2cs[@]}")
        rate_row "convert --from $from --to $to" "$t_all" "$n" points
        rate_row "  the same, --threads 2" "$t_two" "$n" points
        rate_row "  the same, --threads 1" "$t_one" "$n" points
        rate_row "cs2cs" "$t_proj" "$n" points
        echo "  cs2cs / prevod-cli: wall $(ratio "$(field "$t_proj" 1)" "$(field "$t_all" 1)")x" \
            "($(ratio "$(field "$t_proj" 1)" "$(field "$t_two" 1)")x on 2 threads," \
            "$(ratio "$(field "$t_proj" 1)" "$(field "$t_one" 1)")x on 1)," \
            "cpu $(ratio "$(field "$t_proj" 2)" "$(field "$t_one" 2)")x with --threads 1"
    done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
