#!/usr/bin/env bash
# The round trip of a surveyor's list S-JTSK -> WGS84 -> S-JTSK through
# prevod-cli list: LINES random points over the Czech Republic, converted to
# decimal degrees (or --to wgs-dms) and back to the surveyors' Y X, and the
# largest difference of Y, X and H from the original, in millimetres.
#   bench/list_round_trip.sh [BUILD_DIR] [LINES] [wgs|wgs-dms]   (defaults: build, 1000000, wgs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-1000000}
form=${3:-wgs}
cli="$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
source bench/timing.sh
awk -v n="$((2 * n))" 'BEGIN { srand(20241217); for (i = 0; i < n; i++) {
    y = 440000 + 460000 * rand(); x = 940000 + 270000 * rand(); h = 150 + 1400 * rand();
    printf "%d %.3f %.3f %.3f Z%d\n", 100000 + i, y, x, h, i % 13 } }' > "$work/box.txt"
    # The first n in the served territory: list refuses the others.
    awk '{ print -$2, -$3 }' "$work/box.txt" > "$work/box_own.txt"
    keep_territory "$cli" jtsk2wgs "$work/box_own.txt" "$work/box.txt" "$work/kept.txt"
    head -n "$n" "$work/kept.txt" > "$work/body.txt"
"$cli" list --to "$form" "$work/body.txt" "$work/wgs.txt"
"$cli" list --to jtsk-yx "$work/wgs.txt" "$work/back.txt"
paste -d' ' "$work/body.txt" "$work/back.txt" | awk -v n="$n" '
    function abs(v) { return v < 0 ? -v : v }
    $1 != $6 || $5 != $10 { bad++ }
    { for (k = 2; k <= 4; k++) { d = abs($k - $(k + 5)); if (d > worst[k]) worst[k] = d } }
    END {
        printf "%d lines, S-JTSK -> WGS84 -> S-JTSK: largest difference Y %.1f mm, X %.1f mm, H %.1f mm\n",
               NR, 1000 * worst[2], 1000 * worst[3], 1000 * worst[4]
        if (NR != n || bad) { print "lines or their numbers and codes differ" ; exit 1 }
        if (worst[2] > 0.0010001 || worst[3] > 0.0010001 || worst[4] > 0.0010001) exit 1 # mm, and the binary remainder of the digits
    }'
