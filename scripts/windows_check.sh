#!/usr/bin/env bash
# Runs prevod-cli.exe under wine against the Linux build of the same source,
# as a Windows user would meet it:
#   - 100,000 points both ways, own and official, plain and --fields, and
#     convert between the other systems: the same bytes as on Linux;
#   - csv2shp of a waypoint file into a folder named with Czech letters: the
#     same layer files as on Linux;
#   - a second run on the same layers is refused while the first holds them;
#   - a run whose output cannot be written leaves the earlier layers whole.
#   scripts/windows_check.sh WINDOWS_CLI [LINUX_CLI]
# LINUX_CLI defaults to build/src/cli/prevod-cli, built when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
windows_cli=$(realpath "${1:?usage: windows_check.sh WINDOWS_CLI [LINUX_CLI]}")
linux_cli=${2:-build/src/cli/prevod-cli}
if [ ! -x "$linux_cli" ]; then
  cmake -S . -B build -DPREVOD_BENCH=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target prevod-cli
fi
linux_cli=$(realpath "$linux_cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0
check() { # NAME, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then
    echo "windows check: $name: ok"
    passed=$((passed + 1))
  else
    echo "windows check: $name: FAILED" >&2
    failed=$((failed + 1))
  fi
}
win() { PREVOD_DATA= "$root/scripts/wine_run.sh" "$windows_cli" "$@"; }
# A path as the Windows program sees it: wine's drive Z: is the root.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The points: latitude, longitude, height over both countries; and the
# plane points back from the Linux build's own output.
awk 'BEGIN { srand(20270102); for (i = 0; i < 100000; i++)
    printf "%.9f %.9f %.3f\n", 47.9 + 3.1 * rand(), 12.2 + 10.3 * rand(), 100 + 1500 * rand() }' >"$work/wgs.txt"
"$linux_cli" --official wgs2jtsk "$work/wgs.txt" 2>/dev/null | awk 'NF == 3' >"$work/jtsk.txt" || true

same_output() { # ARGS...: the same standard output and exit status on both systems
  local linux_status=0 windows_status=0
  "$linux_cli" "$@" >"$work/linux.out" 2>/dev/null || linux_status=$?
  local args=() a
  for a in "$@"; do
    if [[ $a == "$work"/* ]]; then args+=("$(winpath "$a")"); else args+=("$a"); fi
  done
  win "${args[@]}" >"$work/windows.out" 2>/dev/null || windows_status=$?
  [ "$linux_status" -eq "$windows_status" ] && cmp -s "$work/linux.out" "$work/windows.out"
}
for method in "" --official; do
  for fields in "" --fields; do
    check "wgs2jtsk $method $fields, 100,000 points" same_output $method $fields wgs2jtsk "$work/wgs.txt"
    check "jtsk2wgs $method $fields, $(wc -l <"$work/jtsk.txt") points" \
      same_output $method $fields jtsk2wgs "$work/jtsk.txt"
  done
done

# The systems: Transverse Mercator, S-JTSK/05 and JTSK03 both ways.
awk 'NR % 10 == 1' "$work/wgs.txt" >"$work/etrs.txt"
for pair in "etrs89 tm33" "etrs89 utm34" "etrs89 jtsk05" "etrs89 jtsk-yx" "etrs89 xyz"; do
  set -- $pair
  check "convert --from $1 --to $2, 10,000 points" same_output --anywhere convert --from "$1" --to "$2" "$work/etrs.txt"
done
"$linux_cli" --anywhere convert --from etrs89 --to tm33 "$work/etrs.txt" >"$work/tm33.txt"
check "convert --from tm33 --to etrs89, 10,000 points" same_output --anywhere convert --from tm33 --to etrs89 \
  "$work/tm33.txt"
awk '$1 < 49.6 && $2 > 17.3 && n++ < 5000' "$work/wgs.txt" >"$work/slovak.txt"
check "--official sk wgs2jtsk, $(wc -l <"$work/slovak.txt") points in Slovakia" same_output --official=sk \
  --fields wgs2jtsk "$work/slovak.txt"

# Waypoints into a folder with Czech letters.
bench/make_waypoints.sh 20000 "$work/body.csv"
mkdir -p "$work/linux" "$work/Měření čtvrť"
same_layers() {
  "$linux_cli" csv2shp "$work/body.csv" "$work/linux/trasa" >/dev/null 2>&1 || return 1
  win csv2shp "$(winpath "$work/body.csv")" "$(winpath "$work/Měření čtvrť/trasa")" >/dev/null 2>&1 || return 1
  local f
  for f in trasa_wgs.shp trasa_wgs.shx trasa_wgs.dbf trasa_wgs.prj trasa_wgs.cpg \
           trasa_jtsk.shp trasa_jtsk.shx trasa_jtsk.dbf trasa_jtsk.prj trasa_jtsk.cpg; do
    cmp -s "$work/linux/$f" "$work/Měření čtvrť/$f" || { echo "  $f differs" >&2; return 1; }
  done
}
check "csv2shp into \"Měření čtvrť\": the same ten layer files as on Linux" same_layers

# Two runs on one layer: the second is refused (exit 2) while the first
# writes, and the first finishes whole.
bench/make_waypoints.sh 1500000 "$work/velky.csv"
second_refused() {
  win csv2shp "$(winpath "$work/velky.csv")" "$(winpath "$work/Měření čtvrť/velky")" >"$work/first.log" 2>&1 &
  local first=$! status=0 tries
  # Wait until the first holds its lock.
  for tries in $(seq 200); do
    ls -a "$work/Měření čtvrť" | grep -q '^\.velky_wgs\.shp\.lock$' && break
    sleep 0.05
  done
  win csv2shp "$(winpath "$work/velky.csv")" "$(winpath "$work/Měření čtvrť/velky")" >"$work/second.log" 2>&1 \
    || status=$?
  wait "$first" || return 1
  [ "$status" -eq 2 ] && grep -q "do výstupu právě zapisuje jiný převod" "$work/second.log" \
    && [ "$(stat -c %s "$work/Měření čtvrť/velky_wgs.shp")" -eq $((100 + 28 * 1500000)) ]
}
check "a second csv2shp on the same layers is refused while the first writes them" second_refused

# An output that cannot be written (the read-only attribute on the table):
# refused, and every earlier file stays as it was.
earlier_kept() {
  local before after status=0
  [ -f "$work/Měření čtvrť/trasa_jtsk.dbf" ] || return 1
  before=$(cd "$work/Měření čtvrť" && md5sum trasa_*)
  chmod 444 "$work/Měření čtvrť/trasa_jtsk.dbf"
  win csv2shp "$(winpath "$work/velky.csv")" "$(winpath "$work/Měření čtvrť/trasa")" >/dev/null 2>&1 || status=$?
  chmod 644 "$work/Měření čtvrť/trasa_jtsk.dbf"
  after=$(cd "$work/Měření čtvrť" && md5sum trasa_*)
  [ "$status" -ne 0 ] && [ "$before" = "$after" ] \
    && [ -z "$(ls -a "$work/Měření čtvrť" | grep '\.tmp$' || true)" ]
}
check "a run whose table is read-only is refused and the earlier layers stay whole" earlier_kept

echo "windows_check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
