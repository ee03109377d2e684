#!/usr/bin/env bash
# Memcheck run: korvel-render plays the demo for 300 frames (or the count
# given) with a short walk under valgrind's memcheck. It fails on any memory
# error or definite leak. tests/valgrind.supp holds the reports of the system
# loader and the libraries below SDL that are not ours. The GL driver runs
# single-threaded here, which valgrind needs to finish in reasonable time.
#
#   tools/memcheck.sh [FRAMES [KORVEL-RENDER OPTIONS...]]   (build in build/, or BUILD_DIR)
#   e.g. tools/memcheck.sh 300 --safe   for the immediate-mode renderer
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-300}"
shift || true
build="${BUILD_DIR:-$root/build}"

"$root/tools/install-deps.sh" memcheck
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target korvel-render >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/examples/demo" "$work/demo"

walk=(--hold up:1-80 --hold left:81-96 --hold pageup:97-101 --hold pagedown:102-106
      --hold down:107-150 --hold l:1-150 --repeat 200)
run=(valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite
     --error-exitcode=99 --num-callers=40 --suppressions="$root/tests/valgrind.supp"
     --log-file="$work/memcheck.%p.log"
     "$build/tools/korvel-render" "$work/demo" --frames "$frames" "${walk[@]}"
     --json "$work/report.json" "$@")

export LP_NUM_THREADS=0
start=$(date +%s)
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a "${run[@]}" || status=$?
else
  "${run[@]}" || status=$?
fi
seconds=$(( $(date +%s) - start ))

# Library helpers the process forks get small logs of their own; the
# program's is the largest.
log=$(ls -S "$work"/memcheck.*.log | head -n 1)
for other in "$work"/memcheck.*.log; do
  if [ "$other" != "$log" ] && ! grep -q "ERROR SUMMARY: 0 errors" "$other"; then
    echo "memcheck: a forked helper reported errors too: see memcheck.log" >&2
    cat "$other" >>"$log"
    status=1
  fi
done
echo "memcheck: $frames frames in ${seconds}s"
grep -E "ERROR SUMMARY|(definitely|indirectly|possibly) lost: |still reachable: |  suppressed: " "$log" |
  sed 's/^==[0-9]*== */memcheck: /'
echo "memcheck: frames drawn $(grep -o '"frames": [0-9]*' "$work/report.json" || echo none)"
if [ "$status" -ne 0 ]; then
  cp "$log" "$root/memcheck.log"
  echo "memcheck: FAILED (exit status $status); full report in memcheck.log" >&2
  exit 1
fi
echo "memcheck: passed (no errors, no definite leaks)"
