#!/usr/bin/env bash
# Writes a GPS waypoint CSV file of POINTS waypoints spread at random over the
# Czech Republic (48.55..51.06 N, 12.09..18.87 E, altitudes 100..1600 m), as
# csv2shp reads it: the header lines, then one "W,..." line per waypoint with
# CR LF line ends and 8 decimal places.
#   bench/make_waypoints.sh POINTS [FILE]      (FILE defaults to the standard output)
set -euo pipefail
points=${1:?usage: make_waypoints.sh POINTS [FILE]}
out=${2:-/dev/stdout}
awk -v n="$points" 'BEGIN {
    srand(20240601); ORS = "\r\n"
    print "Version 2"; print "Version 2"; print "ZoneOffset:,0.000000"
    print "\"Type\",\"Name\",\"Lat\",\"Long\",\"Month#\",\"Day#\",\"Year\",\"Hour\",\"Min\",\"Sec\"," \
          "\"Comment\",\"Symbol#\",\"SymbolColor\",\"SymbolDisplay\",\"Altitude (Meters)\",\"Depth (Meters)\""
    for (i = 1; i <= n; i++)
        printf "W,B%07d,%.8f,%.8f,6,15,2024,9,5,7,,18,Default Color,S+N,%.1f,0\r\n",
               i, 48.55 + 2.51 * rand(), 12.09 + 6.78 * rand(), 100 + 1500 * rand()
}' > "$out"
