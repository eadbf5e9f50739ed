# What the bench scripts share; each sources it after going to the project.

# S-JTSK for PROJ, with the datum shift of prevod's own method.
krovak="+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 \
+x_0=0 +y_0=0 +ellps=bessel +towgs84=570.8285,85.6769,462.842,4.9984,1.5867,5.2611,3.5623 +units=m +no_defs"
wgs84="+proj=longlat +datum=WGS84"

# Exits with 2 when the peer program (from the package named) or
# /usr/bin/time is missing.
require() { # program, package
    command -v "$1" >/dev/null || { echo "$1 ($2) is not installed" >&2; exit 2; }
    [[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: install the Debian package time" >&2; exit 2; }
}

# The run's files, gone when the script ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best of 3 runs of a command: "wall cpu maxrss_kB", the best wall and CPU
# time (user + system) and the largest peak memory of the three. Its output
# goes to $out (thrown away when empty); $fresh, when set, is a file removed
# before each run; $ok, when set, is an exit status that counts as success
# besides 0 (a conversion that reports a failed line).
out= fresh= ok=
measure() {
    local i status
    for i in 1 2 3; do
        [[ -z $fresh ]] || rm -f "$fresh"
        status=0
        /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" > "${out:-/dev/null}" 2> "$work/stderr.txt" \
            || status=$?
        if [[ $status != 0 && $status != "$ok" ]]; then
            echo "failed: $*" >&2
            cat "$work/stderr.txt" >&2
            exit 1
        fi
        cat "$work/time.txt"
    done | awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } $4 > m { m = $4 }
                END { printf "%.3f %.3f %d\n", w, c, m }'
}

# Two measured runs as one: times added, the larger peak memory.
both() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x); split(b, y);
    printf "%.3f %.3f %d\n", x[1] + y[1], x[2] + y[2], (x[3] > y[3] ? x[3] : y[3]) }'; }

# A row of figures with the rate: label, "wall cpu maxrss_kB", how many
# of the unit (points, lines) the run took.
rate_row() {
    awk -v label="$1" -v n="$3" -v unit="$4" '{
        printf "  %-28s wall %7.3f s %9.0f %s/s   cpu %7.3f s   max RSS %6.1f MB\n",
               label, $1, n / $1, unit, $2, $3 / 1024 }' <<< "$2"
}

field() { awk -v k="$2" '{ print $k }' <<< "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Keeps the lines of FILE whose point lies in the served territory, the
# points prevod-cli converts without --anywhere, so that every program of a
# comparison (and a build from before the territory) gets the same points
# and converts all of them: cli, wgs2jtsk or jtsk2wgs, the points as that
# command reads them, FILE (the same lines, as the bench uses them; the
# points file by default), output.
keep_territory() {
    local cli=$1 direction=$2 points=$3 file=$4 output=${5:-}
    if [[ -z $output ]]; then output=$file; file=$points; fi
    "$cli" --threads 1 "$direction" "$points" 2>&1 >/dev/null \
        | sed -n 's/^prevod-cli: line \([0-9]*\):.*/\1/p' > "$work/outside_lines.txt" || true
    awk 'NR == FNR { outside[$1]; next } !(FNR in outside)' "$work/outside_lines.txt" "$file" > "$output"
}
