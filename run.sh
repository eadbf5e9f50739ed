#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

need_packages "${BUILD_PACKAGES[@]}" xvfb xauth
cmake -S . -B build-run -DPREVOD_TESTS=OFF -DPREVOD_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)"
if [ -x build-run/src/app/prevod ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: start it as  xvfb-run ./run.sh" >&2
    exit 1
  fi
  exec build-run/src/app/prevod "$@"
fi
exec build-run/src/cli/prevod-cli --help
