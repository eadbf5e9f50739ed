#!/usr/bin/env bash
# Times prevod-cli list against PROJ's cs2cs on the same points: a surveyor's
# list "NUMBER Y X H CODE" (positive S-JTSK) converted to WGS84, both writing
# to a file, with /usr/bin/time: best of 3 runs for wall and CPU time (user +
# system), the largest peak memory (max RSS) of the three.
#   bench/list_vs_cs2cs.sh [BUILD_DIR] [LINES...]     (defaults: build, 1000000 100000)
# For each count: LINES random points over the Czech Republic (Y 440 000..900 000,
# X 940 000..1 210 000, heights 150..1550 m, a code), converted by
#   prevod-cli list             on every core (the default)
#   prevod-cli list --threads 1
#   cs2cs                       the same points as PROJ reads them (-Y -X H),
#                               with the same seven parameters
# then the ratio of cs2cs's wall time over list's. Peak memory is flat when
# the 100k and 1M rows agree. Run it on a quiet machine: the load is printed
# at the start and the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1000000 100000)
cli="$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
source bench/timing.sh
require cs2cs PROJ

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for n in "${counts[@]}"; do
    awk -v n="$((2 * n))" 'BEGIN { srand(20241216); for (i = 0; i < n; i++) {
        y = 440000 + 460000 * rand(); x = 940000 + 270000 * rand(); h = 150 + 1400 * rand();
        printf "%d %.2f %.2f %.2f Z%d\n", 100000 + i, y, x, h, i % 13 } }' > "$work/box.txt"
    # The first n in the served territory: list refuses the others.
    awk '{ print -$2, -$3 }' "$work/box.txt" > "$work/box_own.txt"
    keep_territory "$cli" jtsk2wgs "$work/box_own.txt" "$work/box.txt" "$work/kept.txt"
    head -n "$n" "$work/kept.txt" > "$work/body.txt"
    awk '{ print -$2, -$3, $4 }' "$work/body.txt" > "$work/proj_in.txt"
    echo "$n lines \"NUMBER Y X H CODE\", $(($(stat -c %s "$work/body.txt") / 1024 / 1024)) MB"
    t_all=$(measure "$cli" list "$work/body.txt" "$work/list_out.txt")
    t_one=$(measure "$cli" list --threads 1 "$work/body.txt" "$work/list_one.txt")
    t_proj=$(measure sh -c "cs2cs -f %.9f $krovak +to $wgs84 '$work/proj_in.txt' > '$work/proj_out.txt'")
    rate_row "prevod-cli list" "$t_all" "$n" lines
    rate_row "prevod-cli list --threads 1" "$t_one" "$n" lines
    rate_row "cs2cs" "$t_proj" "$n" lines
    echo "  cs2cs / list: wall $(ratio "$(field "$t_proj" 1)" "$(field "$t_all" 1)")x," \
        "cpu $(ratio "$(field "$t_proj" 2)" "$(field "$t_one" 2)")x with --threads 1"
    echo "  same output on 1 and $(nproc) threads:" \
        "$(cmp -s "$work/list_out.txt" "$work/list_one.txt" && echo yes || echo NO)"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
