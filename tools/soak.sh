#!/usr/bin/env bash
# Soak run: korvel-render plays the demo for many frames (100,000 unless a
# count is given) with a walk that goes round, turns, looks up and down and
# runs the lift, sampling its resident memory every 1,000 frames. It fails when
# the resident memory after the last frame differs from the sample at frame
# 1,000 by more than 1 MiB (1024 KiB). Too long for CI at full length; a short
# count (for example 10000) takes well under a minute.
#
#   tools/soak.sh [FRAMES [KORVEL-RENDER OPTIONS...]]   (build in build/, or BUILD_DIR)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-100000}"
shift || true
build="${BUILD_DIR:-$root/build}"
limit_kib=1024

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target korvel-render >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/examples/demo" "$work/demo"

# One round of 200 frames: walk, turn left, look up and back down, walk back,
# with the lift key (L) held for the first 150 frames of it.
walk=(--hold up:1-80 --hold left:81-96 --hold pageup:97-101 --hold pagedown:102-106
      --hold down:107-150 --hold right:151-166 --hold l:1-150 --repeat 200)
run=("$build/tools/korvel-render" "$work/demo" --frames "$frames" "${walk[@]}"
     --memory "$work/memory.txt" --memory-every 1000 --json "$work/report.json" "$@")

start=$(date +%s)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a "${run[@]}"
else
  "${run[@]}"
fi
seconds=$(( $(date +%s) - start ))

# Lines: frame, resident KiB, heap in use KiB (the GL driver's included).
samples="$build/soak-memory.txt"
cp "$work/memory.txt" "$samples"
read -r first_frame first_kib first_heap < <(head -n 1 "$samples")
read -r last_frame last_kib last_heap < <(tail -n 1 "$samples")
growth=$(( last_kib - first_kib ))
echo "soak: $frames frames in ${seconds}s; samples in $samples"
echo "soak: resident ${first_kib} KiB at frame ${first_frame}, ${last_kib} KiB at frame ${last_frame}" \
     "(growth ${growth} KiB; lowest $(sort -n -k2 "$samples" | head -n 1 | cut -d' ' -f2)," \
     "highest $(sort -n -k2 "$samples" | tail -n 1 | cut -d' ' -f2) KiB over $(wc -l <"$samples") samples)"
echo "soak: heap in use ${first_heap} KiB at frame ${first_frame}, ${last_heap} KiB at frame ${last_frame}"
echo "soak: player 0 ended at $(grep -o '"objectCentre": \[[^]]*\]' "$work/report.json" | head -n 1)"
if [ "${growth#-}" -gt "$limit_kib" ]; then
  echo "soak: FAILED, resident memory moved by more than $limit_kib KiB" >&2
  exit 1
fi
echo "soak: passed (within $limit_kib KiB)"
