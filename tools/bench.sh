#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs every case beside its
# reference, ending with one table (case, size, ours, reference, ratio).
# Not part of the test suite. Arguments go to the benchmark program, e.g.
#   tools/bench.sh --benchmark_filter='collision/terrain/.*'
# Set KORVEL_BENCH_NO_CALLGRIND=1 to skip the instruction counts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-deps.sh bench

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BENCH=ON -DKORVEL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs" --target korvel-bench

args=("$@")
if [ -z "${KORVEL_BENCH_NO_CALLGRIND:-}" ]; then
  args+=(--callgrind)
fi
echo "cores: $jobs" >&2
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/korvel-bench "${args[@]}"
else
  build-bench/bench/korvel-bench "${args[@]}"
fi
