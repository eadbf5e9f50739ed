#!/usr/bin/env bash
# Writes a GPX 1.1 file of POINTS waypoints, the same points as
# bench/make_waypoints.sh writes (the same random sequence): one <wpt> per
# line with its elevation, a time and a name, as a GPS app exports them.
#   bench/make_gpx.sh POINTS [FILE]      (FILE defaults to the standard output)
set -euo pipefail
points=${1:?usage: make_gpx.sh POINTS [FILE]}
out=${2:-/dev/stdout}
awk -v n="$points" 'BEGIN {
    srand(20240601)
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<gpx version=\"1.1\" creator=\"make_gpx.sh\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
    for (i = 1; i <= n; i++) {
        lat = 48.55 + 2.51 * rand(); lon = 12.09 + 6.78 * rand(); ele = 100 + 1500 * rand()
        printf "  <wpt lat=\"%.8f\" lon=\"%.8f\"><ele>%.1f</ele><time>2024-06-15T09:05:07Z</time>" \
               "<name>B%07d</name></wpt>\n", lat, lon, ele, i
    }
    print "</gpx>"
}' > "$out"
