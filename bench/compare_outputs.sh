#!/usr/bin/env bash
# Shows that a change of the arithmetic moves nothing the user sees: runs two
# builds of prevod-cli on the same random points over the country, both ways,
# and compares what they print.
#   bench/compare_outputs.sh OLD_CLI NEW_CLI [POINTS]     (default 100000)
# OLD_CLI is a prevod-cli built from an earlier commit, e.g.
#   git worktree add /tmp/prevod-old HEAD~1 && cmake -S /tmp/prevod-old -B /tmp/prevod-old/build \
#     && cmake --build /tmp/prevod-old/build --target prevod-cli
# Reports: X/Y/H lines that differ (wgs2jtsk), latitude/longitude lines that
# differ and how many of those only in the last digit (jtsk2wgs), and for
# --fields how many stored doubles changed and by how many units in the last
# place at most.
set -euo pipefail
old=${1:?usage: compare_outputs.sh OLD_CLI NEW_CLI [POINTS]}
new=${2:?usage: compare_outputs.sh OLD_CLI NEW_CLI [POINTS]}
points=${3:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Points beyond the served territory are refused unless --anywhere is given;
# a build from before the territory has no such option and converts them.
anywhere_of() { "$1" --anywhere wgs2jtsk < /dev/null > /dev/null 2>&1 && echo --anywhere || true; }

# Latitude, longitude, height over the country and a little beyond it.
awk -v n="$points" 'BEGIN { srand(20261216); for (i = 0; i < n; i++) {
    lat = 48.4 + 2.8 * rand(); lon = 11.9 + 7.2 * rand(); h = -50 + 1700 * rand();
    printf "%.9f %.9f %.3f\n", lat, lon, h } }' > "$work/wgs.txt"
"$old" $(anywhere_of "$old") wgs2jtsk "$work/wgs.txt" > "$work/jtsk.txt"
# The plane points back, and as many again spread to the millimetre.
awk -v n="$points" 'BEGIN { srand(61216); for (i = 0; i < n; i++) {
    printf "%.3f %.3f %.3f\n", -430000 - 480000 * rand(), -930000 - 300000 * rand(), 1600 * rand() } }' \
    >> "$work/jtsk.txt"

for direction in wgs2jtsk jtsk2wgs; do
    input=$work/wgs.txt
    [[ $direction == jtsk2wgs ]] && input=$work/jtsk.txt
    for build in old new; do
        cli=$old
        [[ $build == new ]] && cli=$new
        anywhere=$(anywhere_of "$cli")
        "$cli" $anywhere "$direction" "$input" > "$work/$direction.$build"
        "$cli" $anywhere --fields "$direction" "$input" > "$work/$direction.fields.$build"
    done
done

python3 - "$work" <<'PY'
import struct
import sys

work = sys.argv[1]


def lines(name):
    with open(f"{work}/{name}") as f:
        return f.read().splitlines()


def ordinal(x):
    """Doubles in order as integers, so that a difference counts ulps."""
    (i,) = struct.unpack("<q", struct.pack("<d", x))
    return i if i >= 0 else -(i & 0x7FFFFFFFFFFFFFFF)


for direction in ("wgs2jtsk", "jtsk2wgs"):
    old, new = lines(f"{direction}.old"), lines(f"{direction}.new")
    assert len(old) == len(new)
    differ = [(a, b) for a, b in zip(old, new) if a != b]
    last_digit = 0
    for a, b in differ:
        if all(x == y or (len(x) == len(y) and x[:-1] == y[:-1]) for x, y in zip(a.split(), b.split())):
            last_digit += 1
    print(f"{direction}: {len(old)} printed lines, {len(differ)} differ"
          f" ({last_digit} of them only in the last digit)")

    old, new = lines(f"{direction}.fields.old"), lines(f"{direction}.fields.new")
    assert len(old) == len(new)
    values = changed = worst = 0
    by_field = {}
    for a, b in zip(old, new):
        for x, y in zip(a.split(), b.split()):
            name, xs = x.split("=", 1)
            ys = y.split("=", 1)[1]
            values += 1
            if xs == ys:
                continue
            try:
                units = abs(ordinal(float(xs)) - ordinal(float(ys)))
            except ValueError:  # a message in place of the fields
                units = float("inf")
            changed += 1
            worst = max(worst, units)
            by_field[name] = by_field.get(name, 0) + 1
    fields = ", ".join(f"{k} {v}" for k, v in sorted(by_field.items(), key=lambda kv: -kv[1]))
    print(f"{direction} --fields: {values} stored doubles, {changed} changed, at most by {worst} units"
          + (f" ({fields})" if fields else ""))
PY
