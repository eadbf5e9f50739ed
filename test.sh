#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             the ordinary build (build/)
#   ./test.sh --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

build=build
flags=()
case "${1:-}" in
  "") ;;
  --sanitize) build=build-sanitize; flags=(-DPREVOD_SANITIZE=ON -DPREVOD_BENCH=OFF) ;;
  *) echo "usage: ./test.sh [--sanitize]" >&2; exit 2 ;;
esac

need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
