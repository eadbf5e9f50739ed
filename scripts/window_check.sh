#!/usr/bin/env bash
# Starts ./run.sh as a newcomer would, on a virtual screen with a window
# manager, and passes only when the main window "Prevod" appears and closes
# again at the window manager's request with exit status 0.
#   scripts/window_check.sh [SECONDS]   how long the build and start may take (default 1800)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages xvfb xauth x11-utils openbox wmctrl

limit=${1:-1800}
display=:$((90 + RANDOM % 900))
work=$(mktemp -d)
cleanup() {
  [ -n "${run_pid:-}" ] && kill "$run_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
xdpyinfo >/dev/null 2>&1 || { echo "window check: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

# The settings of a newcomer: none.
export XDG_CONFIG_HOME=$work/config
./run.sh </dev/null >"$work/run.log" 2>&1 &
run_pid=$!

found=
for _ in $(seq "$limit"); do
  if wmctrl -l 2>/dev/null | awk '{ $1=$2=$3=""; sub(/^ +/, ""); print }' | grep -qx 'Prevod'; then
    found=yes
    break
  fi
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 1
done
if [ -z "$found" ]; then
  echo "window check: the window \"Prevod\" did not appear; ./run.sh said:" >&2
  tail -n 40 "$work/run.log" >&2
  exit 1
fi
echo "window check: ./run.sh opened the window \"Prevod\""
wmctrl -c Prevod
for _ in $(seq 30); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$run_pid" 2>/dev/null; then
  echo "window check: the program did not end when its window was closed" >&2
  exit 1
fi
status=0
wait "$run_pid" || status=$?
run_pid=
if [ "$status" -ne 0 ]; then
  echo "window check: ./run.sh ended with status $status after the window closed" >&2
  tail -n 40 "$work/run.log" >&2
  exit 1
fi
echo "window check: the window closed and ./run.sh ended with status 0"
