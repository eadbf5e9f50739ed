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
command -v cs2cs >/dev/null || { echo "cs2cs (PROJ) is not installed" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: install the Debian package time" >&2; exit 2; }

krovak="+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 \
+x_0=0 +y_0=0 +ellps=bessel +towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs"
wgs84="+proj=longlat +datum=WGS84"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best of 3 runs of a command (which writes its own output file):
# "wall cpu maxrss_kB".
measure() {
    local i
    for i in 1 2 3; do
        /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" > "$work/stdout.txt" 2> "$work/err.txt" \
            || { echo "failed: $*" >&2; cat "$work/err.txt" >&2; exit 1; }
        cat "$work/time.txt"
    done | awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } $4 > m { m = $4 }
                END { printf "%.3f %.3f %d\n", w, c, m }'
}

row() { # label, "wall cpu maxrss_kB", lines
    awk -v label="$1" -v n="$3" '{
        printf "  %-28s wall %7.3f s %9.0f lines/s   cpu %7.3f s   max RSS %6.1f MB\n",
               label, $1, n / $1, $2, $3 / 1024 }' <<< "$2"
}

field() { awk -v k="$2" '{ print $k }' <<< "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
for n in "${counts[@]}"; do
    awk -v n="$n" 'BEGIN { srand(20241216); for (i = 0; i < n; i++) {
        y = 440000 + 460000 * rand(); x = 940000 + 270000 * rand(); h = 150 + 1400 * rand();
        printf "%d %.2f %.2f %.2f Z%d\n", 100000 + i, y, x, h, i % 13 } }' > "$work/body.txt"
    awk '{ print -$2, -$3, $4 }' "$work/body.txt" > "$work/proj_in.txt"
    echo "$n lines \"NUMBER Y X H CODE\", $(($(stat -c %s "$work/body.txt") / 1024 / 1024)) MB"
    t_all=$(measure "$cli" list "$work/body.txt" "$work/list_out.txt")
    t_one=$(measure "$cli" list --threads 1 "$work/body.txt" "$work/list_one.txt")
    t_proj=$(measure sh -c "cs2cs -f %.9f $krovak +to $wgs84 '$work/proj_in.txt' > '$work/proj_out.txt'")
    row "prevod-cli list" "$t_all" "$n"
    row "prevod-cli list --threads 1" "$t_one" "$n"
    row "cs2cs" "$t_proj" "$n"
    echo "  cs2cs / list: wall $(ratio "$(field "$t_proj" 1)" "$(field "$t_all" 1)")x," \
        "cpu $(ratio "$(field "$t_proj" 2)" "$(field "$t_one" 2)")x with --threads 1"
    echo "  same output on 1 and $(nproc) threads:" \
        "$(cmp -s "$work/list_out.txt" "$work/list_one.txt" && echo yes || echo NO)"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at end"
