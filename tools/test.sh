#!/usr/bin/env bash
# Installs what is needed, builds everything in build/ and runs the whole test suite.
# Without a display the suite runs under a private virtual display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

ctest_args=(--test-dir build --output-on-failure -j "$jobs")
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: a server whose last client leaves starts over and drops the
  # connections that arrive meanwhile, and tests come and go all the time.
  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" ctest "${ctest_args[@]}"
else
  ctest "${ctest_args[@]}"
fi
