#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/. Any report fails the test it is in.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

# Leaks inside the system's GL, X and D-Bus libraries are theirs, not ours.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest_args=(--test-dir build-asan --output-on-failure -j "$jobs")
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: a server whose last client leaves starts over and drops the
  # connections that arrive meanwhile, and tests come and go all the time.
  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" ctest "${ctest_args[@]}"
else
  ctest "${ctest_args[@]}"
fi
