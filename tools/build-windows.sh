#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 into build-windows/:
# korvel.exe, korvel-render.exe and korvel-scene.exe (without import: there is
# no model library for Windows here), each linked statically, and the test
# suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-deps.sh windows
# stb's picture codecs are headers; only their folder is handed over, so the
# cross build sees nothing else of the host's /usr/include.
stb="build-windows/stb-include"
mkdir -p "$stb"
ln -sfn /usr/include/stb "$stb/stb"

jobs="$(nproc 2>/dev/null || echo 2)"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64-x86_64.cmake" \
  -DKORVEL_TESTS=ON -DKORVEL_STB_INCLUDE="$root/$stb" "${launcher[@]}" >/dev/null
cmake --build build-windows -j "$jobs" --target korvel korvel-render korvel-scene korvel-driver korvel-large-file-check \
  korvel-font-glyphs korvel-window-loop-check

# The test suite (tests/windows/WindowsTests.cmake: GoogleTest from Debian's
# googletest sources), run under Wine by tools/test-windows.sh from the list
# build-windows/windows-tests.txt.
cmake --build build-windows -j "$jobs" --target korvel_windows_tests
