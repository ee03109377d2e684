#!/usr/bin/env bash
# Soak run: korvel-render plays the demo for many frames (100,000 unless a
# count is given) with a walk that goes round, turns, looks up and down and
# runs the lift, sampling its resident memory every 1,000 frames. It fails when
# the resident memory after the last frame differs from the sample at frame
# 1,000 by more than 1 MiB (1024 KiB). Too long for CI at full length; a short
# count (for example 10000) takes well under a minute.
#
# With --reloads, korvel itself runs a copy of the demo (or of the scene
# folder given) with --watch, and the level's attribute file is touched again
# after each reload, COUNT times (100 unless given): a reload takes at least
# the watch's one-second period. It fails when the resident memory after the
# last reload differs by more than 1 MiB from the sample after the tenth,
# which the memory a reload does not give back (GL objects of the old scene
# among it) soon passes.
#
#   tools/soak.sh [FRAMES [KORVEL-RENDER OPTIONS...]]   (build in build/, or BUILD_DIR)
#   tools/soak.sh --reloads [COUNT [FOLDER]]
set -euo pipefail

if [ "${1:-}" = "--reloads" ]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  reloads="${2:-100}"
  folder="${3:-$root/examples/demo}"
  build="${BUILD_DIR:-$root/build}"
  limit_kib=1024
  first_sample=10
  [ "$reloads" -gt "$first_sample" ] || { echo "soak: --reloads needs more than $first_sample" >&2; exit 2; }
  "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target korvel >/dev/null

  work="$(mktemp -d)"
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  cp -r "$folder" "$work/scene"
  cd "$work/scene"
  touched="$(ls ./*.atr | grep -v '^./settings.atr$' | head -n 1)"
  rm -f defaultlog.txt
  # The shell's process id becomes the program's.
  launch=(sh -c 'echo $$ >korvel.pid; exec "$0" --watch' "$build/korvel")
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "${launch[@]}" >/dev/null 2>&1 &
  else
    "${launch[@]}" >/dev/null 2>&1 &
  fi
  for _ in $(seq 1 300); do
    [ -s korvel.pid ] && [ -f defaultlog.txt ] && break
    sleep 0.1
  done
  pid="$(cat korvel.pid 2>/dev/null || true)"
  [ -n "$pid" ] || { echo "soak: korvel did not start" >&2; exit 1; }
  resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
  reloaded() { LC_ALL=C grep -a -c 'znovu: ' defaultlog.txt || true; }
  samples="$build/soak-reloads.txt"
  : >"$samples"
  start=$(date +%s)
  sleep 1.5
  for i in $(seq 1 "$reloads"); do
    # Touched again when a reload does not come: a touch within the reload
    # itself is taken for the state it notes.
    waited=0
    touch "$touched"
    until [ "$(reloaded)" -ge "$i" ]; do
      kill -0 "$pid" 2>/dev/null || { echo "soak: korvel ended at reload $i" >&2; exit 1; }
      sleep 0.1
      waited=$((waited + 1))
      if [ "$waited" -ge 30 ]; then touch "$touched"; waited=0; fi
    done
    sleep 0.2
    echo "$i $(resident)" >>"$samples"
  done
  seconds=$(( $(date +%s) - start ))
  read -r _ first_kib < <(sed -n "${first_sample}p" "$samples")
  read -r _ last_kib < <(tail -n 1 "$samples")
  growth=$(( last_kib - first_kib ))
  echo "soak: $reloads reloads of $(basename "$folder") in ${seconds}s; samples in $samples"
  echo "soak: resident ${first_kib} KiB after reload $first_sample, ${last_kib} KiB after reload $reloads" \
       "(growth ${growth} KiB, $(( growth * 1024 / (reloads - first_sample) )) bytes a reload)"
  if [ "${growth#-}" -gt "$limit_kib" ]; then
    echo "soak: FAILED, resident memory moved by more than $limit_kib KiB" >&2
    exit 1
  fi
  echo "soak: passed (within $limit_kib KiB)"
  exit 0
fi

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
