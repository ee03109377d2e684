#!/usr/bin/env bash
# Measures whether the C library's sin, cos and acos, and Korvel's own
# (math/Trigonometry.h), give the same bits on Linux and under Wine on
# Windows over every argument the engine gives them (tools/libm/main.cpp
# says which): each case's results from build/ are piped into the Windows
# build's korvel-libm-check.exe, which counts what differs. The C library's
# cases walk every input (2.4 and 2.1 billion); Korvel's sine and cosine,
# in double-double arithmetic, every 7th angle unless STRIDE says otherwise.
# About thirteen minutes here. Needs build/ and build-windows/ configured (tools/test.sh,
# tools/build-windows.sh).
#
#   tools/libm-check.sh [STRIDE]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
stride="${1:-7}"

tools/install-deps.sh wine
cmake --build build --target korvel-libm-check >/dev/null
cmake --build build-windows --target korvel-libm-check >/dev/null
prefix="$(mktemp -d)"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
linux=build/tools/korvel-libm-check
windows=(wine build-windows/korvel-libm-check.exe)

for c in rim dot turn; do
  echo "== the C library, Linux against Windows"
  "$linux" write "$c" | "${windows[@]}" compare "$c"
done
for c in rim dot; do
  echo "== Korvel's own, Linux against Windows"
  "$linux" --own write "$c" | "${windows[@]}" --own compare "$c"
done
echo "== Korvel's own, Linux against Windows, every ${stride}th angle"
"$linux" --own --every "$stride" write turn | "${windows[@]}" --own --every "$stride" compare turn
echo "== Korvel's own against glibc, on Linux"
"$linux" write dot | "$linux" --own compare dot
"$linux" --every "$stride" write turn | "$linux" --own --every "$stride" compare turn
