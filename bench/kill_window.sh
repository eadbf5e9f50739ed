#!/usr/bin/env bash
# How long a SIGKILL can leave a layer half new and half old: csv2shp
# replaces a layer of 2 waypoints with one of POINTS, and is killed MOMENTS
# times, each a set time after it put the first file in place (0, STEP, 2
# STEP, ... microseconds; KILL_STEP_US, 3000 by default). The first rename is
# seen as a file under the name newer than a mark made before the run
# (bash's own -nt, no process started); the kill then waits on the clock
# ($EPOCHREALTIME). After each kill the .shp, .shx and .dbf of both layers
# are counted: all old (2 records), all new (POINTS), or mixed. The moments
# that give mixed ones span the window between the first and the last rename.
#   bench/kill_window.sh [BUILD_DIR_OR_CLI] [POINTS] [MOMENTS]   (defaults: build, 500000, 15)
# BUILD_DIR_OR_CLI may name a prevod-cli itself, to measure an earlier build.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-build}
points=${2:-500000}
moments=${3:-15}
step_us=${KILL_STEP_US:-3000}
cli=$target
[[ -f $cli && -x $cli ]] || cli="$(pwd)/$target/src/cli/prevod-cli"
[[ -x $cli ]] || { echo "no prevod-cli in $target: build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/make_waypoints.sh "$points" "$work/big.csv"
bench/make_waypoints.sh 2 "$work/small.csv"
mkdir "$work/old"
"$cli" csv2shp "$work/small.csv" "$work/old/small"

# Records of a .shp (Point: 28 bytes each), a .shx (8) and a .dbf (its header).
records() { # file kind
    local size
    size=$(stat -c %s "$1")
    case $2 in
    shp) echo $(((size - 100) / 28)) ;;
    shx) echo $(((size - 100) / 8)) ;;
    dbf) od -An -tu4 -j4 -N4 "$1" | tr -d ' ' ;;
    esac
}

echo "kills 0 to $(((moments - 1) * step_us)) us after the first rename, every $step_us us"
mixed=0 old=0 new=0
for i in $(seq 0 $((moments - 1))); do
    rm -rf "$work/out"
    cp -a "$work/old" "$work/out"
    touch "$work/mark"
    "$cli" csv2shp "$work/big.csv" "$work/out/small" 2>/dev/null &
    pid=$!
    until [[ $work/out/small_wgs.shp -nt $work/mark ]]; do :; done
    seen=${EPOCHREALTIME/[.,]/}
    until ((${EPOCHREALTIME/[.,]/} - seen >= i * step_us)); do :; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    counts=""
    for layer in small_wgs small_jtsk; do
        for kind in shp shx dbf; do
            counts+="$(records "$work/out/$layer.$kind" $kind) "
        done
    done
    read -r -a all <<< "$counts"
    kind=mixed
    if [[ $(printf '%s\n' "${all[@]}" | sort -u | wc -l) == 1 ]]; then
        [[ ${all[0]} == 2 ]] && kind=old || kind=new
    fi
    case $kind in
    old) old=$((old + 1)) ;;
    new) new=$((new + 1)) ;;
    mixed) mixed=$((mixed + 1)) ;;
    esac
    printf 'kill %6d us after: %-5s (shp shx dbf of _wgs, _jtsk: %s)\n' $((i * step_us)) "$kind" "$counts"
done
echo "all old $old, all new $new, half new and half old $mixed of $moments"
