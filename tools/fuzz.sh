#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/ and fuzzes each target.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]    default: 20 seconds each, all targets
#
# The committed seeds in tests/fuzz/corpus/ are copied, not grown: the working
# corpus of each target is build-fuzz/corpus/<target>. A crash leaves its input
# in build-fuzz/findings/ and makes the command fail.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(Settings Attribute Geometry Tga Sgi Replay SceneCheck)

tools/install-deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEL_FUZZ=ON -DKORVEL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" \
  --target WriteFuzzSeeds $(printf '%sFuzz ' "${targets[@]}") >/dev/null

mkdir -p build-fuzz/findings
status=0
passed=0
failed=0
for target in "${targets[@]}"; do
  work="$root/build-fuzz/corpus/$target"
  mkdir -p "$work"
  cp -n tests/fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  echo "== $target: ${seconds}s"
  # Texture upload runs without a context here; the display-free stand-in keeps

  # Absolute paths: the targets work in a folder of their own.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      "build-fuzz/tests/fuzz/${target}Fuzz" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/${target}-" \
      "$work" 2>"build-fuzz/${target}.log"; then
    status=1
    failed=$((failed + 1))
    tail -n 40 "build-fuzz/${target}.log"
  else
    passed=$((passed + 1))
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov: ' "build-fuzz/${target}.log" | tail -n 3 || true
done
echo "fuzz: $passed passed, $failed failed"
exit $status
