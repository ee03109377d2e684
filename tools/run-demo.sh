#!/usr/bin/env bash
# Installs what is needed, builds build/korvel and starts it in examples/demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "korvel needs a display: set DISPLAY (or run it under xvfb-run) and try again." >&2
  exit 1
fi

tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target korvel
cd examples/demo
exec "$root/build/korvel"
