#!/usr/bin/env bash
# Makes the README's pictures of the author's readout and debug views from
# the example demo with korvel-render, into docs/author-views/: run it after
# the demo or the views changed. Needs build/ and a display (a virtual one
# will do: xvfb-run -a tools/readme-screenshots.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
render="$root/build/tools/korvel-render"
out="$root/docs/author-views"
mkdir -p "$out"
# The tool writes its log into the scene folder: a copy keeps the tree clean.
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
cp -r "$root/examples/demo/." "$demo"

# A walk across the upper floor, turning left, looking a little down.
walk=(--frames 60 --hold up:1-50 --hold left:20-35 --hold pagedown:1-6)
"$render" "$demo" "${walk[@]}" --overlay --png "$out/readout.png"
"$render" "$demo" "${walk[@]}" --overlay --debug-view 1 --png "$out/wireframe.png"
"$render" "$demo" "${walk[@]}" --overlay --debug-view 2 --png "$out/collision-world.png"
"$render" "$demo" "${walk[@]}" --overlay --debug-view 3 --png "$out/sweep-cells.png"
