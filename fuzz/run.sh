#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for SECONDS seconds
# from its seed corpus (fuzz/corpus/<target>). Findings land in fuzz/out/.
#   fuzz/run.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
need_packages clang libclang-rt-14-dev "${BUILD_PACKAGES[@]}"

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPREVOD_FUZZ=ON \
  -DPREVOD_GUI=OFF -DPREVOD_TESTS=OFF -DPREVOD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp); [ "$n" = fuzz_bodies ] || targets+=("${n#fuzz_}")
  done
fi
for t in "${targets[@]}"; do
  work=fuzz/out/$t
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "== $t: ${seconds}s"
  build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
    "$work/corpus" "fuzz/corpus/$t" 2>"$work/log" || true
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/log" || true
  ls "$work/artifacts"
done
