#!/usr/bin/env bash
# Writes the replay files the test suite replays, from the example scenes as
# they are now: run it after the examples changed (the replay tests then say
# which scene files differ from their recording). Needs build/ and a display
# (a virtual one will do: xvfb-run -a tools/record-replays.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
render="$root/build/tools/korvel-render"
data="$root/tests/data"

# The demo: a step left, the walk down the ramp and off the cliff onto the
# lift, the ride up, and back onto the upper floor.
"$render" "$root/examples/demo" --frames 1150 --hold left:1-3 --hold up:5-700 --hold l:760-960 \
  --hold down:975-1150 --record "$data/demo-walk.replay"

# The split screen's mouse player: the input is written as a replay file
# without digests (the window of korvel-render never has the mouse), and
# replaying it records it again with them. The keyboard player walks too.
input="$(mktemp)"
trap 'rm -f "$input"' EXIT
{
  printf 'korvel-replay 1\nframes\n+A\n'
  for frame in $(seq 2 240); do
    line=""
    [ "$frame" -eq 31 ] && line="+L +26"
    [ "$frame" -ge 31 ] && [ "$frame" -le 90 ] && line="$line @3,0"
    [ "$frame" -ge 151 ] && [ "$frame" -le 180 ] && line="$line @0,-2"
    [ "$frame" -eq 200 ] && line="-L -26 +M"
    [ "$frame" -eq 230 ] && line="-M"
    echo "${line# }"
  done
  printf 'end 240\n'
} >"$input"
"$render" "$root/examples/splitscreen" --replay "$input" --record "$data/splitscreen-mouse.replay"
