#!/usr/bin/env bash
# Puts every Debian package the build, the program and the tests need on this machine.
# Idempotent: when everything is installed it only asks dpkg and returns.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri libglu1-mesa-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  libgtest-dev libgmock-dev
  xvfb xauth
  xdotool x11-apps x11-utils
  libx11-dev
  libassimp-dev libstb-dev
  help2man lintian desktop-file-utils man-db
)

# Extra groups, named on the command line: "fuzz" for the fuzz and sanitizer runs,
# "memcheck" for tools/memcheck.sh, "bench" for tools/bench.sh, "windows" for
# the cross build and its packages (tools/build-windows.sh), "wine" to run it
# (tools/test-windows.sh).
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    memcheck) packages+=(valgrind) ;;
    bench) packages+=(libbenchmark-dev libirrlicht-dev libbullet-dev valgrind) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix googletest nsis) ;;
    wine) packages+=(wine64 wine python3 unzip) ;;
    *) echo "install-deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
