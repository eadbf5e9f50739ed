#!/usr/bin/env bash
# Times prevod-cli against PROJ's cs2cs on the same points, text in and text
# out, in both directions, every program the same way: /usr/bin/time, best of
# 3 runs for wall and CPU time (user + system), the largest peak memory (max
# RSS) of the three.
#   bench/cli_vs_cs2cs.sh [--ref REF_CLI] [BUILD_DIR] [POINTS...]
#       (defaults: build, 1000000 100000)
# For each count: POINTS random points over the Czech Republic (48.55..51.06 N,
# 12.09..18.87 E, heights 100..1600 m; those in the served territory) in a
# temporary folder, converted by
#   prevod-cli            on every core (the default)
#   prevod-cli --threads 1
#   cs2cs                 with the same seven parameters
#   REF_CLI               a prevod-cli built from an earlier commit, for its
#                         peak memory and to show that the output is the same
#                         to the byte (md5sum), e.g.
#     git worktree add /tmp/ref <commit> && cmake -S /tmp/ref -B /tmp/ref/build \
#       && cmake --build /tmp/ref/build --target prevod-cli
# then the ratios: cs2cs's wall time over prevod-cli's, its CPU time over
# prevod-cli --threads 1's, prevod-cli's peak memory over REF_CLI's. Run it on
# a quiet machine: the load is printed at the start and the end.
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
[[ ${#counts[@]} -gt 0 ]] || counts=(1000000 100000)
cli="$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
[[ -z $ref || -x $ref ]] || { echo "no $ref" >&2; exit 2; }
source bench/timing.sh
require cs2cs PROJ
# The output is checked after each measure; a run that reports a failed
# line exits with 1 and counts.
out="$work/out.txt" ok=1

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for n in "${counts[@]}"; do
    # prevod-cli reads LATITUDE LONGITUDE HEIGHT, cs2cs LONGITUDE LATITUDE HEIGHT.
    # Twice as many as needed, the first n in the territory kept: prevod-cli
    # refuses the others, cs2cs would convert them.
    awk -v n="$((2 * n))" 'BEGIN { srand(20240601); for (i = 0; i < n; i++) {
        lat = 48.55 + 2.51 * rand(); lon = 12.09 + 6.78 * rand(); h = 100 + 1500 * rand();
        printf "%.8f %.8f %.3f\n", lat, lon, h } }' > "$work/box.txt"
    keep_territory "$cli" wgs2jtsk "$work/box.txt" "$work/kept.txt"
    head -n "$n" "$work/kept.txt" > "$work/wgs.txt"
    awk '{ print $2, $1, $3 }' "$work/wgs.txt" > "$work/wgs_lonlat.txt"
    "$cli" --threads 1 wgs2jtsk "$work/wgs.txt" > "$work/jtsk.txt"
    echo "$n points"
    for direction in wgs2jtsk jtsk2wgs; do
        if [[ $direction == wgs2jtsk ]]; then
            input="$work/wgs.txt"
            cs2cs=(cs2cs -f %.3f $wgs84 +to $krovak "$work/wgs_lonlat.txt")
        else
            input="$work/jtsk.txt"
            cs2cs=(cs2cs -f %.10f $krovak +to $wgs84 "$work/jtsk.txt")
        fi
        t_one=$(measure "$cli" --threads 1 $direction "$input")
        sum_one=$(md5sum < "$work/out.txt" | cut -c1-32)
        t_all=$(measure "$cli" $direction "$input")
        sum_all=$(md5sum < "$work/out.txt" | cut -c1-32)
        t_proj=$(measure "${cs2cs[@]}")
        rate_row "prevod-cli $direction" "$t_all" "$n" points
        rate_row "prevod-cli --threads 1" "$t_one" "$n" points
        rate_row "cs2cs" "$t_proj" "$n" points
        same="same output on 1 and $(nproc) threads: $([[ $sum_one == "$sum_all" ]] && echo yes || echo NO)"
        if [[ -n $ref ]]; then
            t_ref=$(measure "$ref" $direction "$input")
            sum_ref=$(md5sum < "$work/out.txt" | cut -c1-32)
            rate_row "reference prevod-cli" "$t_ref" "$n" points
            same="$same, as the reference: $([[ $sum_ref == "$sum_all" ]] && echo yes || echo NO)"
        fi
        echo "  cs2cs / prevod-cli: wall $(ratio "$(field "$t_proj" 1)" "$(field "$t_all" 1)")x," \
            "cpu $(ratio "$(field "$t_proj" 2)" "$(field "$t_one" 2)")x with --threads 1"
        if [[ -n $ref ]]; then
            echo "  peak memory / reference's: $(ratio "$(field "$t_all" 3)" "$(field "$t_ref" 3)")x" \
                "(--threads 1: $(ratio "$(field "$t_one" 3)" "$(field "$t_ref" 3)")x)"
        fi
        echo "  $same"
    done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
