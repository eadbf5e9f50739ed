#!/usr/bin/env bash
# Wall time and peak memory (max RSS) of prevod-cli on inputs made of one
# huge token: a point line, a line of spaces, a waypoint line, and GPX files
# with one huge attribute, comment and description. Every one must cost a
# few MB and well under a second, whatever its size: lines longer than
# 1 MiB and GPX markup longer than 1 MiB are refused as they are read.
#   bench/huge_tokens.sh [BUILD_DIR] [MEGABYTES]   (defaults: build, 100)
# Not part of ctest: it writes a few hundred MB.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size=$(( ${2:-100} * 1000000 ))
cli="$(pwd)/$build/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no prevod-cli in $build: build first" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: install the Debian package time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
header='Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n"Type","Name"\r\n'
gpx='<?xml version="1.0"?><gpx version="1.1" creator="bench"><wpt lat="50" lon="15"'
huge() { head -c "$size" /dev/zero | tr '\0' "$1"; }

{ echo "50 15"; huge x; echo; echo "50 15"; } > "$work/line.txt"
huge ' ' > "$work/spaces.txt"
{ printf "$header"; printf 'W,A,'; huge 5; printf '\r\n'; } > "$work/waypoint.csv"
{ printf '%s x="' "$gpx"; huge a; printf '"/></gpx>'; } > "$work/attribute.gpx"
{ printf '%s/><!--' "$gpx"; huge a; printf '%s' '--></gpx>'; } > "$work/comment.gpx"
{ printf '%s><desc>' "$gpx"; huge a; printf '</desc></wpt></gpx>'; } > "$work/text.gpx"

run() {
  local what=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$cli" "$@" >/dev/null 2>"$work/err" || true
  read -r wall rss < <(tail -1 "$work/time")
  printf '%-34s wall %6s s  max RSS %7s KB  %s\n' "$what" "$wall" "$rss" "$(head -c 90 "$work/err" | head -1)"
}
echo "each input about $((size / 1000000)) MB"
for threads in 1 2; do
  run "wgs2jtsk, one long line, $threads thr" --threads "$threads" wgs2jtsk "$work/line.txt"
  run "wgs2jtsk, spaces, $threads thr" --threads "$threads" wgs2jtsk "$work/spaces.txt"
done
run "csv2shp, one long waypoint line" csv2shp "$work/waypoint.csv"
run "csv2shp, GPX attribute" csv2shp "$work/attribute.gpx"
run "csv2shp, GPX comment" csv2shp "$work/comment.gpx"
run "csv2shp, GPX description" csv2shp "$work/text.gpx"
